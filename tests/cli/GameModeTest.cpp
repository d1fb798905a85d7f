// Game mode as the keyboard keeps it: reading the keyboard never turns it on, and the Win Lock
// rule is the window's.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

#include "Cli.h"
#include "support/TempFolder.h"

namespace zentrik::cli {
namespace {

class GameModeTest : public ::testing::Test {
  protected:
    // Every run shares the fixture's data folder and simulation file, so the keyboard's state
    // carries from one run to the next. Any text on standard error fails the test, but the status
    // is still returned.
    int Run(std::vector<std::string> args, std::string* out = nullptr) {
        args.insert(args.begin(), {"--data-dir", folder.path().string(),
                                   "--simulate=" + (folder / "keyboard.bin").string()});
        std::ostringstream output, errors;
        const int status = RunCli(args, output, errors);
        if (out) {
            *out = output.str();
        }
        EXPECT_EQ(errors.str(), "") << args.back();
        return status;
    }

    nlohmann::json Show() {
        std::string out;
        EXPECT_EQ(Run({"show", "--json"}, &out), Success);
        return nlohmann::json::parse(out);
    }

    testing::TempFolder folder;
};

TEST_F(GameModeTest, SurvivesEveryRunAndAllowsWinLockWhenOn) {
    // Two reads in a row, and neither may switch game mode on.
    EXPECT_EQ(Show()["gameMode"], 0);
    EXPECT_EQ(Show()["gameMode"], 0);

    ASSERT_EQ(Run({"set", "gameMode=on"}), Success);
    ASSERT_EQ(Run({"set", "winLock=on"}), Success);
    auto json = Show();
    EXPECT_EQ(json["gameMode"], 1);
    EXPECT_EQ(json["winLock"], 1);

    // Turning game mode off also brings Win Lock back as 0, even though no winLock setting was
    // given.
    ASSERT_EQ(Run({"set", "gameMode=off"}), Success);
    EXPECT_EQ(Show()["gameMode"], 0);
    json = Show();
    EXPECT_EQ(json["gameMode"], 0);
    EXPECT_EQ(json["winLock"], 0);
}

}  // namespace
}  // namespace zentrik::cli

#include "Cli.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

#include "support/Files.h"
#include "support/TempFolder.h"

namespace zentrik::cli {
namespace {

struct Result {
    int status;
    std::string out;
    std::string err;
};

class CliTest : public ::testing::Test {
  protected:
    Result Run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--data-dir", folder.path().string()});
        std::ostringstream out, err;
        const int status = RunCli(args, out, err);
        return {status, out.str(), err.str()};
    }

    testing::TempFolder folder;
};

TEST_F(CliTest, ShowPrintsTheFactoryKeyboardAndKeepsKeymapBin) {
    const auto result = Run({"--simulate", "show", "--json"});
    ASSERT_EQ(result.status, Success) << result.err;
    const auto json = nlohmann::json::parse(result.out);
    EXPECT_EQ(json["reportRate"], 1);
    EXPECT_EQ(json["responseTime"], 5);
    EXPECT_EQ(json["lightEffect"], 3);
    EXPECT_EQ(json["lightSpeed"], 5);
    EXPECT_EQ(json["lightBrightness"], 50);
    EXPECT_EQ(json["lightColours"][0], nlohmann::json::array({255, 0, 0}));
    EXPECT_EQ(json["winLock"], 0);
    EXPECT_EQ(json["keyEnableMask"], std::string(36, 'f'));
    EXPECT_EQ(json["firmware"]["minor"], 12);
    // Esc's entry (index 105) holds usage 0x29.
    EXPECT_EQ(json["keyMap"].get<std::string>().substr(105 * 8, 8), "00002900");
    EXPECT_EQ(testing::ReadAll(folder / "keymap.bin").size(), 206920u);

    const auto text = Run({"--simulate", "show"});
    ASSERT_EQ(text.status, Success);
    EXPECT_NE(text.out.find("Light effect    3 (Wave)"), std::string::npos) << text.out;
}

TEST_F(CliTest, TraceShowsEveryTransferOnStandardError) {
    const auto result = Run({"--simulate", "--trace", "show"});
    ASSERT_EQ(result.status, Success);
    std::istringstream lines(result.err);
    std::string first, second;
    std::getline(lines, first);
    std::getline(lines, second);
    EXPECT_EQ(first, "> F 00 09 01 00 00 00 00 00 F5");
    EXPECT_EQ(second, "~ 20");
    EXPECT_NE(result.err.find("< P 00 "), std::string::npos);
}

TEST_F(CliTest, SimulationFileKeepsTheKeyboardAndADamagedOneIsLeftAlone) {
    const auto file = folder / "keyboard.sim";
    ASSERT_EQ(Run({"--simulate=" + file.string(), "show"}).status, Success);
    EXPECT_TRUE(std::filesystem::exists(file));
    ASSERT_EQ(Run({"--simulate=" + file.string(), "show"}).status, Success);

    const std::vector<std::uint8_t> damaged = {'n', 'o', 't', ' ', 'a', ' ', 'k', 'e', 'y'};
    testing::WriteAll(file, damaged);
    const auto result = Run({"--simulate=" + file.string(), "show"});
    EXPECT_EQ(result.status, DeviceError);
    EXPECT_NE(result.err.find("left as it is"), std::string::npos) << result.err;
    EXPECT_EQ(testing::ReadAll(file), damaged);
}

TEST_F(CliTest, BadUsageAndAbsentKeyboard) {
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    const std::vector<Case> cases = {
        {{}, UsageError},
        {{"--simulate", "frobnicate"}, UsageError},
        {{"--simulate", "show", "--yaml"}, UsageError},
        {{"--simulate=", "show"}, UsageError},
        {{"--bogus", "show"}, UsageError},
        {{"show"}, DeviceError},
    };
    for (const auto& test : cases) {
        const auto result = Run(test.args);
        EXPECT_EQ(result.status, test.status) << ::testing::PrintToString(test.args);
        EXPECT_TRUE(result.out.empty());
        EXPECT_FALSE(result.err.empty());
    }
}

}  // namespace
}  // namespace zentrik::cli

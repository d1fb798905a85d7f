/*
 * Checks the CLI's backups through RunCli against a simulated keyboard in a temporary folder: a
 * change leaves a listed backup, restore brings back both settings and macros, unknown or damaged
 * backups are refused without writing, and a backup that cannot be written only warns. Run puts
 * the simulation file and data folder before each command; Brightness and ListLines wrap show
 * --json and backup list, marking the test failed on a non-zero status.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "Cli.h"
#include "support/Files.h"
#include "support/TempFolder.h"

namespace zentrik::cli {
namespace {

struct Result {
    int status;
    std::string out;
    std::string err;
};

class BackupTest : public ::testing::Test {
  protected:
    Result Run(std::vector<std::string> args) {
        args.insert(args.begin(),
                    {"--simulate=" + keyboard.string(), "--data-dir", (folder / "data").string()});
        std::ostringstream out, err;
        const int status = RunCli(args, out, err);
        return {status, out.str(), err.str()};
    }

    int Brightness() {
        const auto show = Run({"show", "--json"});
        EXPECT_EQ(show.status, Success) << show.err;
        return nlohmann::json::parse(show.out)["lightBrightness"].get<int>();
    }

    std::vector<std::string> ListLines() {
        const auto list = Run({"backup", "list"});
        EXPECT_EQ(list.status, Success) << list.err;
        std::vector<std::string> lines;
        std::istringstream text(list.out);
        for (std::string line; std::getline(text, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    testing::TempFolder folder;
    std::filesystem::path keyboard = folder / "keyboard.sim";
};

TEST_F(BackupTest, EveryChangeLeavesABackupThatRestoreBringsBack) {
    ASSERT_EQ(Run({"set", "lightBrightness=20"}).status, Success);
    auto lines = ListLines();
    ASSERT_EQ(lines.size(), 1u);
    // A list line starts with the backup's name, up to the first space; the newest backup is
    // listed first.
    const std::string beforeSet = lines[0].substr(0, lines[0].find(' '));
    EXPECT_NE(lines[0].find("lighting mode"), std::string::npos) << lines[0];

    // The macro store comes back too: the macro added after the backup is gone again.
    ASSERT_EQ(Run({"macro", "add", "Greet", "A dn, A up"}).status, Success);
    const auto restore = Run({"backup", "restore"});
    ASSERT_EQ(restore.status, Success) << restore.err;
    EXPECT_NE(restore.out.find("Saved to the keyboard."), std::string::npos) << restore.out;
    // restore without a name takes the newest backup, made before the macro add, so the macro is
    // gone while brightness 20 remains.
    EXPECT_EQ(Run({"macro", "list"}).out, "");
    EXPECT_EQ(Brightness(), 20);

    ASSERT_EQ(Run({"backup", "restore", beforeSet}).status, Success);
    // The backup made before the set brings back brightness 50.
    EXPECT_EQ(Brightness(), 50);
    lines = ListLines();
    ASSERT_EQ(lines.size(), 4u);  // set, macro add and the two restores
    EXPECT_NE(lines[0].find("restore of backup " + beforeSet), std::string::npos) << lines[0];

    // An unknown or damaged backup: said, and nothing written.
    const auto memory = testing::ReadAll(keyboard);
    const auto unknown = Run({"backup", "restore", "20000101-000000"});
    EXPECT_EQ(unknown.status, UsageError);
    EXPECT_NE(unknown.err.find("no backup 20000101-000000"), std::string::npos) << unknown.err;
    // A three-byte file named later than any real backup becomes the newest, so a plain restore
    // picks it and finds it cut short.
    testing::WriteAll(folder / "data" / "backups" / "29991231-235959.zbk", {'Z', 'K', 'B'});
    const auto damaged = Run({"backup", "restore"});
    EXPECT_EQ(damaged.status, DeviceError);
    EXPECT_NE(damaged.err.find("backup 29991231-235959 is cut short"), std::string::npos)
        << damaged.err;
    // Neither refusal may touch the keyboard's memory.
    EXPECT_EQ(testing::ReadAll(keyboard), memory);
    lines = ListLines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_NE(lines[0].find("cut short"), std::string::npos) << lines[0];
    // A name that climbs out of the backups folder is refused as a usage error.
    EXPECT_EQ(Run({"backup", "restore", "../x"}).status, UsageError);
}

TEST_F(BackupTest, ABackupThatCannotBeWrittenDoesNotStopTheChange) {
    std::filesystem::create_directories(folder / "data");
    testing::WriteAll(folder / "data" / "backups", {1});  // a file where the folder would be
    const auto set = Run({"set", "lightBrightness=10"});
    ASSERT_EQ(set.status, Success) << set.err;
    // The change still succeeds; the failed backup shows only as a warning on standard error.
    EXPECT_NE(set.err.find("warning: cannot write"), std::string::npos) << set.err;
    EXPECT_EQ(Brightness(), 10);
}

}  // namespace
}  // namespace zentrik::cli

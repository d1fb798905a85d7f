/*
 * Tests the map, macro and profile commands at two levels. ParseMapCommand and ParseMacroEvents
 * are called directly to check what an argument list becomes and which lists they refuse. The
 * fixture then runs the whole command line against a simulation file and a data folder in a
 * temporary folder, so each run sees the key map, macros and profiles that earlier runs left
 * behind. KeyEntry reads one key's 8-hex-digit entry from show --json, finding its place through
 * KeyLayout.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Cli.h"
#include "MacroCommand.h"
#include "MapCommand.h"
#include "config/KeyRecord.h"
#include "keyboard/KeyLayout.h"
#include "support/TempFolder.h"

namespace zentrik::cli {
namespace {

TEST(MapCommand, ReadsEveryKindOfAssignment) {
    zentrik::testing::TempFolder folder;
    // Only 'ding dong.mp3' exists. The sound case passes it as two words, the folder path ending
    // in 'ding' and then 'dong.mp3', and they must be joined with a space into that path.
    std::ofstream(folder / "ding dong.mp3") << "ID3";
    const std::string sound = (folder / "ding").string();
    struct Case {
        std::vector<std::string> args;
        std::uint8_t pendingKind;
        std::int32_t capturedCount;
    };
    // default and disable share pendingKind 0xFF and differ only in capturedCount.
    const std::vector<Case> cases = {
        {{"A", "single", "B"}, 0, 1},
        {{"A", "combine", "LCtrl+LAlt+Del"}, 1, 3},
        {{"Esc", "function", "Select", "All"}, 3, 0},
        {{"F1", "macro", "31"}, 2, 0},
        {{"F2", "sound", sound, "dong.mp3"}, 4, 0},
        {{"F3", "folder", "/tmp"}, 7, 0},
        {{"F4", "default"}, 0xFF, RestoreDefaultRequest},
        {{"F5", "disable"}, 0xFF, 0},
    };
    for (const auto& test : cases) {
        const auto parsed = ParseMapCommand(test.args);
        ASSERT_TRUE(parsed.request) << test.args[1] << ": " << parsed.error;
        EXPECT_EQ(parsed.request->assign.pendingKind, test.pendingKind) << test.args[1];
        EXPECT_EQ(parsed.request->assign.capturedCount, test.capturedCount) << test.args[1];
    }
    const auto combine = ParseMapCommand({"A", "combine", "LCtrl+C"});
    EXPECT_EQ(combine.request->assign.capturedKeys[0], 0xA2);
    EXPECT_EQ(combine.request->assign.capturedKeys[1], 0x43);
    // A sits at place 63 in KeyLayout, the same index that KeyEntry(63) reads in the fixture
    // tests.
    EXPECT_EQ(combine.request->keyIndex, 63);
    EXPECT_EQ(
        std::u16string(
            ParseMapCommand({"A", "sound", sound, "dong.mp3"}).request->assign.pendingPath.data()),
        (folder / "ding dong.mp3").u16string());

    // Refused: mapping Win or Fn, four keys in one combination, an unknown key name, macro 32 (31
    // is accepted above), an overlong folder, an unknown action, and a key with no action.
    for (const auto& refused :
         std::vector<std::vector<std::string>>{{"Win", "single", "A"},
                                               {"Fn", "single", "A"},
                                               {"A", "combine", "A+B+C+D"},
                                               {"A", "single", "Nokey"},
                                               {"A", "macro", "32"},
                                               {"A", "folder", std::string(256, 'x')},
                                               {"A", "teleport"},
                                               {"A"}}) {
        EXPECT_FALSE(ParseMapCommand(refused).request) << refused.back();
    }
}

// A host-action key keeps a path that names something on this machine, of the right sort.
TEST(MapCommand, RefusesPathsThatCannotBeOpened) {
    zentrik::testing::TempFolder folder;
    std::ofstream(folder / "tool") << "#!/bin/sh\n";
    const std::string tool = (folder / "tool").string();
    struct Case {
        std::vector<std::string> args;
        std::string error;  // a part of the message
    };
    // Each path is relative, missing, not valid UTF-8, or of the wrong sort, and the error text
    // must say which.
    const std::vector<Case> cases = {
        {{"A", "program", "tool"}, "must be absolute"},
        {{"A", "program", "./tool"}, "must be absolute"},
        {{"A", "file", (folder / "missing.txt").string()}, "no such file"},
        {{"A", "sound", "/tmp/\xff\xfe.mp3"}, "not valid UTF-8"},
        {{"A", "sound", "/tmp/\xc0\xaf.mp3"}, "not valid UTF-8"},  // an overlong '/'
        {{"A", "file", "/tmp/\xed\xa0\x80"}, "not valid UTF-8"},   // a lone surrogate
        {{"A", "folder", tool}, "not a folder"},
        {{"A", "program", folder.path().string()}, "a folder, not a file"},
    };
    for (const auto& test : cases) {
        const auto parsed = ParseMapCommand(test.args);
        EXPECT_FALSE(parsed.request) << test.args[2];
        EXPECT_NE(parsed.error.find(test.error), std::string::npos) << parsed.error;
    }
    EXPECT_TRUE(ParseMapCommand({"A", "program", tool}).request);
    // A folder name with accented letters is valid UTF-8 and is accepted.
    std::filesystem::create_directory(folder / "\u00e9t\u00e9");
    EXPECT_TRUE(ParseMapCommand({"A", "folder", (folder / "\u00e9t\u00e9").string()}).request);
}

TEST(MacroCommand, EventTextBecomesBothLists) {
    const auto parsed = ParseMacroEvents("LCtrl dn, C dn, 200 ms, C up, 50 ms, LCtrl up");
    ASSERT_TRUE(parsed.error.empty()) << parsed.error;
    // The first event never waits; 200 ms takes the long form, 50 ms the short one.
    const std::vector<std::uint8_t> vk = {0x01, 0xA2, 0x01, 0x43, 0xFF,
                                          0x43, 0x00, 0xC8, 0xB2, 0xA2};
    const std::vector<std::uint8_t> device = {0x01, 0xE0, 0x01, 0x06, 0xFF,
                                              0x06, 0x00, 0xC8, 0xB2, 0xE0};
    // Each list takes ten bytes for the six events, and the byte after them in vkEvents is zero.
    EXPECT_TRUE(std::equal(vk.begin(), vk.end(), parsed.vkEvents.begin()));
    EXPECT_TRUE(std::equal(device.begin(), device.end(), parsed.deviceEvents.begin()));
    EXPECT_EQ(parsed.vkEvents[10], 0);

    // Refused: no events, a trailing wait, an unknown key, 'down' instead of 'dn', and a 60001 ms
    // wait.
    for (const char* refused : {"", "C dn, 50 ms", "Nokey dn", "C down", "C dn, 60001 ms, C up"}) {
        EXPECT_FALSE(ParseMacroEvents(refused).error.empty()) << refused;
    }
    std::string tooLong;
    // 48 rounds of a press and a 300 ms wait, then one release, make 97 items, and the whole text
    // must be refused.
    for (int i = 0; i < 48; ++i) {
        tooLong += "A dn, 300 ms, ";
    }
    EXPECT_FALSE(ParseMacroEvents(tooLong + "A up").error.empty());
}

class MapAndMacroCliTest : public ::testing::Test {
  protected:
    struct Result {
        int status;
        std::string out, err;
    };
    Result Run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--simulate=" + (folder / "kb.sim").string(), "--data-dir",
                                   folder.path().string()});
        std::ostringstream out, err;
        const int status = RunCli(args, out, err);
        return {status, out.str(), err.str()};
    }
    // Each key's entry is 8 hex digits in the keyMap string. KeyMapIndex gives the slot, so slot
    // 105, for example, starts at character 840.
    std::string KeyEntry(int keyIndex) {
        const auto json = nlohmann::json::parse(Run({"show", "--json"}).out);
        const auto index = static_cast<std::size_t>(KeyLayout[keyIndex].KeyMapIndex());
        return json["keyMap"].get<std::string>().substr(index * 8, 8);
    }
    zentrik::testing::TempFolder folder;
};

TEST_F(MapAndMacroCliTest, MapsAKeyAndAMacroEndToEnd) {
    ASSERT_EQ(Run({"map", "A", "combine", "LCtrl+C"}).status, Success);
    EXPECT_EQ(KeyEntry(63), "00e00600");

    ASSERT_EQ(
        Run({"macro", "add", "Copy", "LCtrl dn, C dn, C up, LCtrl up", "--loops", "300"}).status,
        Success);
    ASSERT_EQ(Run({"macro", "add", "Paste", "LCtrl dn, V dn, V up, LCtrl up"}).status, Success);
    // Macro 1 is Paste, the second one added.
    ASSERT_EQ(Run({"map", "B", "macro", "1"}).status, Success);
    EXPECT_EQ(KeyEntry(83), "04010100");
    EXPECT_EQ(Run({"macro", "show", "0"}).out, "LCtrl  dn\nC  dn\nC  up\nLCtrl  up\n");

    // Deleting macro 0 still succeeds but warns on standard error about B's binding. Paste then
    // becomes macro 0, as the list shows.
    const auto removed = Run({"macro", "delete", "0"});
    ASSERT_EQ(removed.status, Success) << removed.err;
    EXPECT_NE(removed.err.find("key B is bound to macro 1"), std::string::npos) << removed.err;
    EXPECT_EQ(Run({"macro", "list"}).out, "0  Paste  (loops 1, 4 events)\n");

    ASSERT_EQ(Run({"map", "A", "default"}).status, Success);
    EXPECT_EQ(KeyEntry(63), "00000400");
    EXPECT_EQ(Run({"map", "B", "macro", "1"}).status, UsageError);  // only macro 0 is left
}

// A refused path leaves the keyboard untouched and tells the user why.
TEST_F(MapAndMacroCliTest, RefusesARelativeOrMissingPathWithAUsageError) {
    // A's entry is read before the refused runs and compared again after them.
    const auto before = KeyEntry(63);
    for (const auto& path : {std::string("bin/true"), (folder / "gone").string()}) {
        const auto result = Run({"map", "A", "program", path});
        EXPECT_EQ(result.status, UsageError) << path;
        EXPECT_NE(result.err.find(path), std::string::npos) << result.err;
    }
    EXPECT_EQ(KeyEntry(63), before);
    // /bin/sh is absolute and exists, so the same command succeeds.
    ASSERT_EQ(Run({"map", "A", "program", "/bin/sh"}).status, Success);
}

// A profile keeps a whole configuration: saved, changed, loaded back onto the keyboard.
TEST_F(MapAndMacroCliTest, ProfilesSaveLoadAndKeepTheLastOne) {
    ASSERT_EQ(Run({"map", "A", "single", "B"}).status, Success);
    ASSERT_EQ(Run({"profile", "save", "Work"}).status, Success);
    ASSERT_EQ(Run({"map", "A", "default"}).status, Success);
    ASSERT_EQ(Run({"profile", "save", "Plain"}).status, Success);
    // Plain is listed before Work, which is not the order in which they were saved.
    EXPECT_EQ(Run({"profile", "list"}).out, "Plain\nWork\n");

    const auto loaded = Run({"profile", "load", "Work"});
    ASSERT_EQ(loaded.status, Success) << loaded.err;
    EXPECT_EQ(KeyEntry(63), "00000500");  // A plays B again

    EXPECT_EQ(Run({"profile", "delete", "Plain"}).status, Success);
    EXPECT_EQ(Run({"profile", "delete", "Work"}).status, UsageError);  // the last one stays
    EXPECT_EQ(Run({"profile", "load", "Gone"}).status, UsageError);
    // A name that would reach outside the profile folder is refused.
    EXPECT_EQ(Run({"profile", "save", "../outside"}).status, UsageError);
}

}  // namespace
}  // namespace zentrik::cli

/*
 * Checks how a desktop-entry file becomes a command. SplitExecValue breaks an Exec value into
 * words using quoting rules, expands nothing the way a shell would, and drops field codes.
 * ParseDesktopEntry reads only the [Desktop Entry] group, and only when the entry is an
 * Application. PlanLaunch chooses how a path on disk is started. Each test is a table of cases fed
 * through one function, and each case streams its input into the failure message so a failing row
 * names itself.
 */
#include "keymap/DesktopEntry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "keymap/HostActions.h"
#include "support/TempFolder.h"

namespace zentrik {
namespace {

using Arguments = std::vector<std::string>;

// An expected nullopt means the value is rejected, as with an unclosed quote. A quoted empty word
// survives as an empty argument, and %% becomes one percent sign. A field code joined to text, as
// in --mode=%u, is removed and the rest of the word kept. Shell characters such as ;, |, $( ) and
// backquotes stay literal words.
TEST(DesktopEntry, ExecSplitsWithoutAShellAndDropsFieldCodes) {
    struct Case {
        std::string exec;
        std::optional<Arguments> arguments;
    };
    const Case cases[] = {
        {"gedit %U", Arguments{"gedit"}},
        {"  player  --new-window %f  ", Arguments{"player", "--new-window"}},
        {"\"/opt/My Tools/run\" --mode=%u x", Arguments{"/opt/My Tools/run", "--mode=", "x"}},
        {"tool \"a \\\"quoted\\\" \\$HOME \\\\ word\"",
         Arguments{"tool", "a \"quoted\" $HOME \\ word"}},
        {"tool 100%% done", Arguments{"tool", "100%", "done"}},
        {"tool ''; rm -rf ~ $(id) `id` | cat",
         Arguments{"tool", "'';", "rm", "-rf", "~", "$(id)", "`id`", "|", "cat"}},
        {"tool \"\"", Arguments{"tool", ""}},
        {"tool %i %c %k %F", Arguments{"tool"}},
        {"tool \"unclosed", std::nullopt},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(SplitExecValue(test.exec), test.arguments) << test.exec;
    }
}

// The entry needs Type=Application and an Exec that still has a word once field codes are gone;
// Exec=%U alone gives nothing. Comment lines are ignored, and so are other groups before or after
// it and localised keys like Exec[de]. Spaces around = are allowed, a trailing \r is stripped, and
// \s in the value becomes a space.
TEST(DesktopEntry, OnlyTheEntryGroupOfAnApplicationCounts) {
    struct Case {
        std::string text;
        std::optional<DesktopCommand> command;
    };
    const Case cases[] = {
        {"[Desktop Entry]\nType=Application\nName=Ed\nExec=ed %F\nTerminal=false\n",
         DesktopCommand{{"ed"}, false}},
        // Keys of other groups, comments and localised names do not count; \s is a space.
        {"# Exec=wrong\n[Desktop Action New]\nExec=wrong\n[Desktop Entry]\nExec[de]=falsch\n"
         "Type = Application\nExec=\"/opt/a\\sb/run\" --x\r\nTerminal=true\n[Other]\nExec=wrong\n",
         DesktopCommand{{"/opt/a b/run", "--x"}, true}},
        {"[Desktop Entry]\nType=Link\nURL=https://example.com\nExec=ed\n", std::nullopt},
        {"[Desktop Entry]\nExec=ed\n", std::nullopt},
        {"[Desktop Entry]\nType=Application\nName=Ed\n", std::nullopt},
        {"[Desktop Entry]\nType=Application\nExec=%U\n", std::nullopt},
        {"[Other]\nType=Application\nExec=ed\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(ParseDesktopEntry(test.text), test.command) << test.text;
    }
}

// The window and `zentrikctl listen` both start a program key's path the way this chooses.
TEST(DesktopEntry, APathIsRunLaunchedOrOpenedByWhatItIs) {
    testing::TempFolder folder;
    using std::filesystem::perms;
    // Writes the text to a file in the temporary folder and sets only owner permissions: owner_all
    // for an executable file, read and write otherwise. The file name "my tool; x.sh" below checks
    // that spaces and separators in a name are kept intact.
    const auto write = [&](const std::string& name, const std::string& text, bool executable) {
        const auto path = folder / name;
        std::ofstream(path) << text;
        std::filesystem::permissions(
            path, executable ? perms::owner_all : perms::owner_read | perms::owner_write);
        return path;
    };
    const auto tool = write("my tool; x.sh", "#!/bin/sh\n", true);
    const auto notes = write("notes.sh", "#!/bin/sh\n", false);
    const auto entry =
        write("ed.desktop", "[Desktop Entry]\nType=Application\nExec=ed --new %F\n", true);
    const auto inTerminal =
        write("top.desktop", "[Desktop Entry]\nType=Application\nExec=top\nTerminal=true\n", false);
    const auto link = write("site.desktop", "[Desktop Entry]\nType=Link\nURL=x\n", true);
    // This is a directory whose name ends in .desktop, so the suffix alone must not make it an
    // entry.
    std::filesystem::create_directory(folder / "bin.desktop");

    struct Case {
        std::filesystem::path path;
        Launch launch;
    };
    // An executable file that is not an entry runs with its whole path as the single argument. A
    // non-executable file, a Link entry, a directory or a missing path goes to the default handler
    // with no arguments. An Application entry is launched from its Exec words whatever its
    // permission bits, and Terminal=true puts x-terminal-emulator -e in front.
    const Case cases[] = {
        {tool, {LaunchWay::Run, {tool.string()}}},
        {notes, {LaunchWay::DefaultHandler, {}}},
        {entry, {LaunchWay::DesktopEntry, {"ed", "--new"}}},
        {inTerminal, {LaunchWay::DesktopEntry, {"x-terminal-emulator", "-e", "top"}}},
        {link, {LaunchWay::DefaultHandler, {}}},
        {folder / "bin.desktop", {LaunchWay::DefaultHandler, {}}},
        {folder.path(), {LaunchWay::DefaultHandler, {}}},
        {folder / "missing", {LaunchWay::DefaultHandler, {}}},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(PlanLaunch(test.path), test.launch) << test.path;
    }
}

}  // namespace
}  // namespace zentrik

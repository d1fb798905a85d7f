/*
 * Tests the autostart entry: where its file goes, how a program path is written into its Exec
 * line, and the entry text as a whole. AutostartEntryPath prefers an absolute XDG_CONFIG_HOME,
 * falls back to HOME/.config, and gives nullopt when neither is usable. ExecArgument quotes and
 * escapes a path or refuses it. AutostartEntryText builds on it and is checked by parsing its text
 * back with ParseDesktopEntry.
 */
#include "app/Autostart.h"

#include <gtest/gtest.h>

#include "keymap/DesktopEntry.h"

namespace zentrik {
namespace {

TEST(Autostart, TheEntryGoesIntoTheUsersConfigFolder) {
    struct Case {
        const char* xdgConfigHome;
        const char* home;
        std::optional<std::filesystem::path> expected;
    };
    // Only absolute values count. A relative or empty XDG_CONFIG_HOME falls through to HOME. A
    // relative HOME, with no usable XDG_CONFIG_HOME, gives nullopt.
    const Case cases[] = {
        {"/cfg", "/home/u", "/cfg/autostart/zentrik.desktop"},
        {"", "/home/u", "/home/u/.config/autostart/zentrik.desktop"},
        // A relative XDG_CONFIG_HOME is not a folder to trust.
        {"cfg", "/home/u", "/home/u/.config/autostart/zentrik.desktop"},
        {"/cfg", "", "/cfg/autostart/zentrik.desktop"},
        {"", "", std::nullopt},
        {"", "home/u", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AutostartEntryPath(c.xdgConfigHome, c.home), c.expected)
            << "XDG_CONFIG_HOME=" << c.xdgConfigHome << " HOME=" << c.home;
    }
}

TEST(Autostart, AProgramPathIsQuotedAndEscapedAsAnExecArgument) {
    struct Case {
        const char* argument;
        std::optional<std::string> expected;  // as written in the file
    };
    const Case cases[] = {
        {"/usr/bin/zentrik", "/usr/bin/zentrik"},
        {"/opt/my apps/zentrik", "\"/opt/my apps/zentrik\""},
        {"/a\"b", "\"/a\\\\\"b\""},
        {"/a$b`c", "\"/a\\\\$b\\\\`c\""},
        {"/a\\b", "\"/a\\\\\\\\b\""},
        {"/a'b", "\"/a'b\""},
        {"/100%/z", "/100%%/z"},
        {"/100% x/z", "\"/100%% x/z\""},
        {"/程序/zentrik", "/程序/zentrik"},
        {"/a\nb", std::nullopt},
        {"/a\tb", std::nullopt},
        {"/a\x7f", std::nullopt},
        {"/a\xff", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExecArgument(c.argument), c.expected) << c.argument;
    }
}

TEST(Autostart, TheEntryStartsThisProgramHiddenAsAnApplication) {
    for (const std::string program :
         {"/usr/bin/zentrik", "/opt/my apps/zentrik", "/a\"b$c\\d/zentrik"}) {
        const auto text = AutostartEntryText(program);
        ASSERT_TRUE(text) << program;
        // Parsing the text back checks the escaping end to end: the arguments must be exactly the
        // program and --hidden, whatever characters the path holds.
        const auto command = ParseDesktopEntry(*text);
        ASSERT_TRUE(command) << *text;
        EXPECT_EQ(command->arguments, (std::vector<std::string>{program, "--hidden"})) << *text;
        EXPECT_FALSE(command->terminal);
        for (const char* line : {"[Desktop Entry]\n", "\nType=Application\n", "\nName=",
                                 "\nIcon=zentrik\n", "\nX-GNOME-Autostart-enabled=true\n"}) {
            EXPECT_NE(text->find(line), std::string::npos) << line << " missing from\n" << *text;
        }
    }
    // A path that is not absolute, or one that ExecArgument refuses, gives no entry at all.
    EXPECT_EQ(AutostartEntryText("zentrik"), std::nullopt);
    EXPECT_EQ(AutostartEntryText("bin/zentrik"), std::nullopt);
    EXPECT_EQ(AutostartEntryText("/a\nb/zentrik"), std::nullopt);
}

}  // namespace
}  // namespace zentrik

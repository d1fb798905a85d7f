/*
 * Checks that DesktopShell::Start runs a program directly, or runs the application named by a
 * .desktop entry, and reports any program it cannot start on the stream it was given. Each program
 * here is a shell script written into a temporary folder. The script writes its arguments, then
 * 'started', into a marker file, and WaitForFile polls for that file because the program runs
 * apart from the test.
 */
#include "DesktopShell.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "support/TempFolder.h"

namespace zentrik::cli {
namespace {

bool WaitForFile(const std::filesystem::path& path) {
    // Polls every 10 ms up to 1000 times, about ten seconds, and wants a non-empty file, not just
    // one that exists.
    for (int i = 0; i < 1000; ++i) {
        if (std::filesystem::exists(path) && std::filesystem::file_size(path) > 0) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

std::string Contents(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class DesktopShellTest : public ::testing::Test {
  protected:
    // A script that writes its arguments, one a line, into `marker`.
    std::filesystem::path Script(const std::string& name) {
        const auto path = folder / name;
        // The script writes to a .tmp file and moves it onto marker at the end, so the marker
        // appears only when it is complete and WaitForFile never reads half of it.
        std::ofstream(path) << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '"
                            << marker.string() << ".tmp'\necho started >> '" << marker.string()
                            << ".tmp'\nmv '" << marker.string() << ".tmp' '" << marker.string()
                            << "'\n";
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path;
    }
    zentrik::testing::TempFolder folder;
    std::filesystem::path marker = folder / "marker";
    std::ostringstream err;
    DesktopShell shell{err};
};

// A shell would split this name at the space, run `id` and stop at the ';'.
TEST_F(DesktopShellTest, StartsAnExecutableItselfWithoutAShell) {
    // A marker that holds only 'started' means the script ran with no arguments, so the whole name
    // went through as one path.
    const auto program = Script("my tool; $(id) `id` & x.sh");
    shell.Start(program.u16string());
    ASSERT_TRUE(WaitForFile(marker)) << err.str();
    EXPECT_EQ(Contents(marker), "started\n");
    EXPECT_EQ(err.str(), "");
}

TEST_F(DesktopShellTest, LaunchesTheApplicationOfADesktopEntry) {
    const auto program = Script("run me.sh");
    const auto entry = folder / "tool.desktop";
    // The quoted path keeps its space, "two words" stays one argument, and %U adds nothing because
    // no files are passed.
    std::ofstream(entry) << "[Desktop Entry]\nType=Application\nName=Tool\nExec=\""
                         << program.string() << "\" --flag \"two words\" %U\nTerminal=false\n";
    shell.Start(entry.u16string());
    ASSERT_TRUE(WaitForFile(marker)) << err.str();
    EXPECT_EQ(Contents(marker), "--flag\ntwo words\nstarted\n");
}

TEST_F(DesktopShellTest, SaysWhichProgramCouldNotStart) {
    const auto entry = folder / "gone.desktop";
    std::ofstream(entry) << "[Desktop Entry]\nType=Application\nExec=/nonexistent/zentrik-tool\n";
    shell.Start(entry.u16string());
    // This is checked as soon as Start returns, so the message must already have been written by
    // then.
    EXPECT_NE(err.str().find("cannot start /nonexistent/zentrik-tool"), std::string::npos)
        << err.str();
}

}  // namespace
}  // namespace zentrik::cli

/*
 * Implements Shell for the terminal tool by starting child processes with posix_spawn. Folders,
 * files and URLs go to xdg-open, found on the search path; programs go the way PlanLaunch chooses.
 * Every call goes through Spawn, which reports a failed start on the error stream and does not
 * wait for the child.
 */
#include "DesktopShell.h"

#include <spawn.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "base/Text.h"
#include "keymap/HostActions.h"

// The calling process's environment, passed unchanged to every child.
extern char** environ;

namespace zentrik::cli {

void DesktopShell::Spawn(std::vector<std::string> command, bool searchPath) {
    // argv points into the strings of `command`, which Spawn holds by value, so the pointers stay
    // valid through the spawn call; the list ends with the null pointer that exec requires.
    std::vector<char*> argv;
    for (auto& argument : command) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    const int error = searchPath
                          ? posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ)
                          : posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ);
    // posix_spawn and posix_spawnp return the error number instead of setting errno, so strerror
    // is given `error` directly.
    if (error != 0) {
        err_ << "zentrikctl: cannot start " << command[0] << ": " << std::strerror(error) << '\n';
        return;
    }
    // Not waited for: `listen` lets the system reap its children (SIGCHLD ignored).
}

void DesktopShell::Open(const std::u16string& folder, const std::u16string& file) {
    std::filesystem::path path(Utf8FromUtf16(folder));
    if (!file.empty()) {
        path /= Utf8FromUtf16(file);
    }
    Spawn({"xdg-open", path.string()}, true);
}

void DesktopShell::Start(const std::u16string& program) {
    const std::filesystem::path path(Utf8FromUtf16(program));
    auto launch = PlanLaunch(path);
    switch (launch.way) {
        case LaunchWay::Run:
            // The file itself, never a program of the same name found on the search path.
            Spawn(std::move(launch.command), false);
            return;
        case LaunchWay::DesktopEntry:
            Spawn(std::move(launch.command), true);
            return;
        case LaunchWay::DefaultHandler:
            Spawn({"xdg-open", path.string()}, true);
            return;
    }
}

void DesktopShell::OpenUrl(const std::string& url) {
    Spawn({"xdg-open", url}, true);
}

}  // namespace zentrik::cli

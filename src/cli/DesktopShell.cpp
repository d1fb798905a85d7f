#include "DesktopShell.h"

#include <spawn.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "base/Text.h"

extern char** environ;

namespace zentrik::cli {

void DesktopShell::Spawn(const std::string& program, const std::string& argument) {
    std::vector<char*> argv;
    std::string programCopy = program;
    std::string argumentCopy = argument;
    argv.push_back(programCopy.data());
    if (!argumentCopy.empty()) {
        argv.push_back(argumentCopy.data());
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    const int error =
        posix_spawnp(&child, programCopy.c_str(), nullptr, nullptr, argv.data(), environ);
    if (error != 0) {
        err_ << "zentrikctl: cannot start " << program << ": " << std::strerror(error) << '\n';
        return;
    }
    // Not waited for: `listen` lets the system reap its children (SIGCHLD ignored).
}

void DesktopShell::Open(const std::u16string& folder, const std::u16string& file) {
    std::filesystem::path path(Utf8FromUtf16(folder));
    if (!file.empty()) {
        path /= Utf8FromUtf16(file);
    }
    Spawn("xdg-open", path.string());
}

void DesktopShell::Start(const std::u16string& program) {
    Spawn(Utf8FromUtf16(program), {});
}

void DesktopShell::OpenUrl(const std::string& url) {
    Spawn("xdg-open", url);
}

}  // namespace zentrik::cli

/*
 * Finds the user's autostart entry from XDG_CONFIG_HOME and HOME, and reports, writes or removes
 * it. The entry's text comes from AutostartEntryText for the program path, usually the one
 * RunningProgram gives. It is written in one step through WriteFileAtomically.
 */
#include "ui/app/AutostartFile.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>
#include <system_error>

#include "app/Autostart.h"
#include "config/AtomicFile.h"

namespace zentrik::ui {

namespace {

// An unset variable becomes an empty view, which AutostartEntryPath receives the same way as an
// empty value.
std::string_view Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string_view(value) : std::string_view();
}

}  // namespace

std::optional<std::filesystem::path> UserAutostartEntry() {
    return AutostartEntryPath(Variable("XDG_CONFIG_HOME"), Variable("HOME"));
}

bool StartsAtLogin() {
    const auto file = UserAutostartEntry();
    std::error_code error;
    // Only an existing regular file counts. An error during the check reads as not starting at
    // login.
    return file && std::filesystem::is_regular_file(*file, error);
}

std::filesystem::path RunningProgram() {
    std::error_code error;
    // /proc/self/exe is a link the kernel keeps to the executable this process runs.
    std::string program = std::filesystem::read_symlink("/proc/self/exe", error).string();
    // A program replaced on disk while it runs (an upgrade) is named with this mark.
    constexpr std::string_view Replaced = " (deleted)";
    // With " (deleted)" cut off, the entry names the path where the replacement program now
    // stands.
    if (program.ends_with(Replaced)) {
        program.resize(program.size() - Replaced.size());
    }
    if (!error && !program.empty()) {
        return program;
    }
    // Used when /proc cannot be read: Qt's path for the program, in the local file-name encoding.
    return QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString();
}

std::string SetStartAtLogin(bool on, const std::filesystem::path& program) {
    const auto file = UserAutostartEntry();
    if (!file) {
        return "No home folder is set (HOME), so there is no autostart folder.";
    }
    std::error_code error;
    if (!on) {
        std::filesystem::remove(*file, error);
        // Removing an entry that is not there gives no error, so turning it off twice succeeds.
        return error ? "Cannot remove " + file->string() + ": " + error.message() : std::string();
    }
    // When the path cannot go into an entry's text, nothing comes back and no file is touched.
    const auto text = AutostartEntryText(program);
    if (!text) {
        return "The program's path " + program.string() +
               " cannot be written in an autostart entry.";
    }
    // Folders already present are no error; only a real failure stops the write.
    std::filesystem::create_directories(file->parent_path(), error);
    if (error) {
        return "Cannot make " + file->parent_path().string() + ": " + error.message();
    }
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(text->data()), text->size());
    if (WriteFileAtomically(*file, bytes) != FileWriteResult::Written) {
        return "Cannot write " + file->string() + ".";
    }
    return {};
}

}  // namespace zentrik::ui

/*
 * Resolves host-action key events and decides how a path is launched. OnKeyboardEvent finds the
 * record for a code the keyboard reports. It passes that record's path to the Shell whole for
 * Startup, or split into folder and file for the other kinds. PlanLaunch uses the extension and
 * file status to pick a way: a `.desktop` file is read and parsed, an executable regular file is
 * run directly, and anything else goes to the default handler. File-system errors arrive as error
 * codes and lead to that fallback rather than throwing.
 */
#include "keymap/HostActions.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "keymap/DesktopEntry.h"

namespace zentrik {

namespace {

// A range test over the AssignKind numbers: every value from PlaySound through OpenFolder, both
// ends included, counts.
bool IsHostActionKind(std::uint8_t kind) {
    return kind >= static_cast<std::uint8_t>(AssignKind::PlaySound) &&
           kind <= static_cast<std::uint8_t>(AssignKind::OpenFolder);
}

// status follows symbolic links. Any one of the three execute bits is enough, and a missing path
// gives false.
bool IsExecutableFile(const std::filesystem::path& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    using std::filesystem::perms;
    return !error && std::filesystem::is_regular_file(status) &&
           (status.permissions() & (perms::owner_exec | perms::group_exec | perms::others_exec)) !=
               perms::none;
}

std::optional<DesktopCommand> ReadDesktopEntry(const std::filesystem::path& path) {
    std::error_code error;
    // Missing files, folders and other non-regular paths give none.
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reading to the end sets eof, which is accepted. A stream that failed without reaching end of
    // file, such as one that could not be opened, gives none.
    if (!in.good() && !in.eof()) {
        return std::nullopt;
    }
    return ParseDesktopEntry(text);
}

}  // namespace

Launch PlanLaunch(const std::filesystem::path& path) {
    // The match is exact and case-sensitive. A `.desktop` file that cannot be read or parsed gets
    // the empty Launch, meaning the default handler, even if it is executable.
    if (path.extension() == ".desktop") {
        auto entry = ReadDesktopEntry(path);
        if (!entry) {
            return {};
        }
        if (entry->terminal) {
            // Prepends the terminal, so {"htop"} becomes {"x-terminal-emulator", "-e", "htop"}.
            entry->arguments.insert(entry->arguments.begin(), {"x-terminal-emulator", "-e"});
        }
        return {LaunchWay::DesktopEntry, std::move(entry->arguments)};
    }
    if (IsExecutableFile(path)) {
        return {LaunchWay::Run, {path.string()}};
    }
    return {};
}

// A linear search in which the first matching record wins.
std::optional<int> FindHostActionRecord(const KeyRecordTable& records, std::uint8_t code) {
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (IsHostActionKind(records[i].assignKind) && records[i].keyVk == code) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

SplitPath SplitActionPath(std::u16string_view path, char16_t separator) {
    // Uses the last separator. "C:\\Music\\a.mp3" with '\\' gives "C:\\Music" and "a.mp3", and a
    // trailing separator leaves the file empty.
    const auto at = path.rfind(separator);
    if (at == std::u16string_view::npos) {
        return {std::u16string(path), {}};
    }
    // A file right under a Unix root keeps "/" as its folder rather than none.
    const auto folderLength = at == 0 && separator == u'/' ? 1 : at;
    return {std::u16string(path.substr(0, folderLength)), std::u16string(path.substr(at + 1))};
}

char16_t NativePathSeparator() {
    // '\\' on Windows and '/' on POSIX systems, narrowed to char16_t.
    return static_cast<char16_t>(std::filesystem::path::preferred_separator);
}

void OnKeyboardEvent(const KeyRecordTable& records, std::uint8_t code, Shell& shell) {
    const auto index = FindHostActionRecord(records, code);
    // Codes that no host-action record claims do nothing.
    if (!index) {
        return;
    }
    const KeyRecord& record = records[static_cast<std::size_t>(*index)];
    if (record.assignKind == static_cast<std::uint8_t>(AssignKind::Startup)) {
        shell.Start(ActionPathOf(record));
        return;
    }
    // Play Sound, Open File and Open Folder records are split with the native separator.
    // "/home/u/Music" gives folder "/home/u" and file "Music".
    const auto split = SplitActionPath(ActionPathOf(record), NativePathSeparator());
    shell.Open(split.folder, split.file);
}

}  // namespace zentrik

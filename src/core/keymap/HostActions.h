#pragma once
// Keys assigned to a host action (play a sound, start a program, open a file or a folder) make
// the keyboard report the key's code instead of sending a key; the program then opens the path
// stored in the key's record.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Platform.h"
#include "config/KeyRecord.h"

namespace zentrik {

// The first record (by index) of a host-action kind whose keyVk is `code`.
std::optional<int> FindHostActionRecord(const KeyRecordTable& records, std::uint8_t code);

struct SplitPath {
    std::u16string folder;
    std::u16string file;
    bool operator==(const SplitPath&) const = default;
};

// Splits at the last separator, which is dropped ("C:\\" gives "C:" and no file); without one
// the folder is the whole path and the file is empty.
SplitPath SplitActionPath(std::u16string_view path, char16_t separator);

// The separator of paths on this kind of system.
char16_t NativePathSeparator();

enum class LaunchWay {
    Run,             // an executable file, started itself with no arguments
    DesktopEntry,    // a `.desktop` launcher, its application started
    DefaultHandler,  // anything else, opened with the desktop's default application
};

struct Launch {
    LaunchWay way = LaunchWay::DefaultHandler;
    // The program and its arguments for Run and DesktopEntry, started without a shell; empty
    // for DefaultHandler.
    std::vector<std::string> command;
    bool operator==(const Launch&) const = default;
};

// How a program key's path (or any program the window starts) is started: both the window and
// `zentrikctl listen` follow this. A `.desktop` file is read as a launcher even when it is
// executable; one that is not a usable application entry opens with the default handler, as
// does a folder. An entry that asks for a terminal runs inside x-terminal-emulator.
Launch PlanLaunch(const std::filesystem::path& path);

// Runs the host action bound to `code`, if any: a program key through Shell::Start with its
// whole path, the other kinds through Shell::Open. Never waits for what it opened.
void OnKeyboardEvent(const KeyRecordTable& records, std::uint8_t code, Shell& shell);

}  // namespace zentrik

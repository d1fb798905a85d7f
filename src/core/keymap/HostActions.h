#pragma once
// Keys assigned to a host action (play a sound, start a program, open a file or a folder) make
// the keyboard report the key's code instead of sending a key; the program then opens the path
// stored in the key's record.

#include <optional>
#include <string>
#include <string_view>

#include "app/Platform.h"
#include "keymap/KeyRecord.h"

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

// Runs the host action bound to `code`, if any. Never waits for what it opened.
void OnKeyboardEvent(const KeyRecordTable& records, std::uint8_t code, Shell& shell);

}  // namespace zentrik

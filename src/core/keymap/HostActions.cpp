#include "keymap/HostActions.h"

#include <filesystem>

namespace zentrik {

namespace {

bool IsHostActionKind(std::uint8_t kind) {
    return kind >= static_cast<std::uint8_t>(AssignKind::PlaySound) &&
           kind <= static_cast<std::uint8_t>(AssignKind::OpenFolder);
}

}  // namespace

std::optional<int> FindHostActionRecord(const KeyRecordTable& records, std::uint8_t code) {
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (IsHostActionKind(records[i].assignKind) && records[i].keyVk == code) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

SplitPath SplitActionPath(std::u16string_view path, char16_t separator) {
    const auto at = path.rfind(separator);
    if (at == std::u16string_view::npos) {
        return {std::u16string(path), {}};
    }
    // A file right under a Unix root keeps "/" as its folder rather than none.
    const auto folderLength = at == 0 && separator == u'/' ? 1 : at;
    return {std::u16string(path.substr(0, folderLength)), std::u16string(path.substr(at + 1))};
}

char16_t NativePathSeparator() {
    return static_cast<char16_t>(std::filesystem::path::preferred_separator);
}

void OnKeyboardEvent(const KeyRecordTable& records, std::uint8_t code, Shell& shell) {
    const auto index = FindHostActionRecord(records, code);
    if (!index) {
        return;
    }
    const auto split = SplitActionPath(ActionPathOf(records[static_cast<std::size_t>(*index)]),
                                       NativePathSeparator());
    shell.Open(split.folder, split.file);
}

}  // namespace zentrik

#pragma once
// Where the program keeps its files. By default everything lives beside the executable, as the
// program has always done. When that folder is not writable (an installed program), the state
// files go to the user's own data folder instead, while the files that ship with the program
// (VER.bin, the updater) are still read beside the executable.

#include <filesystem>
#include <optional>
#include <string_view>

namespace zentrik {

struct DataFolder {
    std::filesystem::path state;    // keymap.bin, MacroDefine.bin, Configure/
    std::filesystem::path shipped;  // VER.bin and the firmware updater

    std::filesystem::path StateFile(std::string_view name) const { return state / name; }
    std::filesystem::path ShippedFile(std::string_view name) const { return shipped / name; }
};

inline constexpr std::string_view KeymapFileName = "keymap.bin";
inline constexpr std::string_view VersionFileName = "VER.bin";
inline constexpr std::string_view MacroFileName = "MacroDefine.bin";

// `chosen` (a --data-dir option) wins and serves for both; it is created when missing.
// Otherwise the program folder, unless it is not writable, in which case the state goes to
// `userFolder` (created when missing).
DataFolder ChooseDataFolder(const std::filesystem::path& programFolder,
                            const std::optional<std::filesystem::path>& chosen,
                            const std::filesystem::path& userFolder);

// Whether a file can be created in the folder (tried, then removed).
bool IsWritableFolder(const std::filesystem::path& folder);

}  // namespace zentrik

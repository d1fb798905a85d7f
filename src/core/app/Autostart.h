#pragma once
// Start at login: the per-user autostart entry that starts the window hidden in the tray when
// the user logs in. Only the entry's place and text here; the view writes and removes the file.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zentrik {

inline constexpr std::string_view AutostartFileName = "zentrik.desktop";

// Where the entry goes: autostart/zentrik.desktop in XDG_CONFIG_HOME, or in HOME/.config when
// that is unset, empty or not an absolute path. Nothing when neither gives an absolute folder.
std::optional<std::filesystem::path> AutostartEntryPath(std::string_view xdgConfigHome,
                                                        std::string_view home);

// One argument of an Exec line: as it is when it holds nothing special, else in double quotes
// with ", `, $ and \ escaped; then written as a file value (\ doubled, % doubled). Nothing for an
// argument with a control character or that is not UTF-8: no entry can carry it.
std::optional<std::string> ExecArgument(std::string_view argument);

// The whole entry for the program at `program` (an absolute path), started with --hidden.
// Nothing when the path is not absolute or cannot be written in an Exec line.
std::optional<std::string> AutostartEntryText(const std::filesystem::path& program);

}  // namespace zentrik

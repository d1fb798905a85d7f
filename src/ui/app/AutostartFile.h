#pragma once
// The user's autostart entry on disk: whether it is there, written or removed.

#include <filesystem>
#include <optional>
#include <string>

namespace zentrik::ui {

// The entry's file, from XDG_CONFIG_HOME and HOME; nothing when neither names a folder.
std::optional<std::filesystem::path> UserAutostartEntry();

bool StartsAtLogin();

// The absolute path of the program running now, as the system names it.
std::filesystem::path RunningProgram();

// Writes the entry for `program` (in one step, its folder made when missing) or removes it.
// An empty answer when done, else what went wrong.
std::string SetStartAtLogin(bool on, const std::filesystem::path& program);

}  // namespace zentrik::ui

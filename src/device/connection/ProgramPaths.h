#pragma once
// Where this program lives and where the user's own data goes, asked of the system.

#include <filesystem>
#include <optional>

#include "config/DataFolder.h"

namespace zentrik {

std::filesystem::path ProgramFolder();
std::filesystem::path UserDataFolder();

// An installed program has its pictures in ../share/zentrik and none beside it.
bool IsInstalledProgram(const std::filesystem::path& programFolder);

// Where this run keeps its files: `chosen` (--data-dir) when given; an installed program keeps
// the user's files in the user's data folder and reads what ships with it beside itself; a
// program in its build folder keeps everything beside itself unless that folder is read-only.
DataFolder ProgramDataFolder(const std::optional<std::filesystem::path>& chosen);

}  // namespace zentrik

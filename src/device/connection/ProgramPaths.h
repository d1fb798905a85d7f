#pragma once
// Where this program lives and where the user's own data goes, asked of the system.

#include <filesystem>

namespace zentrik {

std::filesystem::path ProgramFolder();
std::filesystem::path UserDataFolder();

}  // namespace zentrik

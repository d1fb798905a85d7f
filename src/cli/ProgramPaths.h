#pragma once
// Where this program lives and where the user's own data goes, the one platform-dependent
// piece of the command-line tool.

#include <filesystem>

namespace zentrik::cli {

std::filesystem::path ProgramFolder();
std::filesystem::path UserDataFolder();

}  // namespace zentrik::cli

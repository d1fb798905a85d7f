/*
 * Locates the running program through /proc/self/exe and the user's data folder through
 * XDG_DATA_HOME or HOME. It then combines them, via ChooseDataFolder, into the DataFolder this run
 * uses.
 */
#include "connection/ProgramPaths.h"

#include <cstdlib>
#include <system_error>

namespace zentrik {

std::filesystem::path ProgramFolder() {
    std::error_code error;
    // On failure, the working directory is used as the program folder.
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return std::filesystem::current_path(error);
    }
    return executable.parent_path();
}

std::filesystem::path UserDataFolder() {
    // A variable that is set but empty is treated as unset.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
        return std::filesystem::path(xdg) / "zentrik";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return std::filesystem::path(home) / ".local" / "share" / "zentrik";
    }
    return std::filesystem::temp_directory_path() / "zentrik";
}

bool IsInstalledProgram(const std::filesystem::path& programFolder) {
    std::error_code error;
    // A png folder beside the program marks a build folder, even when share/zentrik exists one
    // level up.
    return !std::filesystem::is_directory(programFolder / "png", error) &&
           std::filesystem::is_directory(programFolder.parent_path() / "share" / "zentrik", error);
}

DataFolder ProgramDataFolder(const std::optional<std::filesystem::path>& chosen) {
    const auto program = ProgramFolder();
    if (!chosen && IsInstalledProgram(program)) {
        // With no choice given, the user data folder takes the place the program folder has in the
        // call below.
        DataFolder folder = ChooseDataFolder(UserDataFolder(), std::nullopt, UserDataFolder());
        // What ships with an installed program lies with its pictures, not among the programs.
        folder.shipped = program.parent_path() / "share" / "zentrik";
        return folder;
    }
    return ChooseDataFolder(program, chosen, UserDataFolder());
}

}  // namespace zentrik

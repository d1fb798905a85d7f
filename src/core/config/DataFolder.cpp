/*
 * Picks where the state files are read and written: an explicitly chosen folder first, then the
 * program folder when a probe file can be created there, otherwise the user folder, while the
 * shipped files are still read from the program folder unless a folder was chosen.
 */
#include "config/DataFolder.h"

#include <fstream>
#include <system_error>

namespace zentrik {

bool IsWritableFolder(const std::filesystem::path& folder) {
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        return false;
    }
    const auto probe = folder / ".zentrik-write-probe";
    {
        // Creating the probe is the only test of writability; a failed removal afterwards does not
        // change the answer.
        std::ofstream out(probe, std::ios::binary | std::ios::trunc);
        if (!out) {
            return false;
        }
    }
    std::filesystem::remove(probe, error);
    return true;
}

DataFolder ChooseDataFolder(const std::filesystem::path& programFolder,
                            const std::optional<std::filesystem::path>& chosen,
                            const std::filesystem::path& userFolder) {
    std::error_code error;
    if (chosen) {
        std::filesystem::create_directories(*chosen, error);
        return {*chosen, *chosen};
    }
    if (IsWritableFolder(programFolder)) {
        return {programFolder, programFolder};
    }
    std::filesystem::create_directories(userFolder, error);
    return {userFolder, programFolder};
}

}  // namespace zentrik

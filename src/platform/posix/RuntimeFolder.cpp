#include "RuntimeFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace zentrik::platform {

namespace {

// A folder of this user's that nobody else may enter.
bool OwnFolder(const std::filesystem::path& folder) {
    struct stat status {};
    if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        status.st_uid != ::geteuid()) {
        return false;
    }
    return (status.st_mode & 077) == 0;
}

}  // namespace

std::optional<std::filesystem::path> UserRuntimeFolder(std::string& problem) {
    problem.clear();
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/') {
        if (OwnFolder(runtime)) {
            return std::filesystem::path(runtime);
        }
    }
    // Without a session's runtime folder: one of this user's own in /tmp, made private. A
    // folder there that is not this user's, or is open to others, is never used.
    const std::filesystem::path folder =
        std::filesystem::path("/tmp") / ("zentrik-runtime-" + std::to_string(::geteuid()));
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        problem = "cannot make the folder " + folder.string() + ": " +
                  std::error_code(errno, std::generic_category()).message();
        return std::nullopt;
    }
    if (!OwnFolder(folder)) {
        problem = folder.string() + " is not a private folder of this user's";
        return std::nullopt;
    }
    return folder;
}

}  // namespace zentrik::platform

#pragma once
// The user's own folder for the program's sockets and locks: $XDG_RUNTIME_DIR when it is a
// private folder of this user's (as the desktop session makes it), else a private folder made in
// /tmp for this user. A folder others may enter is never used.

#include <filesystem>
#include <optional>
#include <string>

namespace zentrik::platform {

// Empty, with `problem` set to one line, when no such folder can be had.
std::optional<std::filesystem::path> UserRuntimeFolder(std::string& problem);

}  // namespace zentrik::platform

/*
 * Finds the keyboard's node paths from enumeration alone, so nothing is opened. Also formats a
 * node's permissions and owners for diagnostics.
 */
#include "hid/KeyboardProbe.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>

#include <cstdio>

#include "hid/HidKeyboard.h"
#include "hid/HidrawNode.h"
#include "link/Discovery.h"

namespace zentrik::hid {

KeyboardNodes FindKeyboardNodes() {
    const auto interfaces = EnumerateKeyboardInterfaces();
    // A side the chooser leaves unset comes back as an empty path.
    const auto choice = ChooseKeyboardInterfaces(interfaces, NativePathRules);
    return {choice.configuration ? choice.configuration->path : std::string(),
            choice.events ? choice.events->path : std::string()};
}

std::string DescribeNodeOwnership(const std::string& node) {
    struct stat status {};
    if (::stat(node.c_str(), &status) != 0) {
        return {};
    }
    char mode[8];
    // The mask keeps the permission bits plus setuid, setgid and sticky, and drops the file type.
    // "%04o" gives e.g. "0660", which fits the 8-byte buffer with its terminator.
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
    // An unknown uid or gid is shown as its number instead of a name.
    const passwd* const owner = ::getpwuid(status.st_uid);
    const group* const owningGroup = ::getgrgid(status.st_gid);
    return std::string("mode ") + mode + ", owner " +
           (owner != nullptr ? owner->pw_name : std::to_string(status.st_uid)) + ", group " +
           (owningGroup != nullptr ? owningGroup->gr_name : std::to_string(status.st_gid));
}

}  // namespace zentrik::hid

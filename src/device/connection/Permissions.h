#pragma once
// Where the keyboard's udev rule is installed and whether this session has a seat: what the
// permission advice needs to know about this machine. Asked of the file system and the
// environment only (no logind call), so it works over ssh and in a container too.

#include <filesystem>
#include <vector>

#include "link/PermissionAdvice.h"

namespace zentrik {

// The folders udev reads rules from, in the order in which a file overrides another of the same
// name.
std::vector<std::filesystem::path> UdevRuleFolders();

// The first of `udevFolders` holding the keyboard's rule; else the rule under `prefixFolder` (the
// program's own install, which udev reads only when the prefix is /usr); else not installed.
RuleState FindKeyboardRule(const std::vector<std::filesystem::path>& udevFolders,
                           const std::filesystem::path& prefixFolder);
// The same for this machine and this program's install prefix.
RuleState FindKeyboardRule();

// `xdgSeat` and `sessionType` as in XDG_SEAT and XDG_SESSION_TYPE (null when unset);
// `seatsFolder` is logind's /run/systemd/seats.
SeatState FindSeat(const char* xdgSeat, const char* sessionType,
                   const std::filesystem::path& seatsFolder);
// The same for this process.
SeatState FindSeat();

}  // namespace zentrik

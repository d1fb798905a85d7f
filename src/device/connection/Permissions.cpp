/*
 * Answers the permission advice's two questions from the file system and the environment alone:
 * which copy of the keyboard's rule exists, and whether this session sits at a logind seat. Each
 * finder takes folders and values as parameters, and an argument-free form feeds it this
 * machine's.
 */
#include "connection/Permissions.h"

#include <cstdlib>
#include <string>

#include "connection/ProgramPaths.h"

namespace zentrik {

std::vector<std::filesystem::path> UdevRuleFolders() {
    return {"/etc/udev/rules.d", "/run/udev/rules.d", "/usr/lib/udev/rules.d", "/lib/udev/rules.d"};
}

RuleState FindKeyboardRule(const std::vector<std::filesystem::path>& udevFolders,
                           const std::filesystem::path& prefixFolder) {
    std::error_code error;
    // Folders are tried in override order, so the first hit is the file udev applies; an error on
    // a folder counts as no file there.
    for (const auto& folder : udevFolders) {
        const auto file = folder / KeyboardRuleFileName;
        if (std::filesystem::is_regular_file(file, error)) {
            return {RuleInstall::Installed, file.string()};
        }
    }
    const auto file = prefixFolder / KeyboardRuleFileName;
    if (!prefixFolder.empty() && std::filesystem::is_regular_file(file, error)) {
        return {RuleInstall::OutsideUdev, file.string()};
    }
    return {};
}

RuleState FindKeyboardRule() {
    // An installed program lives in PREFIX/bin and its rule in PREFIX/lib/udev/rules.d.
    return FindKeyboardRule(UdevRuleFolders(),
                            ProgramFolder().parent_path() / "lib" / "udev" / "rules.d");
}

SeatState FindSeat(const char* xdgSeat, const char* sessionType,
                   const std::filesystem::path& seatsFolder) {
    SeatState seat;
    seat.sessionType = sessionType != nullptr ? sessionType : "";
    std::error_code error;
    // Without the seats folder no seat can be checked, so this is answered before XDG_SEAT is
    // looked at.
    if (!std::filesystem::is_directory(seatsFolder, error)) {
        seat.kind = SeatKind::NoSeatManager;
        return seat;
    }
    const std::string name = xdgSeat != nullptr ? xdgSeat : "";
    // A name containing '/' is refused, so seatsFolder / name stays a single entry inside the
    // folder.
    if (name.empty() || name.find('/') != std::string::npos ||
        !std::filesystem::exists(seatsFolder / name, error)) {
        seat.kind = SeatKind::SessionWithoutSeat;
        return seat;
    }
    seat.kind = SeatKind::AtSeat;
    seat.seat = name;
    return seat;
}

SeatState FindSeat() {
    return FindSeat(std::getenv("XDG_SEAT"), std::getenv("XDG_SESSION_TYPE"), "/run/systemd/seats");
}

}  // namespace zentrik

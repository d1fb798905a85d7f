#pragma once
// zentrikctl doctor: whether this user can use the keyboard on this machine, one check a line,
// and the fix for each check that failed. It opens the keyboard's interfaces but never writes to
// them, and needs no start-up read, so it works when the keyboard cannot be opened at all.

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "Options.h"
#include "link/PermissionAdvice.h"

namespace zentrik::cli {

enum class NodeCheck { Missing, Openable, Denied, Failed };

struct DoctorFacts {
    // The simulated keyboard ("simulated, in memory"); empty for the real one.
    std::string simulated;
    std::string configurationNode;  // empty when the interface is not attached
    std::string eventsNode;
    NodeCheck configuration = NodeCheck::Missing;
    NodeCheck events = NodeCheck::Missing;
    // "mode 0600, owner root, group root" of a node that was refused
    std::string configurationOwnership;
    std::string eventsOwnership;
    RuleState rule;
    SeatState seat;
};

struct DoctorReport {
    std::vector<std::string> checks;  // "ok    keyboard: ...", "FAIL  udev rule: ..."
    std::vector<std::string> fixes;   // empty when nothing failed
    bool usable = false;
};

DoctorReport BuildDoctorReport(const DoctorFacts& facts);

// The whole command: `options.arguments` is empty or "--capture FILE" (checked before).
int RunDoctor(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace zentrik::cli

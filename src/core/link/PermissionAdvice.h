#pragma once
// What the user is told when the keyboard is attached but this user may not open its nodes, and
// how to fix it: install or apply the udev rule, and on a session without a seat give the nodes
// to a group. The platform code finds the rule's file and the seat; this only words them.

#include <string>
#include <string_view>
#include <vector>

namespace zentrik {

inline constexpr std::string_view KeyboardRuleFileName = "70-zentrik-keyboard.rules";
// The rule as the package ships it (packaging/70-zentrik-keyboard.rules, its one rule line).
inline constexpr std::string_view KeyboardRuleLine =
    R"(SUBSYSTEM=="hidraw", ATTRS{idVendor}=="04d9", ATTRS{idProduct}=="a1dd", TAG+="uaccess")";
// What a session without a seat adds to the rule: access for the members of a group.
inline constexpr std::string_view RuleGroupAccess = R"(MODE="0660", GROUP="plugdev")";
inline constexpr std::string_view LocalRuleFolder = "/etc/udev/rules.d";
inline constexpr std::string_view ApplyRulesCommand =
    "sudo udevadm control --reload-rules && sudo udevadm trigger";

enum class RuleInstall {
    NotInstalled,
    Installed,    // in a folder udev reads
    OutsideUdev,  // only under the program's install prefix (say /usr/local), which udev ignores
};

struct RuleState {
    RuleInstall install = RuleInstall::NotInstalled;
    std::string path;  // the file found; empty when not installed
};

enum class SeatKind {
    AtSeat,              // TAG+="uaccess" gives the nodes to this session's user
    SessionWithoutSeat,  // ssh, a headless or service session
    NoSeatManager,       // no logind seats on this machine: "uaccess" does nothing
};

struct SeatState {
    SeatKind kind = SeatKind::AtSeat;
    std::string seat;         // "seat0"; empty without a seat
    std::string sessionType;  // XDG_SESSION_TYPE ("x11", "wayland", "tty"); may be empty
};

// One line: the keyboard is there and may not be opened (a tooltip, a headline).
std::string PermissionSummary();
// The steps of the fix, one line each, in the order to follow; command lines are indented.
std::vector<std::string> PermissionFix(const RuleState& rule, const SeatState& seat);
// The summary and the fix as one text for a message or a balloon.
std::string PermissionMessage(const RuleState& rule, const SeatState& seat);

// For a check list: "installed as /etc/udev/rules.d/...", "not installed", ...
std::string DescribeRule(const RuleState& rule);
// "seat0 (x11 session)", "none (tty session without a seat: ssh or headless)", ...
std::string DescribeSeat(const SeatState& seat);

}  // namespace zentrik

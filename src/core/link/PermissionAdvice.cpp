/*
 * Words the permission problem and its fix from a found rule state and seat state;
 * PermissionMessage joins the summary with the lines PermissionFix builds, and the Describe
 * functions give one-line check-list entries.
 */
#include "link/PermissionAdvice.h"

namespace zentrik {

namespace {

std::string LocalRulePath() {
    return std::string(LocalRuleFolder) + "/" + std::string(KeyboardRuleFileName);
}

std::string SessionName(const SeatState& seat) {
    return seat.sessionType.empty() ? "this session" : "this " + seat.sessionType + " session";
}

}  // namespace

std::string PermissionSummary() {
    return "The keyboard is attached, but this user may not open it.";
}

std::vector<std::string> PermissionFix(const RuleState& rule, const SeatState& seat) {
    // Only a session at a seat gets the nodes through uaccess; any other seat kind also needs the
    // group access and group membership.
    const bool needsGroup = seat.kind != SeatKind::AtSeat;
    std::vector<std::string> lines;
    switch (rule.install) {
        case RuleInstall::NotInstalled:
            lines.push_back("Install the udev rule: put this line into " + LocalRulePath() + ":");
            // When nothing is installed, the group access goes straight into the suggested line,
            // so the later group paragraph is skipped for this case.
            lines.push_back("  " + std::string(KeyboardRuleLine) +
                            (needsGroup ? ", " + std::string(RuleGroupAccess) : ""));
            break;
        case RuleInstall::OutsideUdev:
            lines.push_back("The udev rule is installed as " + rule.path +
                            ", where udev does not read it. Copy it:");
            // Copies the file found under the install prefix into the folder udev reads, keeping
            // its name.
            lines.push_back("  sudo cp " + rule.path + " " + std::string(LocalRuleFolder) + "/");
            break;
        case RuleInstall::Installed:
            lines.push_back("The udev rule is installed as " + rule.path +
                            "; if it came after the keyboard was plugged in, apply it (or "
                            "replug the keyboard):");
            break;
    }
    // For an existing rule the group access has to be added by hand in the local copy; the reason
    // given differs between no seat manager and a seatless session.
    if (needsGroup && rule.install != RuleInstall::NotInstalled) {
        const std::string why =
            seat.kind == SeatKind::NoSeatManager
                ? "This machine has no seat manager, so TAG+=\"uaccess\" gives the keyboard to "
                  "nobody."
                : SessionName(seat) +
                      " has no seat (ssh, headless): TAG+=\"uaccess\" gives the keyboard only "
                      "to the user at the seat.";
        lines.push_back(why + " Add " + std::string(RuleGroupAccess) + " to the rule in " +
                        LocalRulePath() + " (a copy there overrides the installed one).");
    }
    // Membership is needed whenever group access is, whatever the rule state.
    if (needsGroup) {
        lines.push_back("Then join that group and log in again: sudo usermod -aG plugdev $USER");
    }
    // The reload and trigger steps end every fix, also for an installed rule that only has to be
    // applied.
    lines.push_back("Reload the rules and apply them to the attached keyboard:");
    lines.push_back("  " + std::string(ApplyRulesCommand));
    return lines;
}

std::string PermissionMessage(const RuleState& rule, const SeatState& seat) {
    std::string text = PermissionSummary();
    for (const auto& line : PermissionFix(rule, seat)) {
        text += "\n" + line;
    }
    return text;
}

std::string DescribeRule(const RuleState& rule) {
    switch (rule.install) {
        case RuleInstall::Installed:
            return "installed as " + rule.path;
        case RuleInstall::OutsideUdev:
            return "only in " + rule.path + ", where udev does not read it";
        case RuleInstall::NotInstalled:
            break;
    }
    // NotInstalled breaks out of the switch to reach this return.
    return "not installed (" + std::string(KeyboardRuleFileName) + " is in no udev rules folder)";
}

std::string DescribeSeat(const SeatState& seat) {
    switch (seat.kind) {
        case SeatKind::AtSeat:
            return seat.seat + " (" + SessionName(seat) + ")";
        case SeatKind::SessionWithoutSeat:
            return "none (" + SessionName(seat) + " has no seat: ssh or headless)";
        case SeatKind::NoSeatManager:
            break;
    }
    return "none (no seat manager on this machine)";
}

}  // namespace zentrik

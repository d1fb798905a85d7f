/*
 * Tests the doctor command and the report behind it. Two tests run the whole command line, each
 * call with its own throwaway data folder. The table test builds DoctorFacts by hand and passes
 * them to BuildDoctorReport, so any mix of interface, rule and seat states can be checked without
 * a device. Each check line begins with ok, warn, FAIL or skip, padded to six columns, and in the
 * cases below fix lines appear only when the keyboard is not usable.
 */
#include "Doctor.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Cli.h"
#include "connection/Permissions.h"
#include "hid/KeyboardProbe.h"
#include "support/TempFolder.h"

namespace zentrik::cli {
namespace {

struct Result {
    int status;
    std::string out;
    std::string err;
};

// The folder exists only for this call, so no two runs share keyboards or profiles.
Result RunCommandLine(std::vector<std::string> args) {
    testing::TempFolder folder;
    args.insert(args.begin(), {"--data-dir", folder.path().string()});
    std::ostringstream out, err;
    const int status = RunCli(args, out, err);
    return {status, out.str(), err.str()};
}

// Matches on a substring, so an expected text can be the start or the middle of a longer line.
bool Contains(const std::vector<std::string>& lines, const std::string& text) {
    for (const auto& line : lines) {
        if (line.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST(Doctor, WithoutAKeyboardFailsAndNamesTheRuleState) {
    const auto nodes = hid::FindKeyboardNodes();
    // A real keyboard could make doctor succeed, so the test runs only where none is attached.
    if (!nodes.configuration.empty() || !nodes.events.empty()) {
        GTEST_SKIP() << "a keyboard is attached";
    }
    const auto result = RunCommandLine({"doctor"});
    EXPECT_EQ(result.status, DeviceError) << result.out << result.err;
    EXPECT_NE(result.out.find("FAIL  keyboard: not found"), std::string::npos) << result.out;
    // The expected rule text comes from the same functions doctor uses, so this check holds
    // whether or not the rule is installed on this machine.
    EXPECT_NE(result.out.find("udev rule: " + DescribeRule(FindKeyboardRule())), std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("Plug the keyboard in"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("The keyboard cannot be used."), std::string::npos);
}

TEST(Doctor, ReportsTheSimulatedKeyboardAsUsable) {
    const auto result = RunCommandLine({"--simulate", "doctor"});
    EXPECT_EQ(result.status, Success) << result.out << result.err;
    EXPECT_NE(result.out.find("ok    keyboard: simulated, in memory"), std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("The keyboard can be used."), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("FAIL"), std::string::npos) << result.out;
}

TEST(Doctor, TakesOnlyCaptureWithAFile) {
    // Every form except '--capture FILE' is refused with the same message: an extra word, a
    // missing or empty file name, a second file, or another option.
    for (const auto& arguments :
         std::vector<std::vector<std::string>>{{"doctor", "now"},
                                               {"doctor", "--capture"},
                                               {"doctor", "--capture", ""},
                                               {"doctor", "--json"},
                                               {"doctor", "--capture", "a", "b"}}) {
        auto args = arguments;
        args.insert(args.begin(), "--simulate");
        const auto result = RunCommandLine(args);
        EXPECT_EQ(result.status, UsageError) << arguments.back();
        EXPECT_NE(result.err.find("doctor takes only --capture FILE"), std::string::npos)
            << result.err;
    }
}

TEST(Doctor, ReportsEachCheckAndTheFixForEachFailure) {
    const RuleState installed{RuleInstall::Installed,
                              "/usr/lib/udev/rules.d/70-zentrik-keyboard.rules"};
    const SeatState atSeat{SeatKind::AtSeat, "seat0", "x11"};
    const SeatState ssh{SeatKind::SessionWithoutSeat, "", "tty"};
    // A missing interface gets an empty node path; any other state gets a fixed hidraw path that
    // the expected lines quote.
    const auto facts = [](NodeCheck configuration, NodeCheck events, RuleState rule,
                          SeatState seat) {
        DoctorFacts f;
        f.configuration = configuration;
        f.events = events;
        f.configurationNode = configuration == NodeCheck::Missing ? "" : "/dev/hidraw3";
        f.eventsNode = events == NodeCheck::Missing ? "" : "/dev/hidraw4";
        f.rule = std::move(rule);
        f.seat = std::move(seat);
        return f;
    };
    using enum NodeCheck;
    struct Case {
        const char* name;
        DoctorFacts facts;
        bool usable;
        std::vector<std::string> checks;  // each found in some check line
        // For the usable cases this list is empty, and the loop below then demands that the report
        // has no fixes at all.
        std::vector<std::string> fixes;   // each found in some fix line; none when empty
    };
    const std::vector<Case> cases = {
        {"usable at the seat",
         facts(Openable, Openable, installed, atSeat),
         true,
         {"ok    keyboard: found: configuration interface /dev/hidraw3, event interface "
          "/dev/hidraw4",
          "ok    configuration interface: can be opened", "ok    event interface: can be opened",
          "ok    udev rule: installed as " + installed.path, "ok    seat: seat0"},
         {}},
        {"usable without the rule (a group or root): only warnings",
         facts(Openable, Openable, {}, ssh),
         true,
         {"warn  udev rule: not installed", "warn  seat: none"},
         {}},
        {"refused without a seat: rule path, commands, group",
         facts(Denied, Denied, installed, ssh),
         false,
         {"FAIL  configuration interface: permission denied (/dev/hidraw3)",
          "FAIL  event interface: permission denied", "FAIL  seat: none"},
         {PermissionSummary(), installed.path, std::string(ApplyRulesCommand),
          std::string(RuleGroupAccess)}},
        {"not found and no rule: plug in, and the rule line to install",
         facts(Missing, Missing, {}, atSeat),
         false,
         {"FAIL  keyboard: not found", "skip  configuration interface: not attached",
          "FAIL  udev rule: not installed"},
         {"Plug the keyboard in", std::string(KeyboardRuleLine)}},
        {"one interface missing",
         facts(Openable, Missing, installed, atSeat),
         false,
         {"FAIL  keyboard: found, but only its configuration interface (/dev/hidraw3)"},
         {"Replug the keyboard"}},
        {"an interface fails for another reason",
         facts(Openable, Failed, installed, atSeat),
         false,
         {"FAIL  event interface: cannot be opened (/dev/hidraw4)"},
         {"sudo dmesg"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DoctorReport report = BuildDoctorReport(c.facts);
        EXPECT_EQ(report.usable, c.usable);
        // Every report has five check lines, one each for the keyboard, the two interfaces, the
        // udev rule and the seat, whatever their state.
        EXPECT_EQ(report.checks.size(), 5u);
        for (const auto& text : c.checks) {
            EXPECT_TRUE(Contains(report.checks, text)) << "missing check: " << text;
        }
        // An empty expected list means the report must have no fixes at all, not just none of
        // these.
        EXPECT_EQ(report.fixes.empty(), c.fixes.empty());
        for (const auto& text : c.fixes) {
            EXPECT_TRUE(Contains(report.fixes, text)) << "missing fix: " << text;
        }
    }
}

}  // namespace
}  // namespace zentrik::cli

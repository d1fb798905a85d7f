/*
 * Checks the permission advice text shown by the window and the command-line tool. The built-in
 * rule line must equal the only non-comment line of the packaged rules file. PermissionFix must
 * adapt its lines to where the rule is installed and whether the session has a seat. The rule and
 * seat descriptions must read as expected for the check list. Results are matched by substring
 * across lines, so the tests pin content, not exact layout.
 */
#include "link/PermissionAdvice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace zentrik {
namespace {

// True if any line contains the text anywhere, so checks survive rewording around it and changes
// in line order.
bool Contains(const std::vector<std::string>& lines, const std::string& text) {
    for (const auto& line : lines) {
        if (line.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// The window and zentrikctl print the rule from the program itself; it must be the one shipped.
TEST(PermissionAdvice, RuleLineIsTheShippedRule) {
    // ZENTRIK_TEST_DATA comes from the build; two steps up must reach the folder that holds
    // packaging/.
    const auto repository = std::filesystem::path(ZENTRIK_TEST_DATA).parent_path().parent_path();
    std::ifstream file(repository / "packaging" / KeyboardRuleFileName);
    ASSERT_TRUE(file) << "packaging/70-zentrik-keyboard.rules";
    std::vector<std::string> rules;
    for (std::string line; std::getline(file, line);) {
        // Blank lines and # comments are skipped, so the file may grow comments but must hold
        // exactly one rule line.
        if (!line.empty() && !line.starts_with("#")) {
            rules.push_back(line);
        }
    }
    EXPECT_EQ(rules, std::vector<std::string>{std::string(KeyboardRuleLine)});
}

TEST(PermissionAdvice, FixNamesTheRuleTheCommandsAndTheGroupWhenThereIsNoSeat) {
    // A default RuleState counts as not installed, as DescribeRule({}) below confirms.
    const RuleState notInstalled{};
    const RuleState installed{RuleInstall::Installed,
                              "/usr/lib/udev/rules.d/70-zentrik-keyboard.rules"};
    const RuleState underPrefix{RuleInstall::OutsideUdev,
                                "/usr/local/lib/udev/rules.d/70-zentrik-keyboard.rules"};
    const SeatState atSeat{SeatKind::AtSeat, "seat0", "wayland"};
    const SeatState ssh{SeatKind::SessionWithoutSeat, "", "tty"};
    const SeatState noLogind{SeatKind::NoSeatManager, "", ""};
    const std::string ruleLine(KeyboardRuleLine);
    // Without a seat the rule needs group access, appended to the shipped line after a comma.
    const std::string withGroup = ruleLine + ", " + std::string(RuleGroupAccess);

    struct Case {
        const char* name;
        RuleState rule;
        SeatState seat;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    // The cases follow this pattern: at a seat, the bare rule line; without a seat, the group text
    // and usermod; installed, the real path instead of the rule line; installed under a prefix, a
    // sudo cp into /etc/udev/rules.d/.
    const std::vector<Case> cases = {
        {"not installed, at the seat: the rule line as shipped",
         notInstalled,
         atSeat,
         {"/etc/udev/rules.d/70-zentrik-keyboard.rules:", "  " + ruleLine},
         {"MODE=", "usermod", "sudo cp"}},
        {"not installed, over ssh: the rule line with the group",
         notInstalled,
         ssh,
         {"  " + withGroup, "usermod -aG plugdev"},
         {"sudo cp"}},
        {"installed in udev's folder: its real path, no rule line",
         installed,
         atSeat,
         {installed.path},
         {ruleLine, "MODE=", "sudo cp"}},
        {"installed, over ssh: the group goes into a local copy",
         installed,
         ssh,
         {installed.path, "has no seat (ssh, headless)",
          "/etc/udev/rules.d/70-zentrik-keyboard.rules", std::string(RuleGroupAccess), "usermod"},
         {"no seat manager"}},
        {"installed, no seat manager",
         installed,
         noLogind,
         {"no seat manager", std::string(RuleGroupAccess)},
         {"has no seat (ssh"}},
        {"under the prefix only: copied where udev reads it",
         underPrefix,
         atSeat,
         {"sudo cp " + underPrefix.path + " /etc/udev/rules.d/", "does not read it"},
         {ruleLine, "MODE="}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto lines = PermissionFix(c.rule, c.seat);
        // At least two lines are needed because the last line must be the apply command on its
        // own.
        ASSERT_GE(lines.size(), 2u);
        // Every fix ends with the reload and trigger, as a line of its own to copy.
        EXPECT_EQ(lines.back(), "  " + std::string(ApplyRulesCommand));
        for (const auto& text : c.present) {
            EXPECT_TRUE(Contains(lines, text)) << "missing: " << text;
        }
        for (const auto& text : c.absent) {
            EXPECT_FALSE(Contains(lines, text)) << "unexpected: " << text;
        }
        const auto message = PermissionMessage(c.rule, c.seat);
        // The longer message must open with the same summary text, followed by a newline.
        EXPECT_TRUE(message.starts_with(PermissionSummary() + "\n"));
        EXPECT_EQ(message.find("No Gaming Keyboard Detected"), std::string::npos);
    }
}

TEST(PermissionAdvice, DescribesRuleAndSeatForTheCheckList) {
    // An installed rule is described by its exact path. An OutsideUdev path is named with a note
    // that udev does not read it. A seat is described by its name and session type, and both kinds
    // of missing seat start with "none".
    EXPECT_EQ(DescribeRule({RuleInstall::Installed, "/etc/udev/rules.d/70-zentrik-keyboard.rules"}),
              "installed as /etc/udev/rules.d/70-zentrik-keyboard.rules");
    EXPECT_NE(DescribeRule({}).find("not installed"), std::string::npos);
    EXPECT_NE(DescribeRule({RuleInstall::OutsideUdev, "/opt/z/lib/udev/rules.d/x"})
                  .find("/opt/z/lib/udev/rules.d/x, where udev does not read it"),
              std::string::npos);
    EXPECT_EQ(DescribeSeat({SeatKind::AtSeat, "seat0", "x11"}), "seat0 (this x11 session)");
    EXPECT_TRUE(DescribeSeat({SeatKind::SessionWithoutSeat, "", "tty"}).starts_with("none"));
    EXPECT_TRUE(DescribeSeat({SeatKind::NoSeatManager, "", ""}).starts_with("none"));
}

}  // namespace
}  // namespace zentrik

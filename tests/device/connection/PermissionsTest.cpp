/*
 * Tests FindKeyboardRule, which looks for the keyboard's rule file in three udev folders in order
 * and then in an install prefix, and FindSeat, which classifies a session from its seat variable,
 * its session type and a seats folder. Each case runs in a fresh TempFolder under SCOPED_TRACE, so
 * a failure names the row that broke.
 */
#include "connection/Permissions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Files.h"
#include "support/TempFolder.h"

namespace zentrik {
namespace {

namespace fs = std::filesystem;

TEST(Permissions, FindsTheRuleWhereUdevReadsItFirst) {
    struct Case {
        const char* name;
        std::vector<int> holding;  // folders 0..2 are udev's, 3 is the install prefix's
        bool directoryInFirst;     // a folder named like the rule in folder 0
        RuleInstall install;
        int found;  // the folder of the reported file; -1 for none
    };
    const std::vector<Case> cases = {
        {"nowhere", {}, false, RuleInstall::NotInstalled, -1},
        {"the earlier udev folder overrides a later one",
         {1, 2, 3},
         false,
         RuleInstall::Installed,
         1},
        {"only under the prefix", {3}, false, RuleInstall::OutsideUdev, 3},
        {"a folder of that name is no rule", {2}, true, RuleInstall::Installed, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempFolder root;
        std::vector<fs::path> folders;
        for (int i = 0; i < 4; ++i) {
            folders.push_back(root / ("rules" + std::to_string(i)));
            fs::create_directories(folders.back());
        }
        for (const int i : c.holding) {
            testing::WriteAll(folders[static_cast<std::size_t>(i)] / KeyboardRuleFileName,
                              {'#', '\n'});
        }
        // In the last case folder 0 holds a directory by the rule's name and folder 2 holds the
        // real file, so the directory has to be passed over and folder 2 is reported as Installed.
        if (c.directoryInFirst) {
            fs::create_directories(folders[0] / KeyboardRuleFileName);
        }
        // The second case shows the order: with files in folders 1, 2 and 3, folder 1 is reported
        // because it is the earliest udev folder in the list, while a file in the prefix alone
        // gives OutsideUdev.
        const RuleState rule = FindKeyboardRule({folders[0], folders[1], folders[2]}, folders[3]);
        EXPECT_EQ(rule.install, c.install);
        EXPECT_EQ(
            rule.path,
            c.found < 0
                ? std::string()
                : (folders[static_cast<std::size_t>(c.found)] / KeyboardRuleFileName).string());
    }
}

TEST(Permissions, TellsASeatFromASessionWithoutOne) {
    testing::TempFolder root;
    const fs::path seats = root / "seats";
    fs::create_directories(seats);
    // Only seat0 exists in the seats folder, so "seat1" names no known seat.
    testing::WriteAll(seats / "seat0", {'\n'});
    struct Case {
        const char* xdgSeat;
        const char* sessionType;
        fs::path seatsFolder;
        SeatKind kind;
        std::string seat;
    };
    // "../seats/seat0" would reach the existing seat0 file if joined to the folder, yet it must be
    // classed SessionWithoutSeat; a seats folder that does not exist gives NoSeatManager even for
    // seat0.
    const std::vector<Case> cases = {
        {"seat0", "wayland", seats, SeatKind::AtSeat, "seat0"},
        {nullptr, "tty", seats, SeatKind::SessionWithoutSeat, ""},
        {"", nullptr, seats, SeatKind::SessionWithoutSeat, ""},
        {"seat1", "x11", seats, SeatKind::SessionWithoutSeat, ""},
        {"../seats/seat0", "x11", seats, SeatKind::SessionWithoutSeat, ""},
        {"seat0", "x11", root / "no-logind", SeatKind::NoSeatManager, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xdgSeat != nullptr ? c.xdgSeat : "(unset)");
        const SeatState seat = FindSeat(c.xdgSeat, c.sessionType, c.seatsFolder);
        EXPECT_EQ(seat.kind, c.kind);
        EXPECT_EQ(seat.seat, c.seat);
        // The session type comes back unchanged, with a null variable reported as an empty string.
        EXPECT_EQ(seat.sessionType, c.sessionType != nullptr ? c.sessionType : "");
    }
}

}  // namespace
}  // namespace zentrik

/*
 * Drives a hot-plug policy through scripted sequences of udev events and wake-up calls on a clock
 * the test sets. Each line checks the step the policy returns and the wake time, both as returned
 * and as the policy keeps it. The scenarios cover three behaviours. Keyboard arrivals while not
 * everything is open put off an open until 2000 ms after the latest such event. Removal of an open
 * node closes at once. Other devices' events change nothing.
 */
#include "link/HotPlugPolicy.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace zentrik {
namespace {

// The policy reads time only through this clock, and the test sets now in microseconds before each
// call.
class SetClock final : public Clock {
  public:
    std::int64_t NowMicroseconds() const override { return now; }
    std::int64_t now = 0;
};

// Converts the scenario's millisecond times into the clock's microseconds.
constexpr std::int64_t Ms = 1000;

// One line of a scenario: at `atMs`, either a udev event or the owner's wake-up call, with what
// the program has open then, and the policy's answer.
struct Line {
    std::int64_t atMs;
    // An empty event makes the line a call to OnWake instead of OnEvent.
    std::optional<UdevEvent> event;  // empty: a wake-up
    OpenNodes open;
    HotPlugStep step;
    // Empty means the policy must hold no pending wake-up after this line.
    std::optional<std::int64_t> wakeAtMs;
};

// Keyboard and Other differ only in the final flag, true or false, which decides whether an
// arrival schedules an open.
UdevEvent Keyboard(UdevAction action, std::string node) {
    return {action, std::move(node), true};
}
UdevEvent Other(UdevAction action, std::string node) {
    return {action, std::move(node), false};
}

const OpenNodes Closed{};
const OpenNodes Both{"/dev/hidraw3", "/dev/hidraw4"};
// The second node is empty; the scenario about a closed event side uses this state.
const OpenNodes ConfigurationOnly{"/dev/hidraw3", ""};

using enum UdevAction;
using enum HotPlugStep;

struct Scenario {
    const char* name;
    std::vector<Line> lines;
};

TEST(HotPlugPolicy, FollowsUdevEventSequences) {
    // In the first scenario, adds at 0, 300 and 700 ms push the wake to 2000, 2300 and 2700, each
    // 2000 ms after the latest. Wake-ups at 2300 and 2699 are still early and leave 2700 in place.
    // At 2700 the answer is OpenAndReread and the pending wake is cleared. In the removal
    // scenario, hidraw4 is removed while Both is open, giving Close, and a Close drops any pending
    // open. A removed node that is not open keeps a pending open.
    const std::vector<Scenario> scenarios = {
        {"three nodes arrive: one open, 2 s after the last, early wake-ups wait",
         {
             {0, Keyboard(Add, "/dev/hidraw3"), Closed, Nothing, 2000},
             {300, Keyboard(Add, "/dev/hidraw4"), Closed, Nothing, 2300},
             {700, Keyboard(Add, "/dev/hidraw5"), Closed, Nothing, 2700},
             {2300, std::nullopt, Closed, Nothing, 2700},
             {2699, std::nullopt, Closed, Nothing, 2700},
             {2700, std::nullopt, Closed, OpenAndReread, std::nullopt},
             {9000, std::nullopt, Both, Nothing, std::nullopt},
         }},
        {"udevadm trigger after installing the rule opens the closed keyboard",
         {
             {0, Keyboard(Change, "/dev/hidraw3"), Closed, Nothing, 2000},
             {10, Keyboard(Change, "/dev/hidraw4"), Closed, Nothing, 2010},
             {10, Other(Change, "/dev/hidraw0"), Closed, Nothing, 2010},
             {2010, std::nullopt, Closed, OpenAndReread, std::nullopt},
         }},
        {"a bind of the keyboard's HID device counts as an arrival",
         {
             {0, Keyboard(Bind, ""), Closed, Nothing, 2000},
             {2500, std::nullopt, Closed, OpenAndReread, std::nullopt},
         }},
        {"with both sides open, arrivals and changes do nothing",
         {
             {0, Keyboard(Change, "/dev/hidraw3"), Both, Nothing, std::nullopt},
             {5, Keyboard(Add, "/dev/hidraw7"), Both, Nothing, std::nullopt},
             {2500, std::nullopt, Both, Nothing, std::nullopt},
         }},
        {"a closed event side is retried at the next event of the keyboard",
         {
             {0, Keyboard(Change, "/dev/hidraw4"), ConfigurationOnly, Nothing, 2000},
             {2000, std::nullopt, ConfigurationOnly, OpenAndReread, std::nullopt},
         }},
        {"removal of an open node closes at once; other devices' events change nothing",
         {
             {0, Other(Add, "/dev/hidraw9"), Both, Nothing, std::nullopt},
             {5, Other(Remove, "/dev/hidraw9"), Both, Nothing, std::nullopt},
             {10, Other(Remove, "/dev/hidraw4"), Both, Close, std::nullopt},
             {20, Other(Remove, "/dev/hidraw3"), Closed, Nothing, std::nullopt},
         }},
        {"unplugging during the settle time drops the pending open",
         {
             {0, Keyboard(Add, "/dev/hidraw4"), ConfigurationOnly, Nothing, 2000},
             {500, Other(Remove, "/dev/hidraw3"), ConfigurationOnly, Close, std::nullopt},
             {2000, std::nullopt, Closed, Nothing, std::nullopt},
         }},
        {"a removal that is not an open node keeps the pending open",
         {
             {0, Keyboard(Add, "/dev/hidraw3"), Closed, Nothing, 2000},
             {100, Other(Remove, "/dev/hidraw3"), Closed, Nothing, 2000},
             {100, Other(Remove, ""), Closed, Nothing, 2000},
             {2000, std::nullopt, Closed, OpenAndReread, std::nullopt},
         }},
    };
    // A fresh clock and policy for each scenario keep a pending wake from carrying into the next
    // one.
    for (const auto& scenario : scenarios) {
        SetClock clock;
        HotPlugPolicy policy(clock);
        for (std::size_t i = 0; i < scenario.lines.size(); ++i) {
            const Line& line = scenario.lines[i];
            SCOPED_TRACE(::testing::Message() << scenario.name << ", line " << i);
            clock.now = line.atMs * Ms;
            const auto decision =
                line.event ? policy.OnEvent(*line.event, line.open) : policy.OnWake(line.open);
            EXPECT_EQ(decision.step, line.step);
            const auto expectedWake =
                line.wakeAtMs ? std::optional<std::int64_t>(*line.wakeAtMs * Ms) : std::nullopt;
            EXPECT_EQ(decision.wakeAt, expectedWake);
            // The stored wake time must match the one just returned, since the owner may ask for
            // it later.
            EXPECT_EQ(policy.WakeAt(), expectedWake);
        }
    }
}

}  // namespace
}  // namespace zentrik

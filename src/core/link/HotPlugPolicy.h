#pragma once
// When the program opens and closes the real keyboard as udev reports its hidraw nodes. No
// sleeping and no threads: the owner feeds in the udev events and asks again at the wake-up time
// the policy names (a window timer, a poll timeout).
//
// An arrival is not acted on at once: the keyboard needs about 2 s after its nodes appear before
// it answers, and a composite keyboard brings several nodes one after the other. Every arrival
// (re)starts one settle timer, so the keyboard is opened and re-read once, 2 s after its last
// node appeared. "change" and "bind" count as arrivals while a side is closed: that is how
// `udevadm trigger` hands over a node whose permissions a newly installed rule changed. A removal
// of an open node closes the keyboard at once.

#include <cstdint>
#include <optional>
#include <string>

#include "base/Platform.h"

namespace zentrik {

enum class UdevAction { Add, Change, Bind, Remove };

struct UdevEvent {
    UdevAction action = UdevAction::Add;
    // "/dev/hidrawN"; empty for an event of the HID device itself (a bind), which has no node.
    std::string node;
    // The node belongs to this keyboard. A removed node can no longer be asked, so removals come
    // with false and are matched against the open nodes instead.
    bool isKeyboard = false;
};

// The keyboard's nodes the program has open when it asks; empty when that side is closed.
struct OpenNodes {
    std::string configuration;
    std::string events;

    bool BothOpen() const { return !configuration.empty() && !events.empty(); }
};

enum class HotPlugStep {
    Nothing,
    Close,          // close both sides now
    OpenAndReread,  // open each closed side now; re-read the keyboard if the configuration opened
};

struct HotPlugDecision {
    HotPlugStep step = HotPlugStep::Nothing;
    // When to call OnWake next, in the clock's microseconds; empty when nothing is pending.
    std::optional<std::int64_t> wakeAt;
};

class HotPlugPolicy {
  public:
    static constexpr std::int64_t SettleMicroseconds = 2'000'000;

    explicit HotPlugPolicy(const Clock& clock) : clock_(clock) {}

    HotPlugDecision OnEvent(const UdevEvent& event, const OpenNodes& open);
    // Safe to call at any time: before the wake-up time (a timer that fired early) it only names
    // the wake-up time again.
    HotPlugDecision OnWake(const OpenNodes& open);
    std::optional<std::int64_t> WakeAt() const { return deadline_; }

  private:
    const Clock& clock_;
    std::optional<std::int64_t> deadline_;
};

}  // namespace zentrik

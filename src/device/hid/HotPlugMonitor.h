#pragma once
// Udev's reports of hidraw nodes and HID devices coming, changing and going. The monitor never
// blocks: the owner waits on FileDescriptor() (a poll loop, a QSocketNotifier), takes the pending
// events and hands them to a HotPlugPolicy, which decides what they mean.
//
// Reported: "add", "change", "bind" and "remove" of hidraw nodes, each add/change/bind marked
// when the node's HID parent carries the keyboard's vendor and product id (any bus); and "bind"
// of the keyboard's HID device itself (no node), which comes once its driver has set it up. A
// removed node can no longer be asked what it was, so every removal is reported unmarked with its
// node, for the policy to compare with the open nodes.

#include <optional>

#include "link/HotPlugPolicy.h"

struct udev;
struct udev_monitor;

namespace zentrik::hid {

class HotPlugMonitor {
  public:
    // Starts listening at once. Without udev (no daemon, a restricted sandbox) the monitor is not
    // started, and the program simply sees no arrivals or removals.
    HotPlugMonitor();
    ~HotPlugMonitor();
    HotPlugMonitor(const HotPlugMonitor&) = delete;
    HotPlugMonitor& operator=(const HotPlugMonitor&) = delete;

    bool Started() const { return monitor_ != nullptr; }
    // Readable when a udev event is pending; -1 when not started.
    int FileDescriptor() const;
    // Reads the pending udev events up to the first that is reported; nothing when none is
    // pending (or not started). Call it until it returns nothing once the descriptor is readable.
    std::optional<UdevEvent> TakeChange();

  private:
    udev* udev_ = nullptr;
    udev_monitor* monitor_ = nullptr;
};

}  // namespace zentrik::hid

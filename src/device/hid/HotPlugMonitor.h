#pragma once
// Arrivals and removals of hidraw nodes, from udev. The monitor never blocks: the owner waits on
// FileDescriptor() (a poll loop, a QSocketNotifier) and then takes the pending changes.
//
// Only this keyboard's arrivals are reported: an added node whose HID parent carries the
// keyboard's vendor and product id (any bus). A removed node can no longer be asked what it was,
// so every removal is reported with its node, and the caller decides whether it was the keyboard
// by comparing the node with HidKeyboard::OpenPaths().

#include <optional>
#include <string>

struct udev;
struct udev_monitor;

namespace zentrik::hid {

struct DeviceChange {
    enum class Kind { Arrival, Removal };
    Kind kind;
    std::string devnode;  // "/dev/hidrawN"
};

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
    // Reads the pending udev events up to the first that counts; nothing when none is pending
    // (or not started). Call it until it returns nothing once the descriptor is readable.
    std::optional<DeviceChange> TakeChange();

  private:
    udev* udev_ = nullptr;
    udev_monitor* monitor_ = nullptr;
};

}  // namespace zentrik::hid

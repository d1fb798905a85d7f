#include "hid/HotPlugMonitor.h"

#include <libudev.h>
#include <poll.h>

#include <string_view>

#include "link/Discovery.h"

namespace zentrik::hid {

namespace {

// Enough for any burst of hidraw events, and a bound should a socket stay readable.
constexpr int MaxEventsPerTake = 64;

bool IsPending(int fileDescriptor) {
    pollfd pending{fileDescriptor, POLLIN, 0};
    return ::poll(&pending, 1, 0) > 0 && (pending.revents & POLLIN) != 0;
}

std::optional<DeviceChange> ChangeOf(udev_device* device) {
    const char* const action = udev_device_get_action(device);
    const char* const devnode = udev_device_get_devnode(device);
    if (action == nullptr || devnode == nullptr) {
        return std::nullopt;
    }
    if (std::string_view(action) == "remove") {
        return DeviceChange{DeviceChange::Kind::Removal, devnode};
    }
    if (std::string_view(action) != "add") {
        return std::nullopt;
    }
    // Owned by `device`: not to be released here.
    udev_device* const hid = udev_device_get_parent_with_subsystem_devtype(device, "hid", nullptr);
    const char* const hidId =
        hid != nullptr ? udev_device_get_property_value(hid, "HID_ID") : nullptr;
    if (hidId == nullptr || !IsKeyboardHidId(hidId)) {
        return std::nullopt;
    }
    return DeviceChange{DeviceChange::Kind::Arrival, devnode};
}

}  // namespace

HotPlugMonitor::HotPlugMonitor() {
    udev_ = udev_new();
    if (udev_ == nullptr) {
        return;
    }
    // "udev" events come after the rules have run, so a node that arrives is already accessible.
    udev_monitor* const monitor = udev_monitor_new_from_netlink(udev_, "udev");
    if (monitor == nullptr) {
        return;
    }
    if (udev_monitor_filter_add_match_subsystem_devtype(monitor, "hidraw", nullptr) < 0 ||
        udev_monitor_enable_receiving(monitor) < 0) {
        udev_monitor_unref(monitor);
        return;
    }
    monitor_ = monitor;
}

HotPlugMonitor::~HotPlugMonitor() {
    udev_monitor_unref(monitor_);
    udev_unref(udev_);
}

int HotPlugMonitor::FileDescriptor() const {
    return monitor_ != nullptr ? udev_monitor_get_fd(monitor_) : -1;
}

std::optional<DeviceChange> HotPlugMonitor::TakeChange() {
    if (monitor_ == nullptr) {
        return std::nullopt;
    }
    for (int taken = 0; taken < MaxEventsPerTake && IsPending(FileDescriptor()); ++taken) {
        udev_device* const device = udev_monitor_receive_device(monitor_);
        if (device == nullptr) {
            continue;  // a message that was not a device event
        }
        auto change = ChangeOf(device);
        udev_device_unref(device);
        if (change) {
            return change;
        }
    }
    return std::nullopt;
}

}  // namespace zentrik::hid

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

std::optional<UdevAction> ActionOf(std::string_view action) {
    if (action == "add") {
        return UdevAction::Add;
    }
    if (action == "change") {
        return UdevAction::Change;
    }
    if (action == "bind") {
        return UdevAction::Bind;
    }
    if (action == "remove") {
        return UdevAction::Remove;
    }
    return std::nullopt;  // "unbind", "move", "online", "offline"
}

// `hid` is a device of the "hid" subsystem, or null.
bool IsKeyboard(udev_device* hid) {
    const char* const hidId =
        hid != nullptr ? udev_device_get_property_value(hid, "HID_ID") : nullptr;
    return hidId != nullptr && IsKeyboardHidId(hidId);
}

std::optional<UdevEvent> EventOf(udev_device* device) {
    const char* const actionName = udev_device_get_action(device);
    const char* const subsystem = udev_device_get_subsystem(device);
    if (actionName == nullptr || subsystem == nullptr) {
        return std::nullopt;
    }
    const auto action = ActionOf(actionName);
    if (!action) {
        return std::nullopt;
    }
    if (std::string_view(subsystem) == "hid") {
        if (*action != UdevAction::Bind || !IsKeyboard(device)) {
            return std::nullopt;  // the nodes' own events say the rest
        }
        return UdevEvent{UdevAction::Bind, {}, true};
    }
    const char* const devnode = udev_device_get_devnode(device);
    if (devnode == nullptr) {
        return std::nullopt;
    }
    if (*action == UdevAction::Remove) {
        return UdevEvent{UdevAction::Remove, devnode, false};
    }
    // Owned by `device`: not to be released here.
    udev_device* const hid = udev_device_get_parent_with_subsystem_devtype(device, "hid", nullptr);
    return UdevEvent{*action, devnode, IsKeyboard(hid)};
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
        udev_monitor_filter_add_match_subsystem_devtype(monitor, "hid", nullptr) < 0 ||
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

std::optional<UdevEvent> HotPlugMonitor::TakeChange() {
    if (monitor_ == nullptr) {
        return std::nullopt;
    }
    for (int taken = 0; taken < MaxEventsPerTake && IsPending(FileDescriptor()); ++taken) {
        udev_device* const device = udev_monitor_receive_device(monitor_);
        if (device == nullptr) {
            continue;  // a message that was not a device event
        }
        auto event = EventOf(device);
        udev_device_unref(device);
        if (event) {
            return event;
        }
    }
    return std::nullopt;
}

}  // namespace zentrik::hid

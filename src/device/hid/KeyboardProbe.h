#pragma once
// Which of the keyboard's interfaces are attached, found without opening any of them (hidapi's
// enumeration reads sysfs), so that a keyboard this user may not open is still seen. The same
// choice as HidKeyboard makes when it opens them.

#include <string>

namespace zentrik::hid {

struct KeyboardNodes {
    // The hidraw nodes the program would open; empty when that interface is not attached.
    std::string configuration;
    std::string events;
};

KeyboardNodes FindKeyboardNodes();

// "mode 0600, owner root, group root" for a device node; empty when it cannot be asked.
std::string DescribeNodeOwnership(const std::string& node);

}  // namespace zentrik::hid

#pragma once
// What hidapi does not tell about an interface on this platform (Linux, hidraw): its report
// descriptor, and why a node could not be opened.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "link/Discovery.h"

namespace zentrik::hid {

// hidraw paths carry no interface or collection names, so interfaces are told apart by number
// and report descriptor.
inline constexpr PathRules NativePathRules = PathRules::InterfaceNumbers;

// The report descriptor of the node at `path` ("/dev/hidrawN"), read from sysfs; empty when it
// cannot be read.
std::vector<std::uint8_t> ReadReportDescriptor(const std::string& path,
                                               const std::filesystem::path& sysfs = "/sys");

// The sysfs folder of the USB device that the node at `path` belongs to (the nearest ancestor of
// its HID device whose name has no ':', the USB interfaces and HID devices having one), so that
// the interfaces of one keyboard share it; empty when sysfs does not know the node.
std::string UsbDeviceKey(const std::string& path, const std::filesystem::path& sysfs = "/sys");

enum class NodeAccess { ReadWrite, Denied, Missing, Unknown };

// Whether this user may open the node at `path` for reading and writing.
NodeAccess CheckNodeAccess(const std::string& path);

// Why opening the node at `path` failed: denied when the open's errno says so (0 when unknown),
// otherwise what CheckNodeAccess finds.
NodeAccess ClassifyOpenFailure(int error, const std::string& path);

}  // namespace zentrik::hid

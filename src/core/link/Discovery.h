#pragma once
// Which of the keyboard's HID interfaces the program talks to. The keyboard is a composite USB
// device; the configuration interface carries the feature reports and packets, the event
// interface the 4-byte input reports with report id 4. The platform code enumerates, these pure
// rules choose.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zentrik {

inline constexpr std::uint16_t KeyboardVendorId = 0x04D9;
inline constexpr std::uint16_t KeyboardProductId = 0xA1DD;

// Longer interface paths are never chosen.
inline constexpr std::size_t MaxInterfacePathLength = 255;

// One enumerated HID interface (on Linux: one entry per top-level collection of a hidraw node,
// so the same path may occur more than once).
struct HidInterfaceInfo {
    std::string path;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    int interfaceNumber = -1;
    bool declaresInputReport4 = false;  // its report descriptor has an Input item for report id 4
    // The USB device the interface belongs to (on Linux its sysfs folder); interfaces with the
    // same key are one keyboard. Empty when unknown: all such interfaces count as one keyboard.
    std::string deviceKey{};
    // The report descriptor could not be read (the node may not be readable either), so it is
    // not known whether it declares input report 4.
    bool descriptorUnknown = false;
};

enum class PathRules {
    // Windows paths name the interface and collection: configuration "mi_03", events "ol04"
    // (case-sensitive substrings).
    WindowsFragments,
    // Elsewhere: configuration = interface number 3; events = another interface of the keyboard
    // that declares input report id 4.
    InterfaceNumbers,
};

// The path of the first interface, in enumeration order, that is this keyboard's configuration
// (or event) interface; interfaces of other devices and over-long paths are skipped. With two
// such keyboards attached, the two choices may belong to different ones.
std::optional<std::string> ChooseConfigurationInterface(
    std::span<const HidInterfaceInfo> interfaces, PathRules rules);
std::optional<std::string> ChooseEventInterface(std::span<const HidInterfaceInfo> interfaces,
                                                PathRules rules);

struct InterfaceChoice {
    std::optional<HidInterfaceInfo> configuration;
    std::optional<HidInterfaceInfo> events;
};

// Both interfaces of one keyboard. With `deviceKey` only that keyboard's interfaces count (the
// other side is open on it already). Otherwise the keyboard, in order of first appearance, that
// has both interfaces wins; failing that the first one with a configuration interface, then the
// first one with an event interface. Within a keyboard the event interface is the first
// non-configuration interface that declares input report 4, or, when none does, the first whose
// descriptor is unknown (so that a node this user may not read is still tried and reported).
InterfaceChoice ChooseKeyboardInterfaces(std::span<const HidInterfaceInfo> interfaces,
                                         PathRules rules,
                                         const std::optional<std::string>& deviceKey = {});

// True when the HID report descriptor has an Input main item while the current report id is
// `reportId` (0 = a descriptor without report ids). Report ids survive Push/Pop as the HID rules
// say. Walks only within the span: a truncated last item ends the walk and does not count.
bool DeclaresInputReport(std::span<const std::uint8_t> reportDescriptor, std::uint8_t reportId);

// True for a udev HID_ID ("0003:000004D9:0000A1DD": bus, vendor, product in hex) of this
// keyboard, on any bus.
bool IsKeyboardHidId(std::string_view hidId);

}  // namespace zentrik

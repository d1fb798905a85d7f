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

// True when the HID report descriptor has an Input main item while the current report id is
// `reportId` (0 = a descriptor without report ids). Report ids survive Push/Pop as the HID rules
// say. Walks only within the span: a truncated last item ends the walk and does not count.
bool DeclaresInputReport(std::span<const std::uint8_t> reportDescriptor, std::uint8_t reportId);

// True for a udev HID_ID ("0003:000004D9:0000A1DD": bus, vendor, product in hex) of this
// keyboard, on any bus.
bool IsKeyboardHidId(std::string_view hidId);

}  // namespace zentrik

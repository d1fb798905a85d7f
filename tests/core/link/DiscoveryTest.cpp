/*
 * Tests how the keyboard's HID interfaces are picked from an enumeration. One interface is chosen
 * for configuration and one for events, under Windows path-fragment rules or Linux
 * interface-number rules. When device keys are known, both are preferred from the same physical
 * keyboard. Also covered are the report-descriptor walk that decides whether an interface declares
 * a given input report, and the parsing of Linux HID id strings. Helpers build HidInterfaceInfo
 * records for this keyboard or for other devices, and each test runs a table of named cases.
 */
#include "link/Discovery.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace zentrik {
namespace {

using Interfaces = std::vector<HidInterfaceInfo>;

// A Windows device-interface path of one part of a device (by default: of this keyboard).
std::string WindowsPath(const std::string& part, const std::string& ids = "vid_04d9&pid_a1dd",
                        const std::string& instance = "7&2c5f1a3&0") {
    // Only the interface part, the ids and the instance vary between cases; the rest of the path
    // is fixed text.
    return "\\\\?\\hid#" + ids + "&" + part + "#" + instance +
           "&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}";
}

// The interface number defaults to -1 because Windows cases choose by path, not by number.
HidInterfaceInfo Keyboard(std::string path, int interfaceNumber = -1, bool report4 = false) {
    return {std::move(path), KeyboardVendorId, KeyboardProductId, interfaceNumber, report4};
}

// Builds an interface that differs from the keyboard only in its vendor or product id.
HidInterfaceInfo Other(std::string path, std::uint16_t vendor, std::uint16_t product,
                       int interfaceNumber = -1, bool report4 = false) {
    return {std::move(path), vendor, product, interfaceNumber, report4};
}

// A nullopt in configuration or events means no interface of that kind may be chosen.
struct ChoiceCase {
    const char* name;
    PathRules rules;
    Interfaces interfaces;
    std::optional<std::string> configuration;
    std::optional<std::string> events;
};

TEST(Discovery, ChoosesTheKeyboardInterfaces) {
    // A path longer than MaxInterfacePathLength is skipped even though its fragment matches.
    const std::string tooLong = WindowsPath("mi_03" + std::string(200, 'x'));
    ASSERT_GT(tooLong.size(), MaxInterfacePathLength);
    // "/dev/" is 5 characters, so this path is exactly MaxInterfacePathLength long. Its being
    // chosen below shows the limit is inclusive.
    const std::string longestAllowed = "/dev/" + std::string(MaxInterfacePathLength - 5, 'h');

    // Under Windows rules, configuration needs mi_03 and events need a lower-case col04
    // collection; mi_02&col04 is accepted, MI_03 and COL04 are not. Each choice takes its own
    // first match, so with two keyboards they may come from different instances. Under Linux
    // rules, configuration is interface 3, and events come from another interface whose report4
    // flag is set. A node listed twice does no harm.
    const std::vector<ChoiceCase> cases = {
        {"windows: configuration and event collection of one keyboard",
         PathRules::WindowsFragments,
         {Keyboard(WindowsPath("mi_00")), Keyboard(WindowsPath("mi_01&col01")),
          Keyboard(WindowsPath("mi_01&col04")), Keyboard(WindowsPath("mi_03"))},
         WindowsPath("mi_03"),
         WindowsPath("mi_01&col04")},
        {"windows: two keyboards, the first match wins for each",
         PathRules::WindowsFragments,
         {Keyboard(WindowsPath("mi_01&col04", "vid_04d9&pid_a1dd", "7&9e01b44&0")),
          Keyboard(WindowsPath("mi_03")), Keyboard(WindowsPath("mi_01&col04")),
          Keyboard(WindowsPath("mi_03", "vid_04d9&pid_a1dd", "7&9e01b44&0"))},
         WindowsPath("mi_03"),
         WindowsPath("mi_01&col04", "vid_04d9&pid_a1dd", "7&9e01b44&0")},
        {"windows: other devices with the fragments are skipped",
         PathRules::WindowsFragments,
         {Other(WindowsPath("mi_03", "vid_04d9&pid_a1de"), KeyboardVendorId, 0xA1DE),
          Other(WindowsPath("mi_01&col04", "vid_046d&pid_a1dd"), 0x046D, KeyboardProductId),
          Keyboard(WindowsPath("mi_03")), Keyboard(WindowsPath("mi_01&col04"))},
         WindowsPath("mi_03"),
         WindowsPath("mi_01&col04")},
        {"windows: fragments are case-sensitive, over-long paths skipped",
         PathRules::WindowsFragments,
         {Keyboard(WindowsPath("MI_03")), Keyboard(WindowsPath("mi_01&COL04")), Keyboard(tooLong),
          Keyboard(WindowsPath("mi_02&col04"))},
         std::nullopt,
         WindowsPath("mi_02&col04")},
        {"windows: nothing found",
         PathRules::WindowsFragments,
         {Keyboard(WindowsPath("mi_00")), Keyboard(WindowsPath("mi_01&col02"))},
         std::nullopt,
         std::nullopt},
        {"linux: interface 3, and the other interface with input report 4",
         PathRules::InterfaceNumbers,
         {Keyboard("/dev/hidraw3", 3, true), Keyboard("/dev/hidraw0", 0, false),
          Keyboard("/dev/hidraw1", 1, true), Keyboard("/dev/hidraw2", 2, true)},
         "/dev/hidraw3",
         "/dev/hidraw1"},
        {"linux: the same node listed once per collection",
         PathRules::InterfaceNumbers,
         {Keyboard("/dev/hidraw1", 1, true), Keyboard("/dev/hidraw1", 1, true),
          Keyboard("/dev/hidraw3", 3, false), Keyboard("/dev/hidraw3", 3, false)},
         "/dev/hidraw3",
         "/dev/hidraw1"},
        {"linux: other devices and over-long paths are skipped",
         PathRules::InterfaceNumbers,
         {Other("/dev/hidraw0", KeyboardVendorId, 0x0001, 3, true),
          Other("/dev/hidraw1", 0x1234, KeyboardProductId, 1, true),
          Keyboard("/dev/" + std::string(MaxInterfacePathLength, 'h'), 3, false),
          Keyboard(longestAllowed, 3, false), Keyboard("/dev/hidraw5", 3, false),
          Keyboard("/dev/hidraw4", 1, true)},
         longestAllowed,
         "/dev/hidraw4"},
        {"linux: only interface 3 declares report 4",
         PathRules::InterfaceNumbers,
         {Keyboard("/dev/hidraw0", 0, false), Keyboard("/dev/hidraw3", 3, true)},
         "/dev/hidraw3",
         std::nullopt},
        {"linux: nothing found", PathRules::InterfaceNumbers, {}, std::nullopt, std::nullopt},
    };
    // Both choices are made from the same list, independently of each other.
    for (const auto& test : cases) {
        EXPECT_EQ(ChooseConfigurationInterface(test.interfaces, test.rules), test.configuration)
            << test.name;
        EXPECT_EQ(ChooseEventInterface(test.interfaces, test.rules), test.events) << test.name;
    }
}

// Linux: interfaces of keyboards told apart by their USB device.
HidInterfaceInfo On(std::string key, std::string path, int interfaceNumber, bool report4,
                    bool unknown = false) {
    // deviceKey groups interfaces by USB device. descriptorUnknown marks an interface whose
    // descriptor could not be read, as in the unreadable-descriptor cases below.
    HidInterfaceInfo info{std::move(path), KeyboardVendorId, KeyboardProductId, interfaceNumber,
                          report4};
    info.deviceKey = std::move(key);
    info.descriptorUnknown = unknown;
    return info;
}

// The keyboard listed first among those with both interfaces wins. usb2 comes first, so it beats
// usb1 even though usb1's pair is complete earlier in the list. Without a complete keyboard, the
// configuration interface is chosen first and events are not taken from another device. A given
// deviceKey restricts the search to that device, and empty keys count as one keyboard. An
// unreadable descriptor serves as the event interface only when none declares report 4. Other
// devices are skipped.
TEST(Discovery, TakesBothInterfacesFromOneKeyboard) {
    struct Case {
        const char* name;
        Interfaces interfaces;
        std::optional<std::string> deviceKey;
        std::optional<std::string> configuration;
        std::optional<std::string> events;
    };
    const std::vector<Case> cases = {
        {"two keyboards interleaved: the first to appear with both",
         {On("usb2", "/dev/hidraw5", 1, true), On("usb1", "/dev/hidraw1", 1, true),
          On("usb1", "/dev/hidraw3", 3, false), On("usb2", "/dev/hidraw7", 3, false)},
         std::nullopt,
         "/dev/hidraw7",
         "/dev/hidraw5"},
        {"a keyboard with both beats an earlier one with events only",
         {On("usb2", "/dev/hidraw5", 1, true), On("usb1", "/dev/hidraw1", 1, true),
          On("usb1", "/dev/hidraw3", 3, false)},
         std::nullopt,
         "/dev/hidraw3",
         "/dev/hidraw1"},
        {"no keyboard with both: the configuration interface first",
         {On("usb2", "/dev/hidraw5", 1, true), On("usb1", "/dev/hidraw3", 3, false)},
         std::nullopt,
         "/dev/hidraw3",
         std::nullopt},
        {"the other side is open on usb2: only usb2 counts",
         {On("usb1", "/dev/hidraw1", 1, true), On("usb1", "/dev/hidraw3", 3, false),
          On("usb2", "/dev/hidraw7", 3, false)},
         "usb2",
         "/dev/hidraw7",
         std::nullopt},
        {"unknown keys are one keyboard",
         {On("", "/dev/hidraw3", 3, false), On("", "/dev/hidraw1", 1, true)},
         std::nullopt,
         "/dev/hidraw3",
         "/dev/hidraw1"},
        {"an unreadable descriptor is tried when none declares report 4",
         {On("usb1", "/dev/hidraw0", 0, false), On("usb1", "/dev/hidraw1", 1, false, true),
          On("usb1", "/dev/hidraw3", 3, false)},
         std::nullopt,
         "/dev/hidraw3",
         "/dev/hidraw1"},
        {"a declared report 4 beats an unreadable descriptor listed before it",
         {On("usb1", "/dev/hidraw0", 0, false, true), On("usb1", "/dev/hidraw1", 1, true),
          On("usb1", "/dev/hidraw3", 3, false, true)},
         std::nullopt,
         "/dev/hidraw3",
         "/dev/hidraw1"},
        {"other devices on the same key are skipped",
         {Other("/dev/hidraw9", 0x1234, KeyboardProductId, 3, false),
          On("", "/dev/hidraw1", 1, true)},
         std::nullopt,
         std::nullopt,
         "/dev/hidraw1"},
    };
    for (const auto& test : cases) {
        const auto choice =
            ChooseKeyboardInterfaces(test.interfaces, PathRules::InterfaceNumbers, test.deviceKey);
        // Only the chosen paths are compared.
        EXPECT_EQ(choice.configuration ? std::optional(choice.configuration->path) : std::nullopt,
                  test.configuration)
            << test.name;
        EXPECT_EQ(choice.events ? std::optional(choice.events->path) : std::nullopt, test.events)
            << test.name;
    }
}

// A keyboard interface with a boot keyboard (report 1), media keys (report 2) and a vendor
// input report 4 of three bytes.
const std::vector<std::uint8_t> KeyboardDescriptor = {
    0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x85, 0x01, 0x05, 0x07, 0x19, 0xE0, 0x29,
    0xE7, 0x15, 0x00, 0x25, 0x01, 0x75, 0x01, 0x95, 0x08, 0x81, 0x02, 0xC0,  // keyboard
    0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x02, 0x19, 0x00, 0x2A, 0x3C, 0x02,
    0x15, 0x00, 0x26, 0x3C, 0x02, 0x75, 0x10, 0x95, 0x01, 0x81, 0x00, 0xC0,  // media keys
    0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x04, 0x15, 0x00, 0x26, 0xFF,
    0x00, 0x75, 0x08, 0x95, 0x03, 0x81, 0x02, 0xC0,  // vendor events
};

// Report 4 exists only as output and feature; report 5 is the input.
const std::vector<std::uint8_t> OutputAndFeatureDescriptor = {
    0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x04, 0x75, 0x08,
    0x95, 0x03, 0x91, 0x02, 0xB1, 0x02, 0x85, 0x05, 0x81, 0x02, 0xC0,
};

// The configuration interface: no report ids, 64-byte input and output, 8-byte feature.
const std::vector<std::uint8_t> UnnumberedDescriptor = {
    0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08, 0x95, 0x40,
    0x09, 0x02, 0x81, 0x02, 0x09, 0x03, 0x91, 0x02, 0x95, 0x08, 0x09, 0x04, 0xB1, 0x02, 0xC0,
};

// An id of 0 stands for input in a descriptor that declares no report ids; once ids are declared
// there is no report 0. Output and feature items do not count as input. Items cut short by the end
// of the data do not count, and a long item's data is skipped rather than read as items, with the
// walk going on after it. A pop restores the id saved by a push, and a pop without a push keeps
// the current id.
TEST(Discovery, FindsInputReportsInDescriptors) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> descriptor;
        std::uint8_t reportId;
        bool declared;
    };
    const std::vector<Case> cases = {
        {"keyboard: vendor input report 4", KeyboardDescriptor, 4, true},
        {"keyboard: keyboard input report 1", KeyboardDescriptor, 1, true},
        {"keyboard: no report 3", KeyboardDescriptor, 3, false},
        {"keyboard: numbered, so no report 0", KeyboardDescriptor, 0, false},
        {"report 4 only as output and feature", OutputAndFeatureDescriptor, 4, false},
        {"input report 5 after them", OutputAndFeatureDescriptor, 5, true},
        {"no report ids: input counts as report 0", UnnumberedDescriptor, 0, true},
        {"no report ids: no report 4", UnnumberedDescriptor, 4, false},
        {"empty", {}, 0, false},
        {"input item without its data byte", {0x85, 0x04, 0x75, 0x08, 0x81}, 4, false},
        {"report id without its data byte", {0x81, 0x02, 0x85}, 0, true},
        {"size code 3 carries four bytes, the last one 0x81",
         {0x85, 0x04, 0x0B, 0x01, 0x00, 0x00, 0x81, 0x00},
         4,
         false},
        {"four-byte input item", {0x85, 0x04, 0x83, 0x02, 0x00, 0x00, 0x00}, 4, true},
        {"size code 3 cut short", {0x85, 0x04, 0x83, 0x02, 0x00}, 4, false},
        {"four-byte report id", {0x87, 0x04, 0x00, 0x00, 0x00, 0x81, 0x02}, 4, true},
        {"long item data is not walked",
         {0x85, 0x05, 0xFE, 0x04, 0x10, 0x85, 0x04, 0x81, 0x02, 0x81, 0x02},
         4,
         false},
        {"walk goes on after a long item",
         {0x85, 0x05, 0xFE, 0x04, 0x10, 0x85, 0x04, 0x81, 0x02, 0x81, 0x02},
         5,
         true},
        {"long item running past the end", {0x85, 0x04, 0xFE, 0xFF, 0x10, 0x81, 0x02}, 4, false},
        {"long item header cut short", {0x85, 0x04, 0xFE, 0x02}, 4, false},
        {"pop restores the pushed report id",
         {0x85, 0x04, 0xA4, 0x85, 0x05, 0xB4, 0x81, 0x02},
         4,
         true},
        {"pop without push keeps the report id", {0x85, 0x04, 0xB4, 0x81, 0x02}, 4, true},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(DeclaresInputReport(test.descriptor, test.reportId), test.declared) << test.name;
    }
}

// The id has three colon-separated hex fields: bus, vendor and product. The bus is not checked,
// since 3 and 5 both pass. Hex case and leading zeros do not matter. A missing, extra or empty
// field fails, and so does a sign or a vendor value such as 1000004D9 that is not exactly the
// keyboard's.
TEST(Discovery, RecognisesTheKeyboardsHidId) {
    struct Case {
        const char* hidId;
        bool keyboard;
    };
    const std::vector<Case> cases = {
        {"0003:000004D9:0000A1DD", true},
        {"0005:000004d9:0000a1dd", true},
        {"3:4D9:A1DD", true},
        {"0003:000004D9:0000A1DE", false},
        {"0003:0000046D:0000A1DD", false},
        {"0003:000004D9", false},
        {"", false},
        {"0003:000004D9:0000A1DD:", false},
        {"0003::0000A1DD", false},
        {"0003:1000004D9:0000A1DD", false},
        {"0003:+4D9:0000A1DD", false},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(IsKeyboardHidId(test.hidId), test.keyboard) << test.hidId;
    }
}

}  // namespace
}  // namespace zentrik

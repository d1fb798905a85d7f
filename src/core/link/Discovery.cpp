/*
 * Picks the keyboard's configuration and event HID interfaces from an enumerated list, either by
 * Windows path fragments or by interface number and report-descriptor contents. Interfaces are
 * grouped by device key so that both picks can come from one keyboard. DeclaresInputReport walks a
 * raw HID report descriptor item by item to tell whether an Input item exists for a report id.
 * IsKeyboardHidId matches a udev HID_ID string against the keyboard's vendor and product.
 */
#include "link/Discovery.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace zentrik {

namespace {

constexpr int ConfigurationInterfaceNumber = 3;
constexpr std::string_view ConfigurationFragment = "mi_03";
constexpr std::string_view EventFragment = "ol04";

// Over-long paths fail together with foreign devices, so no chooser returns one.
bool IsKeyboard(const HidInterfaceInfo& info) {
    return info.vendorId == KeyboardVendorId && info.productId == KeyboardProductId &&
           info.path.size() <= MaxInterfacePathLength;
}

bool IsConfiguration(const HidInterfaceInfo& info, PathRules rules) {
    if (rules == PathRules::WindowsFragments) {
        return info.path.find(ConfigurationFragment) != std::string::npos;
    }
    return info.interfaceNumber == ConfigurationInterfaceNumber;
}

bool IsEvents(const HidInterfaceInfo& info, PathRules rules) {
    if (rules == PathRules::WindowsFragments) {
        return info.path.find(EventFragment) != std::string::npos;
    }
    // Under number rules interface 3 is never the event interface, even if it declares report 4.
    return info.interfaceNumber != ConfigurationInterfaceNumber && info.declaresInputReport4;
}

// A fallback used only under number rules: an interface other than 3 whose descriptor could not be
// read.
bool MayBeEvents(const HidInterfaceInfo& info, PathRules rules) {
    return rules == PathRules::InterfaceNumbers &&
           info.interfaceNumber != ConfigurationInterfaceNumber && info.descriptorUnknown;
}

template <typename Predicate>
std::optional<std::string> FirstKeyboardInterface(std::span<const HidInterfaceInfo> interfaces,
                                                  Predicate matches) {
    for (const auto& info : interfaces) {
        if (IsKeyboard(info) && matches(info)) {
            return info.path;
        }
    }
    return std::nullopt;
}

// Short-item prefixes with the size bits cleared.
constexpr std::uint8_t InputItem = 0x80;
constexpr std::uint8_t ReportIdItem = 0x84;
constexpr std::uint8_t PushItem = 0xA4;
constexpr std::uint8_t PopItem = 0xB4;
constexpr std::uint8_t LongItemPrefix = 0xFE;

}  // namespace

std::optional<std::string> ChooseConfigurationInterface(
    std::span<const HidInterfaceInfo> interfaces, PathRules rules) {
    return FirstKeyboardInterface(
        interfaces, [rules](const HidInterfaceInfo& info) { return IsConfiguration(info, rules); });
}

std::optional<std::string> ChooseEventInterface(std::span<const HidInterfaceInfo> interfaces,
                                                PathRules rules) {
    return FirstKeyboardInterface(
        interfaces, [rules](const HidInterfaceInfo& info) { return IsEvents(info, rules); });
}

InterfaceChoice ChooseKeyboardInterfaces(std::span<const HidInterfaceInfo> interfaces,
                                         PathRules rules,
                                         const std::optional<std::string>& deviceKey) {
    std::vector<std::string> keys;  // in order of first appearance
    for (const auto& info : interfaces) {
        // Duplicates are dropped while first-appearance order is kept, and that order decides the
        // winner below; an empty deviceKey is one more key.
        if (IsKeyboard(info) && std::find(keys.begin(), keys.end(), info.deviceKey) == keys.end()) {
            keys.push_back(info.deviceKey);
        }
    }
    const auto choiceFor = [&](const std::string& key) {
        InterfaceChoice choice;
        std::optional<HidInterfaceInfo> unknown;
        for (const auto& info : interfaces) {
            if (!IsKeyboard(info) || info.deviceKey != key) {
                continue;
            }
            // An interface fills at most one role, and only the first match of each role counts.
            if (!choice.configuration && IsConfiguration(info, rules)) {
                choice.configuration = info;
            } else if (!choice.events && IsEvents(info, rules)) {
                choice.events = info;
            } else if (!unknown && MayBeEvents(info, rules)) {
                unknown = info;
            }
        }
        // The unknown-descriptor interface is used only when no interface declared report 4.
        if (!choice.events) {
            choice.events = unknown;
        }
        return choice;
    };
    // For a given key its choice is returned even when incomplete or empty.
    if (deviceKey) {
        return choiceFor(*deviceKey);
    }
    std::vector<InterfaceChoice> choices;
    for (const auto& key : keys) {
        choices.push_back(choiceFor(key));
    }
    // Three passes over the keyboards in order: pass 0 wants both interfaces, pass 1 a
    // configuration interface, pass 2 an event interface. Example: A has events only and B
    // configuration only; pass 0 finds none, pass 1 returns B.
    for (const auto wanted : {0, 1, 2}) {
        for (const auto& choice : choices) {
            const bool fits = wanted == 0   ? choice.configuration && choice.events
                              : wanted == 1 ? choice.configuration.has_value()
                                            : choice.events.has_value();
            if (fits) {
                return choice;
            }
        }
    }
    // No keyboard interface at all: both sides are empty.
    return {};
}

bool DeclaresInputReport(std::span<const std::uint8_t> reportDescriptor, std::uint8_t reportId) {
    const auto size = reportDescriptor.size();
    std::uint32_t currentReportId = 0;
    std::vector<std::uint32_t> pushed;
    std::size_t position = 0;
    while (position < size) {
        const std::uint8_t prefix = reportDescriptor[position];
        // Long items are skipped by their declared data size; they never change the report id.
        if (prefix == LongItemPrefix) {
            // Prefix, data size, long tag, data: nothing the walk needs.
            if (size - position < 3) {
                // Fewer than 3 bytes cannot hold a long item's header.
                return false;
            }
            // A data size running past the end puts position beyond size, which ends the loop with
            // false.
            position += 3 + std::size_t{reportDescriptor[position + 1]};
            continue;
        }
        // The low two bits give the data size, with 3 meaning 4 bytes. Example: prefix 0x85 has
        // one data byte, and 0x85 & 0xFC is 0x84, a Report ID item.
        const std::size_t dataSize = (prefix & 0x03) == 3 ? 4 : (prefix & 0x03);
        // position < size here, so size - position - 1 cannot underflow.
        if (size - position - 1 < dataSize) {
            return false;
        }
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < dataSize; ++i) {
            // Item data is little-endian.
            value |= std::uint32_t{reportDescriptor[position + 1 + i]} << (8 * i);
        }
        switch (prefix & 0xFC) {
            case InputItem:
                // An Input item before any Report ID item counts for reportId 0.
                if (currentReportId == reportId) {
                    return true;
                }
                break;
            case ReportIdItem:
                currentReportId = value;
                break;
            case PushItem:
                // Push saves the report id and Pop restores it; a Pop with nothing pushed leaves
                // it unchanged.
                pushed.push_back(currentReportId);
                break;
            case PopItem:
                if (!pushed.empty()) {
                    currentReportId = pushed.back();
                    pushed.pop_back();
                }
                break;
            default:
                break;
        }
        position += 1 + dataSize;
    }
    return false;
}

bool IsKeyboardHidId(std::string_view hidId) {
    std::uint32_t fields[3] = {};
    for (int index = 0; index < 3; ++index) {
        // The first two fields end at a colon and the last at the end of the string; an empty
        // field fails.
        const auto end = index < 2 ? hidId.find(':') : hidId.size();
        if (end == std::string_view::npos || end == 0) {
            return false;
        }
        const auto field = hidId.substr(0, end);
        // Each field is parsed as hex; a non-hex character or a value wider than 32 bits fails.
        const auto [rest, error] =
            std::from_chars(field.data(), field.data() + field.size(), fields[index], 16);
        if (error != std::errc{} || rest != field.data() + field.size()) {
            return false;
        }
        // The colon is dropped along with its field.
        hidId.remove_prefix(index < 2 ? end + 1 : end);
    }
    // Example: "0003:000004D9:0000A1DD" parses to 3, 0x4D9, 0xA1DD and matches; fields[0], the
    // bus, is never compared.
    return fields[1] == KeyboardVendorId && fields[2] == KeyboardProductId;
}

}  // namespace zentrik

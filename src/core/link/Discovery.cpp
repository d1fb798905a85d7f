#include "link/Discovery.h"

#include <charconv>
#include <vector>

namespace zentrik {

namespace {

constexpr int ConfigurationInterfaceNumber = 3;
constexpr std::string_view ConfigurationFragment = "mi_03";
constexpr std::string_view EventFragment = "ol04";

bool IsKeyboard(const HidInterfaceInfo& info) {
    return info.vendorId == KeyboardVendorId && info.productId == KeyboardProductId &&
           info.path.size() <= MaxInterfacePathLength;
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
    return FirstKeyboardInterface(interfaces, [rules](const HidInterfaceInfo& info) {
        if (rules == PathRules::WindowsFragments) {
            return info.path.find(ConfigurationFragment) != std::string::npos;
        }
        return info.interfaceNumber == ConfigurationInterfaceNumber;
    });
}

std::optional<std::string> ChooseEventInterface(std::span<const HidInterfaceInfo> interfaces,
                                                PathRules rules) {
    return FirstKeyboardInterface(interfaces, [rules](const HidInterfaceInfo& info) {
        if (rules == PathRules::WindowsFragments) {
            return info.path.find(EventFragment) != std::string::npos;
        }
        return info.interfaceNumber != ConfigurationInterfaceNumber && info.declaresInputReport4;
    });
}

bool DeclaresInputReport(std::span<const std::uint8_t> reportDescriptor, std::uint8_t reportId) {
    const auto size = reportDescriptor.size();
    std::uint32_t currentReportId = 0;
    std::vector<std::uint32_t> pushed;
    std::size_t position = 0;
    while (position < size) {
        const std::uint8_t prefix = reportDescriptor[position];
        if (prefix == LongItemPrefix) {
            // Prefix, data size, long tag, data: nothing the walk needs.
            if (size - position < 3) {
                return false;
            }
            position += 3 + std::size_t{reportDescriptor[position + 1]};
            continue;
        }
        const std::size_t dataSize = (prefix & 0x03) == 3 ? 4 : (prefix & 0x03);
        if (size - position - 1 < dataSize) {
            return false;
        }
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < dataSize; ++i) {
            value |= std::uint32_t{reportDescriptor[position + 1 + i]} << (8 * i);
        }
        switch (prefix & 0xFC) {
            case InputItem:
                if (currentReportId == reportId) {
                    return true;
                }
                break;
            case ReportIdItem:
                currentReportId = value;
                break;
            case PushItem:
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
        const auto end = index < 2 ? hidId.find(':') : hidId.size();
        if (end == std::string_view::npos || end == 0) {
            return false;
        }
        const auto field = hidId.substr(0, end);
        const auto [rest, error] =
            std::from_chars(field.data(), field.data() + field.size(), fields[index], 16);
        if (error != std::errc{} || rest != field.data() + field.size()) {
            return false;
        }
        hidId.remove_prefix(index < 2 ? end + 1 : end);
    }
    return fields[1] == KeyboardVendorId && fields[2] == KeyboardProductId;
}

}  // namespace zentrik

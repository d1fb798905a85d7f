/*
 * Builds and checks the fixed-size report arrays and formats bytes as hex, with no device access.
 */
#include "link/Reports.h"

#include <algorithm>
#include <cstdio>

namespace zentrik {

std::uint8_t ReportChecksum(const FeatureReport& report) {
    unsigned sum = 0;
    // Bytes 1..7 summing to 0x1A0 give 0xFF - 0x1A0 = 0x5F modulo 256, and 0x1A0 + 0x5F = 0x1FF,
    // whose low byte is 0xFF.
    for (std::size_t i = 1; i <= 7; ++i) {
        sum += report[i];
    }
    return static_cast<std::uint8_t>(0xFF - sum);
}

bool HasValidChecksum(const FeatureReport& report) {
    return report[8] == ReportChecksum(report);
}

FeatureReport BuildFeatureReport(std::uint8_t command,
                                 std::initializer_list<std::pair<int, std::uint8_t>> data) {
    FeatureReport report{};
    report[1] = command;
    for (const auto& [position, value] : data) {
        report[static_cast<std::size_t>(position)] = value;
    }
    // Computed after the data bytes so it covers them; a data position of 8 would be overwritten
    // here.
    report[8] = ReportChecksum(report);
    return report;
}

Packet BuildPacket(std::span<const std::uint8_t> block, std::size_t index) {
    Packet packet{};
    const auto chunk = block.subspan(index * PacketPayloadSize, PacketPayloadSize);
    std::copy(chunk.begin(), chunk.end(), packet.begin() + 1);
    return packet;
}

std::string HexBytes(std::span<const std::uint8_t> bytes) {
    std::string text;
    text.reserve(bytes.size() * 3);
    // Room for a space, two digits and the terminator.
    char digits[4];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(digits, sizeof digits, i == 0 ? "%02X" : " %02X", bytes[i]);
        text += digits;
    }
    return text;
}

}  // namespace zentrik

#pragma once
// The two report shapes of the configuration interface and the event report, and the pure codec
// that builds and checks them. Nothing here touches a device.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <utility>

namespace zentrik {

inline constexpr std::size_t FeatureReportSize = 9;
inline constexpr std::size_t PacketSize = 65;
inline constexpr std::size_t PacketPayloadSize = 64;
inline constexpr std::size_t EventReportSize = 4;

// Byte 0 report id (0), byte 1 command, bytes 2..7 data, byte 8 checksum.
using FeatureReport = std::array<std::uint8_t, FeatureReportSize>;
// Byte 0 report id (0), bytes 1..64 a chunk of a block.
using Packet = std::array<std::uint8_t, PacketSize>;
// Byte 0 report id (4), byte 1 kind (4 = acknowledgement), byte 2 event code.
using EventReport = std::array<std::uint8_t, EventReportSize>;

inline constexpr std::uint8_t ReadBit = 0x80;
inline constexpr std::uint8_t EventReportId = 4;
inline constexpr std::uint8_t AcknowledgementKind = 4;

// 0xFF minus the sum of bytes 1..7, modulo 256: bytes 1..8 then add up to 0xFF.
std::uint8_t ReportChecksum(const FeatureReport& report);
bool HasValidChecksum(const FeatureReport& report);

// A request with the command in byte 1, the given (position, value) data bytes and the checksum.
FeatureReport BuildFeatureReport(std::uint8_t command,
                                 std::initializer_list<std::pair<int, std::uint8_t>> data = {});

// The packet that carries chunk `index` of a block (bytes index*64 .. index*64+63).
Packet BuildPacket(std::span<const std::uint8_t> block, std::size_t index);

// "00 81 00 ..." : bytes in upper-case hex, separated by single spaces.
std::string HexBytes(std::span<const std::uint8_t> bytes);

}  // namespace zentrik

#pragma once

#include <cstdint>
#include <filesystem>

namespace zentrik {

struct FirmwareVersion {
    std::uint8_t major = 0;
    std::uint8_t minor = 0;

    bool operator==(const FirmwareVersion&) const = default;
};

// VER.bin ships beside the program: byte 5 is the major and byte 7 the minor version of the
// firmware the updater carries, each one ASCII digit; nothing else in it is read. A missing file,
// or one too short to hold both digits, gives 0.0 (no update is offered).
FirmwareVersion ReadVersionFile(const std::filesystem::path& file);

}  // namespace zentrik

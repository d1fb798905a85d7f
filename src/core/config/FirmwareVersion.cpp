#include "config/FirmwareVersion.h"

#include <array>

#include "config/AtomicFile.h"

namespace zentrik {

FirmwareVersion ReadVersionFile(const std::filesystem::path& file) {
    std::array<std::uint8_t, 12> text{};
    const auto read = ReadFileInto(file, {text});
    if (read.bytesRead < 8) {
        return {};
    }
    // The digits are not checked: whatever byte stands there counts from '0'.
    return {static_cast<std::uint8_t>(text[5] - '0'), static_cast<std::uint8_t>(text[7] - '0')};
}

}  // namespace zentrik

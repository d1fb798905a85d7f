/*
 * Prints a configuration image as aligned text rows, or the whole application state as JSON
 * through ConfigurationJson. PlainHex turns byte spans into the hex used for the colours, the key
 * enable mask and the key map.
 */
#include "Show.h"

#include "ConfigJson.h"
#include "Settings.h"

#include <iomanip>
#include <ostream>
#include <string_view>

#include "base/Bytes.h"
#include "link/Reports.h"

namespace zentrik::cli {

// Each byte's high nibble, then its low nibble, indexes the digit table: {0x0A, 0xFF} gives
// "0aff". An empty span gives an empty string.
std::string PlainHex(std::span<const std::uint8_t> bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const auto byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 0x0F];
    }
    return text;
}

void PrintConfiguration(std::ostream& out, const ConfigImage& image, FirmwareVersion firmware) {
    // setw applies only to the next output, so only the name is padded to 16 columns and the value
    // follows at once.
    const auto row = [&out](std::string_view name) -> std::ostream& {
        return out << std::left << std::setw(16) << name;
    };
    // The int casts make byte fields print as numbers rather than as characters.
    row("Firmware") << int(firmware.major) << '.' << int(firmware.minor) << '\n';
    row("Report rate") << int(image.reportRate) << '\n';
    // The byte is promoted to int before doubling, so 10 prints as "(20 ms)".
    row("Response time") << int(image.responseTime) << " (" << image.responseTime * 2 << " ms)\n";
    row("Light effect") << int(image.lightEffect) << " (" << EffectName(image.lightEffect) << ")\n";
    row("Speed") << int(image.lightSpeed) << '\n';
    row("Brightness") << int(image.lightBrightness) << '\n';
    row("Colour select") << int(image.lightColourSelect)
                         << (image.lightColourSelect == 8 ? " (multicolour)" : "") << '\n';
    row("Direction") << int(image.lightDirection) << '\n';
    row("Colours");
    for (std::size_t slot = 0; slot < image.lightColours.size(); ++slot) {
        // Slots print 1-based: slot 0, which `set` calls lightColours.0, prints as "1:".
        out << (slot == 0 ? "" : " ") << slot + 1 << ':' << PlainHex(image.lightColours[slot]);
    }
    out << '\n';
    row("Game mode") << (image.gameMode == 1 ? "on" : "off") << '\n';
    row("Win Lock") << (image.winLock == 1 ? "on" : "off") << '\n';
    row("Key enable mask") << PlainHex(image.keyEnableMask) << '\n';
    row("Key map") << PlainHex(BytesOf(image.keyMap)) << '\n';
}

void PrintConfigurationJson(std::ostream& out, const AppState& state) {
    out << ConfigurationJson(state);
}

}  // namespace zentrik::cli

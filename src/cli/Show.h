#pragma once

#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>

#include "config/AppState.h"
#include "config/FirmwareVersion.h"
#include "keyboard/ConfigImage.h"

namespace zentrik::cli {

void PrintConfiguration(std::ostream& out, const ConfigImage& image, FirmwareVersion firmware);
// The whole configuration as apply takes it back (ConfigJson.h). JSON keys begin with the field
// names of the configuration image.
void PrintConfigurationJson(std::ostream& out, const AppState& state);

// Two lowercase hex digits a byte, nothing between them.
std::string PlainHex(std::span<const std::uint8_t> bytes);

}  // namespace zentrik::cli

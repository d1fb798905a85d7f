#pragma once

#include <iosfwd>

#include "config/ConfigImage.h"
#include "config/FirmwareVersion.h"

namespace zentrik::cli {

void PrintConfiguration(std::ostream& out, const ConfigImage& image, FirmwareVersion firmware);
// JSON keys are the field names of the configuration image.
void PrintConfigurationJson(std::ostream& out, const ConfigImage& image, FirmwareVersion firmware);

}  // namespace zentrik::cli

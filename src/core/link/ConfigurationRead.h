#pragma once
// Reading the keyboard's whole configuration, in the order the keyboard expects at start.

#include "config/ConfigImage.h"
#include "link/ReportProtocol.h"

namespace zentrik {

// Game mode on, identity, light mode, the seven colours, game mode, report rate, response time,
// key map, enable mask, the 32 macro blocks (yielding after each), the 5 DIY blocks and the
// report rate again. Stops at the first failed transfer; what was read until then is in `image`,
// which the caller must then discard.
[[nodiscard]] TransferStatus ReadStartupConfiguration(ReportProtocol& protocol, ConfigImage& image,
                                                      DeviceIdentity& identity);

}  // namespace zentrik

#pragma once
// Reading the keyboard's whole configuration, in the order the keyboard expects at start.

#include <functional>

#include "keyboard/ConfigImage.h"
#include "link/ReportProtocol.h"

namespace zentrik {

// Runs after each write the read makes, so that the caller can take the keyboard's
// acknowledgement of it before anything else waits for one.
using AfterWrite = std::function<void()>;

// The keyboard's game mode, read first; then game mode on, identity, light mode, the seven
// colours, game mode, report rate, response time, key map, enable mask, the 32 macro blocks
// (yielding after each), the 5 DIY blocks and the report rate again. A keyboard whose game mode
// was off gets it turned off again at the end, and `image` says so: reading the configuration
// never changes the user's game mode. Stops at the first failed transfer; what was read until
// then is in `image`, which the caller must then discard.
[[nodiscard]] TransferStatus ReadStartupConfiguration(ReportProtocol& protocol, ConfigImage& image,
                                                      DeviceIdentity& identity,
                                                      const AfterWrite& afterWrite = {});

// Game mode on for the read that follows; remembers what the keyboard had.
class GameModeKeeper {
  public:
    GameModeKeeper(ReportProtocol& protocol, const AfterWrite& afterWrite)
        : protocol_(protocol), afterWrite_(afterWrite) {}
    [[nodiscard]] TransferStatus TurnOn();
    // Turns game mode off again when it was off before TurnOn, and stores the keyboard's game
    // mode in `image`.
    [[nodiscard]] TransferStatus Restore(ConfigImage& image);

  private:
    void Settle() const;

    ReportProtocol& protocol_;
    const AfterWrite& afterWrite_;
    std::uint8_t found_ = 1;
};

}  // namespace zentrik

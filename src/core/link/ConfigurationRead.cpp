/*
 * Reads the keyboard's whole configuration as a fixed list of steps run in order, stopping at the
 * first failure. GameModeKeeper brackets the list: it records the game mode and switches it on
 * first, and switches it off again at the end only if it was off. The caller's AfterWrite hook
 * runs after each such write.
 */
#include "link/ConfigurationRead.h"

#include <memory>
#include <vector>

namespace zentrik {

// An empty hook is skipped.
void GameModeKeeper::Settle() const {
    if (afterWrite_) {
        afterWrite_();
    }
}

TransferStatus GameModeKeeper::TurnOn() {
    // Only the gameMode byte of this image is used; the image is discarded when TurnOn returns.
    auto found = std::make_unique<ConfigImage>();
    if (protocol_.ReadGameMode(*found) != TransferStatus::Ok) {
        return TransferStatus::Failed;
    }
    found_ = found->gameMode;
    if (protocol_.WriteGameModeOn() != TransferStatus::Ok) {
        return TransferStatus::Failed;
    }
    Settle();
    return TransferStatus::Ok;
}

TransferStatus GameModeKeeper::Restore(ConfigImage& image) {
    // found_ starts at 1, so no write is made when TurnOn never read a game mode; a nonzero found_
    // leaves game mode on and image as the steps read it.
    if (found_ != 0) {
        return TransferStatus::Ok;
    }
    // WriteGameMode takes its value from an image, so a fresh image carries the 0.
    auto off = std::make_unique<ConfigImage>();
    off->gameMode = 0;
    if (protocol_.WriteGameMode(*off) != TransferStatus::Ok) {
        return TransferStatus::Failed;
    }
    Settle();
    // Set only after the write succeeded, so image matches the keyboard.
    image.gameMode = 0;
    return TransferStatus::Ok;
}

TransferStatus ReadStartupConfiguration(ReportProtocol& protocol, ConfigImage& image,
                                        DeviceIdentity& identity, const AfterWrite& afterWrite) {
    GameModeKeeper gameMode(protocol, afterWrite);
    // The lambdas capture by reference; all of them run before this function returns, so the
    // references stay valid.
    std::vector<std::function<TransferStatus()>> steps = {
        [&] { return gameMode.TurnOn(); },
        [&] { return protocol.ReadIdentity(identity); },
        [&] { return protocol.ReadLightMode(image); },
    };
    for (int slot = 0; slot < static_cast<int>(ColourSlotCount); ++slot) {
        // slot is captured by value, so each step reads its own slot.
        steps.push_back([&, slot] { return protocol.ReadColourSlot(image, slot); });
    }
    steps.push_back([&] { return protocol.ReadGameMode(image); });
    steps.push_back([&] { return protocol.ReadReportRate(image); });
    steps.push_back([&] { return protocol.ReadResponseTime(image); });
    steps.push_back([&] { return protocol.ReadKeyMap(image); });
    steps.push_back([&] { return protocol.ReadKeyEnableMask(image); });
    for (int block = 0; block < static_cast<int>(MacroBlockCount); ++block) {
        steps.push_back([&, block] { return protocol.ReadMacroBlock(image, block); });
        steps.push_back([&] { return protocol.Yield(); });
    }
    for (int block = 0; block < static_cast<int>(DiyBlockCount); ++block) {
        steps.push_back([&, block] { return protocol.ReadDiyBlock(image, block); });
    }
    // The report rate is read again, so image holds the value read after all blocks.
    steps.push_back([&] { return protocol.ReadReportRate(image); });
    // Restore is a step like the others, so after an earlier failure it does not run and game mode
    // stays on.
    steps.push_back([&] { return gameMode.Restore(image); });

    for (const auto& step : steps) {
        if (step() != TransferStatus::Ok) {
            return TransferStatus::Failed;
        }
    }
    return TransferStatus::Ok;
}

}  // namespace zentrik

#include "link/ConfigurationRead.h"

#include <functional>
#include <vector>

namespace zentrik {

TransferStatus ReadStartupConfiguration(ReportProtocol& protocol, ConfigImage& image,
                                        DeviceIdentity& identity) {
    std::vector<std::function<TransferStatus()>> steps = {
        [&] { return protocol.WriteGameModeOn(); },
        [&] { return protocol.ReadIdentity(identity); },
        [&] { return protocol.ReadLightMode(image); },
    };
    for (int slot = 0; slot < static_cast<int>(ColourSlotCount); ++slot) {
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
    steps.push_back([&] { return protocol.ReadReportRate(image); });

    for (const auto& step : steps) {
        if (step() != TransferStatus::Ok) {
            return TransferStatus::Failed;
        }
    }
    return TransferStatus::Ok;
}

}  // namespace zentrik

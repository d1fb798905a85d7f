#pragma once
// One operation per command of the keyboard. Each reads its data from, or stores its reply into,
// its own field of the given image; a failed transfer ends the operation at once, stores nothing
// and is returned to the caller. Operations are serialised: a request and its packets are never
// interleaved with another operation's transfers.

#include <array>
#include <cstdint>
#include <mutex>
#include <span>

#include "keyboard/ConfigImage.h"
#include "link/Commands.h"
#include "link/Transport.h"

namespace zentrik {

// Reply bytes 1..8 of the identity read.
struct DeviceIdentity {
    std::array<std::uint8_t, 8> bytes{};
    std::uint8_t FirmwareMajor() const { return bytes[1]; }
    std::uint8_t FirmwareMinor() const { return bytes[2]; }
};

enum class LightModeForm : std::uint8_t {
    WithoutBrightness = 1,  // form 1: announces a settings write-back, brightness byte 0
    WithBrightness = 2,     // form 2: the full light mode
};

class ReportProtocol {
  public:
    ReportProtocol(Transport& transport, Pacer& pacer) : transport_(transport), pacer_(pacer) {}

    [[nodiscard]] TransferStatus ReadIdentity(DeviceIdentity& identity);

    [[nodiscard]] TransferStatus WriteReportRate(const ConfigImage& image);
    [[nodiscard]] TransferStatus ReadReportRate(ConfigImage& image);
    [[nodiscard]] TransferStatus WriteResponseTime(const ConfigImage& image);
    [[nodiscard]] TransferStatus ReadResponseTime(ConfigImage& image);

    [[nodiscard]] TransferStatus WriteLightMode(const ConfigImage& image, LightModeForm form);
    [[nodiscard]] TransferStatus ReadLightMode(ConfigImage& image);

    // Sends gameMode, then applies the Win Lock fix-up to the image's keyEnableMask (also when
    // the transfer failed: the fix-up is a host-side rule).
    [[nodiscard]] TransferStatus WriteGameMode(ConfigImage& image);
    [[nodiscard]] TransferStatus WriteGameModeOn();
    [[nodiscard]] TransferStatus ReadGameMode(ConfigImage& image);

    [[nodiscard]] TransferStatus WriteKeyMap(const ConfigImage& image);
    [[nodiscard]] TransferStatus ReadKeyMap(ConfigImage& image);
    [[nodiscard]] TransferStatus WriteKeyEnableMask(const ConfigImage& image);
    // Also sets winLock from the received mask.
    [[nodiscard]] TransferStatus ReadKeyEnableMask(ConfigImage& image);

    [[nodiscard]] TransferStatus WriteMacroBlock(const ConfigImage& image, int block);
    [[nodiscard]] TransferStatus ReadMacroBlock(ConfigImage& image, int block);
    [[nodiscard]] TransferStatus WriteDiyBlock(const ConfigImage& image, int block);
    [[nodiscard]] TransferStatus ReadDiyBlock(ConfigImage& image, int block);

    [[nodiscard]] TransferStatus WriteColourSlot(const ConfigImage& image, int slot);
    [[nodiscard]] TransferStatus ReadColourSlot(ConfigImage& image, int slot);

    // The bare reset request; its follow-up commands belong to the caller.
    [[nodiscard]] TransferStatus SendFactoryReset();

    // A pause of the given length between operations (0 yields).
    TransferStatus Pause(int milliseconds);
    TransferStatus Yield() { return Pause(0); }

  private:
    TransferStatus Request(const CommandShape& shape, const FeatureReport& request);
    TransferStatus Reply(const CommandShape& shape, FeatureReport& reply);
    TransferStatus Write(const CommandShape& shape, const FeatureReport& request);
    TransferStatus Read(const CommandShape& shape, const FeatureReport& request,
                        FeatureReport& reply);
    TransferStatus BulkWrite(const CommandShape& shape, const FeatureReport& request,
                             std::span<const std::uint8_t> block);
    TransferStatus BulkRead(const CommandShape& shape, const FeatureReport& request,
                            std::span<std::uint8_t> block);
    void PauseFor(int milliseconds);

    Transport& transport_;
    Pacer& pacer_;
    std::mutex transfers_;
};

}  // namespace zentrik

/*
 * Encodes each keyboard command as a feature request, followed by a feature reply or by packets of
 * 64 data bytes where the command has them, and moves the result into or out of a ConfigImage.
 * Every command operation goes through Write, Read, BulkWrite or BulkRead, which hold the
 * transfers_ mutex for the whole exchange; Request and Reply do not lock and are only called under
 * it. Each step is followed by the pause its CommandShape names, through the pacer, and the first
 * failing transfer returns Failed before any reply data is stored.
 */
#include "link/ReportProtocol.h"

#include <algorithm>
#include <vector>

#include "base/Bytes.h"

namespace zentrik {

namespace {

// Read requests use the write code with the top bit set, so a code below 0x80 gains 0x80.
constexpr std::uint8_t ReadCode(std::uint8_t writeCode) {
    return static_cast<std::uint8_t>(writeCode | ReadBit);
}

constexpr std::uint8_t Byte(int value) {
    return static_cast<std::uint8_t>(value);
}

// The wire value is SpeedWireBase minus the speed, modulo 256; applying it twice gives the value
// back, so the same function encodes on write and decodes on read.
std::uint8_t SpeedOnWire(std::uint8_t value) {
    return static_cast<std::uint8_t>(SpeedWireBase - value);
}

}  // namespace

void ReportProtocol::PauseFor(int milliseconds) {
    // NoPause skips the pacer altogether, unlike Pause(0), which still hands 0 to it.
    if (milliseconds != NoPause) {
        pacer_.Pause(milliseconds);
    }
}

// Always returns Ok; there is no pacer failure to report here.
TransferStatus ReportProtocol::Pause(int milliseconds) {
    pacer_.Pause(milliseconds);
    return TransferStatus::Ok;
}

TransferStatus ReportProtocol::Request(const CommandShape& shape, const FeatureReport& request) {
    if (transport_.SetFeature(request) != TransferStatus::Ok) {
        return TransferStatus::Failed;
    }
    // Reached only after a successful SetFeature; a failed request skips its pause.
    PauseFor(shape.afterRequest);
    return TransferStatus::Ok;
}

TransferStatus ReportProtocol::Reply(const CommandShape& shape, FeatureReport& reply) {
    // Zeroed first so no bytes of an earlier reply stay in it.
    reply = {};
    if (transport_.GetFeature(reply) != TransferStatus::Ok) {
        return TransferStatus::Failed;
    }
    PauseFor(shape.afterReply);
    return TransferStatus::Ok;
}

TransferStatus ReportProtocol::Write(const CommandShape& shape, const FeatureReport& request) {
    // std::mutex is not recursive, so nothing that runs under this lock may call another locking
    // operation.
    std::lock_guard lock(transfers_);
    return Request(shape, request);
}

TransferStatus ReportProtocol::Read(const CommandShape& shape, const FeatureReport& request,
                                    FeatureReport& reply) {
    std::lock_guard lock(transfers_);
    if (Request(shape, request) != TransferStatus::Ok) {
        return TransferStatus::Failed;
    }
    return Reply(shape, reply);
}

TransferStatus ReportProtocol::BulkWrite(const CommandShape& shape, const FeatureReport& request,
                                         std::span<const std::uint8_t> block) {
    std::lock_guard lock(transfers_);
    if (Request(shape, request) != TransferStatus::Ok) {
        return TransferStatus::Failed;
    }
    // With 3 packets the pauses are afterPacket, afterPacket, afterLastPacket; each packet carries
    // the next 64 bytes of the block.
    for (std::size_t i = 0; i < shape.packets; ++i) {
        if (transport_.WritePacket(BuildPacket(block, i)) != TransferStatus::Ok) {
            return TransferStatus::Failed;
        }
        PauseFor(i + 1 == shape.packets ? shape.afterLastPacket : shape.afterPacket);
    }
    return TransferStatus::Ok;
}

TransferStatus ReportProtocol::BulkRead(const CommandShape& shape, const FeatureReport& request,
                                        std::span<std::uint8_t> block) {
    std::lock_guard lock(transfers_);
    // The reply to the bulk request is read and then dropped; only the packets carry the block.
    FeatureReport reply;
    if (Request(shape, request) != TransferStatus::Ok ||
        Reply(shape, reply) != TransferStatus::Ok) {
        return TransferStatus::Failed;
    }
    // Collected apart, so that a keyboard lost halfway leaves the block as it was.
    std::vector<std::uint8_t> received(block.size());
    Packet packet;
    for (std::size_t i = 0; i < shape.packets; ++i) {
        packet = {};
        if (transport_.ReadPacket(packet) != TransferStatus::Ok) {
            return TransferStatus::Failed;
        }
        // Packet byte 0 is the report id; bytes 1..64 land at offset i*64, so packet 2 fills bytes
        // 128..191.
        std::copy_n(packet.begin() + 1, PacketPayloadSize,
                    received.begin() + static_cast<std::ptrdiff_t>(i * PacketPayloadSize));
        PauseFor(i + 1 == shape.packets ? shape.afterLastPacket : shape.afterPacket);
    }
    // Only reached when every packet arrived, so the block changes all at once or not at all.
    std::copy(received.begin(), received.end(), block.begin());
    return TransferStatus::Ok;
}

TransferStatus ReportProtocol::ReadIdentity(DeviceIdentity& identity) {
    FeatureReport reply;
    if (Read(commands::ReadIdentity, BuildFeatureReport(CMD_IDENTITY), reply) !=
        TransferStatus::Ok) {
        return TransferStatus::Failed;
    }
    // Reply bytes 1..8 fill the eight identity bytes; byte 0, the report id, is skipped.
    std::copy(reply.begin() + 1, reply.end(), identity.bytes.begin());
    return TransferStatus::Ok;
}

TransferStatus ReportProtocol::WriteReportRate(const ConfigImage& image) {
    return Write(commands::WriteReportRate,
                 BuildFeatureReport(CMD_REPORT_RATE, {{2, image.reportRate}}));
}

TransferStatus ReportProtocol::ReadReportRate(ConfigImage& image) {
    FeatureReport reply;
    if (Read(commands::ReadReportRate, BuildFeatureReport(ReadCode(CMD_REPORT_RATE)), reply) !=
        TransferStatus::Ok) {
        return TransferStatus::Failed;
    }
    // The value comes back in byte 2, where the write puts it.
    image.reportRate = reply[2];
    return TransferStatus::Ok;
}

TransferStatus ReportProtocol::WriteResponseTime(const ConfigImage& image) {
    return Write(commands::WriteResponseTime,
                 BuildFeatureReport(CMD_RESPONSE_TIME, {{2, image.responseTime}}));
}

TransferStatus ReportProtocol::ReadResponseTime(ConfigImage& image) {
    FeatureReport reply;
    if (Read(commands::ReadResponseTime, BuildFeatureReport(ReadCode(CMD_RESPONSE_TIME)), reply) !=
        TransferStatus::Ok) {
        return TransferStatus::Failed;
    }
    image.responseTime = reply[2];
    return TransferStatus::Ok;
}

TransferStatus ReportProtocol::WriteLightMode(const ConfigImage& image, LightModeForm form) {
    // The form goes into byte 2; form 1 sends brightness 0 in place of the image's value.
    const bool withBrightness = form == LightModeForm::WithBrightness;
    return Write(
        commands::WriteLightMode,
        BuildFeatureReport(CMD_LIGHT_MODE, {{2, static_cast<std::uint8_t>(form)},
                                            {3, image.lightEffect},
                                            {4, SpeedOnWire(image.lightSpeed)},
                                            {5, withBrightness ? image.lightBrightness : Byte(0)},
                                            {6, image.lightColourSelect},
                                            {7, image.lightDirection}}));
}

TransferStatus ReportProtocol::ReadLightMode(ConfigImage& image) {
    FeatureReport reply;
    if (Read(commands::ReadLightMode, BuildFeatureReport(ReadCode(CMD_LIGHT_MODE)), reply) !=
        TransferStatus::Ok) {
        return TransferStatus::Failed;
    }
    // Byte 2, the form, is not stored.
    image.lightEffect = reply[3];
    image.lightSpeed = SpeedOnWire(reply[4]);
    image.lightBrightness = reply[5];
    image.lightColourSelect = reply[6];
    image.lightDirection = reply[7];
    return TransferStatus::Ok;
}

TransferStatus ReportProtocol::WriteGameMode(ConfigImage& image) {
    const auto status =
        Write(commands::WriteGameMode, BuildFeatureReport(CMD_GAME_MODE, {{2, image.gameMode}}));
    // Runs whatever the status, so the mask follows gameMode even when the keyboard was not
    // reached.
    ApplyWinLockFixUp(image);
    return status;
}

TransferStatus ReportProtocol::WriteGameModeOn() {
    // Sends 1 without reading or changing any image.
    return Write(commands::WriteGameMode, BuildFeatureReport(CMD_GAME_MODE, {{2, 1}}));
}

TransferStatus ReportProtocol::ReadGameMode(ConfigImage& image) {
    FeatureReport reply;
    if (Read(commands::ReadGameMode, BuildFeatureReport(ReadCode(CMD_GAME_MODE)), reply) !=
        TransferStatus::Ok) {
        return TransferStatus::Failed;
    }
    image.gameMode = reply[2];
    return TransferStatus::Ok;
}

TransferStatus ReportProtocol::WriteKeyMap(const ConfigImage& image) {
    // Byte 4 tells the keyboard how many packets follow.
    return BulkWrite(commands::WriteKeyMap,
                     BuildFeatureReport(CMD_KEY_MAP, {{4, KeyMapPacketCount}}),
                     BytesOf(image.keyMap));
}

TransferStatus ReportProtocol::ReadKeyMap(ConfigImage& image) {
    // The read request names no packet count; shape.packets alone decides how many are read.
    return BulkRead(commands::ReadKeyMap, BuildFeatureReport(ReadCode(CMD_KEY_MAP)),
                    BytesOf(image.keyMap));
}

TransferStatus ReportProtocol::WriteKeyEnableMask(const ConfigImage& image) {
    // The mask is copied into a zero-filled 64-byte payload, the size of one packet's data.
    std::array<std::uint8_t, PacketPayloadSize> payload{};
    std::copy(image.keyEnableMask.begin(), image.keyEnableMask.end(), payload.begin());
    // Byte 4 carries the mask's byte count, not a packet count.
    return BulkWrite(commands::WriteKeyEnable,
                     BuildFeatureReport(CMD_KEY_ENABLE, {{4, KeyEnableByteCount}}), payload);
}

TransferStatus ReportProtocol::ReadKeyEnableMask(ConfigImage& image) {
    std::array<std::uint8_t, PacketPayloadSize> payload{};
    if (BulkRead(commands::ReadKeyEnable,
                 BuildFeatureReport(ReadCode(CMD_KEY_ENABLE), {{4, KeyEnableByteCount}}),
                 payload) != TransferStatus::Ok) {
        return TransferStatus::Failed;
    }
    std::array<std::uint8_t, KeyEnableMaskSize> mask;
    // Only the first KeyEnableMaskSize bytes of the payload are kept; StoreReceivedEnableMask also
    // sets winLock from them.
    std::copy_n(payload.begin(), mask.size(), mask.begin());
    StoreReceivedEnableMask(image, mask);
    return TransferStatus::Ok;
}

TransferStatus ReportProtocol::WriteMacroBlock(const ConfigImage& image, int block) {
    return BulkWrite(
        commands::WriteMacroBlock,
        BuildFeatureReport(CMD_MACRO_BLOCK, {{3, Byte(block)}, {4, MacroBlockPacketCount}}),
        image.macroBlocks[static_cast<std::size_t>(block)]);
}

TransferStatus ReportProtocol::ReadMacroBlock(ConfigImage& image, int block) {
    return BulkRead(commands::ReadMacroBlock,
                    BuildFeatureReport(ReadCode(CMD_MACRO_BLOCK), {{3, Byte(block)}}),
                    image.macroBlocks[static_cast<std::size_t>(block)]);
}

TransferStatus ReportProtocol::WriteDiyBlock(const ConfigImage& image, int block) {
    return BulkWrite(
        commands::WriteDiyBlock,
        BuildFeatureReport(CMD_DIY_BLOCK, {{3, Byte(block)}, {4, DiyBlockPacketCount}}),
        image.diyBlocks[static_cast<std::size_t>(block)]);
}

TransferStatus ReportProtocol::ReadDiyBlock(ConfigImage& image, int block) {
    // Unlike the macro read, this request also sends the packet count in byte 4.
    return BulkRead(
        commands::ReadDiyBlock,
        BuildFeatureReport(ReadCode(CMD_DIY_BLOCK), {{3, Byte(block)}, {4, DiyBlockPacketCount}}),
        image.diyBlocks[static_cast<std::size_t>(block)]);
}

TransferStatus ReportProtocol::WriteColourSlot(const ConfigImage& image, int slot) {
    const auto& colour = image.lightColours[static_cast<std::size_t>(slot)];
    return Write(
        commands::WriteColourSlot,
        BuildFeatureReport(CMD_COLOUR_SLOT,
                           {{3, Byte(slot)}, {4, colour[0]}, {5, colour[1]}, {6, colour[2]}}));
}

TransferStatus ReportProtocol::ReadColourSlot(ConfigImage& image, int slot) {
    FeatureReport reply;
    if (Read(commands::ReadColourSlot,
             BuildFeatureReport(ReadCode(CMD_COLOUR_SLOT), {{3, Byte(slot)}}),
             reply) != TransferStatus::Ok) {
        return TransferStatus::Failed;
    }
    // The reply carries the three colour bytes at the same positions, 4..6.
    image.lightColours[static_cast<std::size_t>(slot)] = {reply[4], reply[5], reply[6]};
    return TransferStatus::Ok;
}

TransferStatus ReportProtocol::SendFactoryReset() {
    // FactoryResetMagic goes into byte 2 of an otherwise empty request.
    return Write(commands::FactoryReset,
                 BuildFeatureReport(CMD_FACTORY_RESET, {{2, FactoryResetMagic}}));
}

}  // namespace zentrik

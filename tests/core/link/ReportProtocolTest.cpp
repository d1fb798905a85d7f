/*
 * Tests the feature-report protocol against a simulated keyboard. It covers request checksums, the
 * exact transfer and pause sequence of each operation shape, value conversions on the wire,
 * stopping on failure, and the full startup read. TraceRecorder wraps the keyboard and logs each
 * step as a line. "> F" and "< F" are a sent or received feature report, "> P" and "< P" are
 * 64-byte packets, and "~ n" is a pause of n ms. RecordingPacer only collects the pause lengths.
 */
#include "link/ReportProtocol.h"

#include "link/ConfigurationRead.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/SimulatedKeyboard.h"
#include "support/Recording.h"

namespace zentrik {
namespace {

using testing::RecordingPacer;
using testing::TraceRecorder;

TEST(FeatureReport, ChecksumsOfFixedRequests) {
    struct Case {
        FeatureReport report;
        std::uint8_t checksum;
    };
    // Each checksum makes the bytes before index 8 plus the checksum sum to 0xFF. For 0x8E with 18
    // at byte 4, 0x8E + 0x12 = 0xA0 and 0xFF − 0xA0 = 0x5F. Cases with a variable byte subtract it
    // from the fixed part.
    const std::vector<Case> cases = {
        {BuildFeatureReport(0x80), 0x7F},
        {BuildFeatureReport(0x81), 0x7E},
        {BuildFeatureReport(0x84), 0x7B},
        {BuildFeatureReport(0x88), 0x77},
        {BuildFeatureReport(0x89), 0x76},
        {BuildFeatureReport(0x8D), 0x72},
        {BuildFeatureReport(0x8E, {{4, 18}}), 0x5F},
        {BuildFeatureReport(0x0D, {{4, 8}}), 0xEA},
        {BuildFeatureReport(0x0E, {{4, 18}}), 0xDF},
        {BuildFeatureReport(0x13, {{2, 0xFF}}), 0xED},
        {BuildFeatureReport(0x09, {{2, 1}}), 0xF5},
        {BuildFeatureReport(0x91, {{3, 5}}), 0x6E - 5},
        {BuildFeatureReport(0x11, {{3, 31}, {4, 3}}), 0xEB - 31},
        {BuildFeatureReport(0x92, {{3, 4}, {4, 8}}), 0x65 - 4},
        {BuildFeatureReport(0x12, {{3, 2}, {4, 8}}), 0xE5 - 2},
        {BuildFeatureReport(0x94, {{3, 6}}), 0x6B - 6},
    };
    for (const auto& test : cases) {
        // Index 8 is the last byte of the nine-byte report, where the checksum sits.
        EXPECT_EQ(test.report[8], test.checksum) << HexBytes(test.report);
        EXPECT_TRUE(HasValidChecksum(test.report));
    }
    EXPECT_EQ(HexBytes(BuildFeatureReport(0x81)), "00 81 00 00 00 00 00 00 7E");
}

TEST(FeatureReport, ChecksumWrapsModulo256) {
    sim::SimulatedKeyboard keyboard;
    TraceRecorder trace(keyboard);
    ReportProtocol protocol(trace.transport, trace.pacer);
    ConfigImage image;
    image.lightColours[6] = {255, 255, 255};
    ASSERT_EQ(protocol.WriteColourSlot(image, 6), TransferStatus::Ok);
    // The bytes sum to 0x14 + 0x06 + 3 × 0xFF = 0x317. Only the low byte 0x17 counts, so the
    // checksum is 0xFF − 0x17 = 0xE8.
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"> F 00 14 00 06 FF FF FF 00 E8", "~ 20"}));
    EXPECT_EQ(keyboard.Memory().colours[6], (Colour{255, 255, 255}));
}

// Builds the expected trace line of a packet whose 64 data bytes all equal fill. The 4-byte buffer
// holds a space, two hex digits and the terminator.
std::string PacketLine(const char* direction, std::uint8_t fill) {
    std::string line = std::string(direction) + " P 00";
    char byte[4];
    std::snprintf(byte, sizeof byte, " %02X", fill);
    for (int i = 0; i < 64; ++i) {
        line += byte;
    }
    return line;
}

// One operation of each shape, transfer by transfer and pause by pause. A reply line is checked
// only for its direction ("< F"), since its bytes are the keyboard's.
TEST(ReportProtocol, SequencesOfEachShape) {
    sim::SimulatedKeyboard keyboard;
    TraceRecorder trace(keyboard);
    ReportProtocol protocol(trace.transport, trace.pacer);
    ConfigImage image;
    image.reportRate = 2;
    image.macroBlocks[2].fill(0xA5);
    image.diyBlocks[4].fill(0x3C);

    // Reply lines are matched by their "< F" prefix only. Clearing the trace afterwards lets each
    // operation be checked on its own.
    const auto expectTrace = [&](const std::vector<std::string>& expected) {
        ASSERT_EQ(trace.lines.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            if (expected[i] == "< F") {
                EXPECT_EQ(trace.lines[i].substr(0, 3), "< F") << i;
            } else {
                EXPECT_EQ(trace.lines[i], expected[i]) << i;
            }
        }
        trace.lines.clear();
    };

    ASSERT_EQ(protocol.WriteReportRate(image), TransferStatus::Ok);
    // The rate 2 goes in byte 2, and the checksum is 0xFF − 0x01 − 0x02 = 0xFC. The request is
    // followed by a 10 ms pause.
    expectTrace({"> F 00 01 02 00 00 00 00 00 FC", "~ 10"});

    ASSERT_EQ(protocol.ReadReportRate(image), TransferStatus::Ok);
    expectTrace({"> F 00 81 00 00 00 00 00 00 7E", "~ 10", "< F", "~ 10"});

    ASSERT_EQ(protocol.WriteMacroBlock(image, 2), TransferStatus::Ok);
    // Byte 3 carries block 2 and byte 4 equals the three packets that follow. There is a 1 ms
    // pause after the request, 0 ms between packets and none after the last.
    expectTrace({"> F 00 11 00 02 03 00 00 00 E9", "~ 1", PacketLine(">", 0xA5), "~ 0",
                 PacketLine(">", 0xA5), "~ 0", PacketLine(">", 0xA5)});

    ASSERT_EQ(protocol.WriteDiyBlock(image, 4), TransferStatus::Ok);
    // The write's trace is dropped and the block zeroed, so the read below must refill it from the
    // keyboard.
    trace.lines.clear();
    image.diyBlocks[4].fill(0);
    ASSERT_EQ(protocol.ReadDiyBlock(image, 4), TransferStatus::Ok);
    // Eight packets of 64 bytes give 512, so index 511 is the last byte filled by the read.
    std::vector<std::string> diyRead = {"> F 00 92 00 04 08 00 00 00 61", "~ 5", "< F", "~ 5"};
    for (int i = 0; i < 8; ++i) {
        diyRead.push_back(PacketLine("<", 0x3C));
        diyRead.push_back("~ 5");
    }
    expectTrace(diyRead);
    EXPECT_EQ(image.diyBlocks[4][511], 0x3C);

    ASSERT_EQ(protocol.ReadKeyMap(image), TransferStatus::Ok);
    ASSERT_EQ(trace.lines.size(), 10u);  // request, reply, 8 packets, no pause at all
    EXPECT_EQ(trace.lines[0], "> F 00 8D 00 00 00 00 00 00 72");
}

// Speed goes out as 10 minus the step, so step 0 is written as 10. The reads expect the same rule
// taken modulo 256, so wire 11 gives 255.
TEST(ReportProtocol, SpeedIsInvertedOnTheWireBothWays) {
    sim::SimulatedKeyboard keyboard;
    RecordingPacer pacer;
    ReportProtocol protocol(keyboard, pacer);
    ConfigImage image;
    image.lightSpeed = 0;
    ASSERT_EQ(protocol.WriteLightMode(image, LightModeForm::WithBrightness), TransferStatus::Ok);
    EXPECT_EQ(keyboard.Memory().speedByte, 10);

    struct Case {
        std::uint8_t wire, step;
    };
    for (const auto& test : {Case{1, 9}, Case{10, 0}, Case{5, 5}, Case{11, 255}}) {
        auto memory = keyboard.Memory();
        memory.speedByte = test.wire;
        keyboard.SetMemory(memory);
        ASSERT_EQ(protocol.ReadLightMode(image), TransferStatus::Ok);
        EXPECT_EQ(image.lightSpeed, test.step) << int(test.wire);
    }
}

TEST(ReportProtocol, LightModeFormOneCarriesNoBrightness) {
    sim::SimulatedKeyboard keyboard;
    TraceRecorder trace(keyboard);
    ReportProtocol protocol(trace.transport, trace.pacer);
    ConfigImage image;
    image.lightEffect = 2;
    image.lightSpeed = 3;
    image.lightBrightness = 40;
    image.lightColourSelect = 8;
    image.lightDirection = 4;
    ASSERT_EQ(protocol.WriteLightMode(image, LightModeForm::WithoutBrightness), TransferStatus::Ok);
    ASSERT_EQ(protocol.WriteLightMode(image, LightModeForm::WithBrightness), TransferStatus::Ok);
    // Both forms carry speed 3 as 07. Only the second form has byte 2 set to 02 and the brightness
    // 40 (0x28) in byte 5, where the first form has 01 and 00.
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"> F 00 08 01 02 07 00 08 04 E1", "~ 10",
                                                     "> F 00 08 02 02 07 28 08 04 B8", "~ 10"}));
}

TEST(ReportProtocol, GameModeWriteReappliesWinLockAndEnableReadSetsIt) {
    sim::SimulatedKeyboard keyboard;
    RecordingPacer pacer;
    ReportProtocol protocol(keyboard, pacer);
    ConfigImage image;
    image.keyEnableMask.fill(0xFF);
    image.winLock = 1;
    image.gameMode = 1;
    ASSERT_EQ(protocol.WriteGameMode(image), TransferStatus::Ok);
    EXPECT_EQ(pacer.pauses, std::vector<int>{20});
    // With Win Lock on, the game mode write clears bit 0x02 of the first mask byte, turning 0xFF
    // into 0xFD, and pauses 20 ms.
    EXPECT_EQ(image.keyEnableMask[0], 0xFD);
    EXPECT_EQ(keyboard.Memory().gameMode, 1);

    ASSERT_EQ(protocol.WriteKeyEnableMask(image), TransferStatus::Ok);
    image.winLock = 0;
    ASSERT_EQ(protocol.ReadKeyEnableMask(image), TransferStatus::Ok);
    // The mask was written with that bit cleared, so reading it back turns winLock on again.
    EXPECT_EQ(image.winLock, 1);  // Left Win went out disabled, so Win Lock reads back on
}

TEST(ReportProtocol, FailedTransferStoresNothingAndStopsAtOnce) {
    sim::SimulatedKeyboard keyboard;
    RecordingPacer pacer;
    ReportProtocol protocol(keyboard, pacer);
    ConfigImage image;
    image.reportRate = 3;
    image.lightColours[2] = {1, 2, 3};

    // Only the first transfer succeeds, so every later operation fails on its first transfer.
    keyboard.FailTransfersAfter(1);  // the request goes out, the reply never comes
    EXPECT_EQ(protocol.ReadReportRate(image), TransferStatus::Failed);
    EXPECT_EQ(image.reportRate, 3);
    EXPECT_EQ(protocol.ReadColourSlot(image, 2), TransferStatus::Failed);
    EXPECT_EQ(image.lightColours[2], (Colour{1, 2, 3}));
    EXPECT_EQ(protocol.WriteKeyMap(image), TransferStatus::Failed);
    // A single 10 ms pause shows that failed transfers add no pause and no further operation gets
    // past its first transfer.
    EXPECT_EQ(pacer.pauses, std::vector<int>{10});  // only the first request's pause
}

TEST(StartupRead, MovesEveryBlockWithItsPauses) {
    sim::SimulatedKeyboard keyboard;
    TraceRecorder trace(keyboard);
    ReportProtocol protocol(trace.transport, trace.pacer);
    ConfigImage image;
    DeviceIdentity identity;
    ASSERT_EQ(ReadStartupConfiguration(protocol, image, identity), TransferStatus::Ok);
    int packets = 0;
    int pauses = 0;
    for (const auto& line : trace.lines) {
        packets += line.starts_with("< P");
        // Adds up the milliseconds after "~ " to get the total pause time.
        pauses += line.starts_with("~ ") ? std::stoi(line.substr(2)) : 0;
    }
    // 145 packets in all come from the keyboard during the startup read.
    EXPECT_EQ(packets, 145);
    // 379 ms for the read itself, 25 more for asking the keyboard's game mode first and turning
    // it off again at the end (the simulated keyboard starts with it off).
    EXPECT_EQ(pauses, 379 + 25);
    EXPECT_EQ(trace.lines.front(), "> F 00 89 00 00 00 00 00 00 76");
    EXPECT_EQ(trace.lines[3], "> F 00 09 01 00 00 00 00 00 F5");
    EXPECT_EQ(identity.FirmwareMajor(), 1);
    // The identity is filled during the read, and the simulated keyboard reports firmware 1.12.
    EXPECT_EQ(identity.FirmwareMinor(), 12);
}

TEST(StartupRead, AKeyboardLostHalfwayIsReported) {
    sim::SimulatedKeyboard keyboard;
    RecordingPacer pacer;
    ReportProtocol protocol(keyboard, pacer);
    ConfigImage image;
    DeviceIdentity identity;
    // Letting 100 transfers through makes the keyboard fail partway through the 145-packet read.
    keyboard.FailTransfersAfter(100);
    EXPECT_EQ(ReadStartupConfiguration(protocol, image, identity), TransferStatus::Failed);
}

}  // namespace
}  // namespace zentrik

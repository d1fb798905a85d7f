/*
 * Tests SimulatedKeyboard both through ReportProtocol and through its raw feature, packet and
 * event calls. A command goes out as a feature report, a read's reply comes back with GetFeature,
 * and bulk data travels as numbered packets; each completed write puts one acknowledgement on the
 * event channel. Memory() shows what the keyboard stored, apart from what a read returns. The
 * fault switches (dropped or delayed acknowledgements, failing transfers, unplug, garbage answers)
 * let the tests check what is kept when a transfer goes wrong.
 */
#include "sim/SimulatedKeyboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <iterator>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "base/Bytes.h"
#include "config/KeyRecord.h"
#include "keyboard/KeyLayout.h"
#include "link/ReportProtocol.h"
#include "support/Recording.h"

namespace zentrik::sim {
namespace {

using namespace std::chrono_literals;

// The report a completed write puts on the event channel; the hidraw tests expect the same bytes.
constexpr EventReport Acknowledgement{4, 4, 0, 0};

template <typename Block>
Block Pattern(std::uint8_t seed) {
    Block block;
    std::iota(block.begin(), block.end(), seed);
    return block;
}

class SimulatedKeyboardTest : public ::testing::Test {
  protected:
    // Every event report that is readable now.
    std::vector<EventReport> DrainEvents() {
        std::vector<EventReport> events;
        EventReport report;
        // A 0 ms timeout makes each ReadEvent a poll, so the loop ends at the first TimedOut or
        // Failed.
        while (keyboard.ReadEvent(report, 0ms) == EventStatus::Received) {
            events.push_back(report);
        }
        return events;
    }

    // The start-up read's commands, all of them.
    bool ReadEverything(ConfigImage& image, DeviceIdentity& identity) {
        // && stops at the first failed command, and the loops keep ok false once it is, so no
        // further read is sent after a failure.
        bool ok = protocol.ReadIdentity(identity) == TransferStatus::Ok &&
                  protocol.ReadLightMode(image) == TransferStatus::Ok &&
                  protocol.ReadGameMode(image) == TransferStatus::Ok &&
                  protocol.ReadReportRate(image) == TransferStatus::Ok &&
                  protocol.ReadResponseTime(image) == TransferStatus::Ok &&
                  protocol.ReadKeyMap(image) == TransferStatus::Ok &&
                  protocol.ReadKeyEnableMask(image) == TransferStatus::Ok;
        for (int slot = 0; slot < static_cast<int>(ColourSlotCount); ++slot) {
            ok = ok && protocol.ReadColourSlot(image, slot) == TransferStatus::Ok;
        }
        for (int block = 0; block < static_cast<int>(MacroBlockCount); ++block) {
            ok = ok && protocol.ReadMacroBlock(image, block) == TransferStatus::Ok;
        }
        for (int block = 0; block < static_cast<int>(DiyBlockCount); ++block) {
            ok = ok && protocol.ReadDiyBlock(image, block) == TransferStatus::Ok;
        }
        return ok;
    }

    SimulatedKeyboard keyboard;
    testing::RecordingPacer pacer;
    // Declared after keyboard and pacer, since members are built in declaration order and the
    // protocol is constructed from both.
    ReportProtocol protocol{keyboard, pacer};
};

TEST_F(SimulatedKeyboardTest, FactoryKeyboardReadsBackItsFactoryState) {
    ConfigImage image;
    // Set beforehand so the test shows the reads overwrite them with factory values.
    image.winLock = 1;
    image.macroBlocks[5].fill(0xAA);
    DeviceIdentity identity;
    ASSERT_TRUE(ReadEverything(image, identity));

    EXPECT_EQ(identity.FirmwareMajor(), 1);
    EXPECT_EQ(identity.FirmwareMinor(), 12);
    EXPECT_EQ(image.reportRate, 1);
    EXPECT_EQ(image.responseTime, 5);
    EXPECT_EQ(image.lightEffect, 3);
    EXPECT_EQ(image.lightSpeed, 5);  // speed byte 5 is step 10 - 5
    EXPECT_EQ(image.lightBrightness, 50);
    EXPECT_EQ(image.lightColourSelect, 8);
    EXPECT_EQ(image.lightDirection, 1);
    // The factory colour slots; slot 5 is pure blue, which PlainWritesReadBack reads back
    // unchanged.
    const std::array<Colour, ColourSlotCount> rainbow{{{255, 0, 0},
                                                       {255, 128, 0},
                                                       {255, 255, 0},
                                                       {0, 255, 0},
                                                       {0, 255, 255},
                                                       {0, 0, 255},
                                                       {128, 0, 255}}};
    EXPECT_EQ(image.lightColours, rainbow);
    EXPECT_EQ(image.gameMode, 0);
    EXPECT_TRUE(std::all_of(image.keyEnableMask.begin(), image.keyEnableMask.end(),
                            [](std::uint8_t byte) { return byte == 0xFF; }));
    EXPECT_EQ(image.winLock, 0);
    EXPECT_EQ(image.keyMap, FactoryKeyMapRowMajor());
    EXPECT_EQ(image.macroBlocks, decltype(image.macroBlocks){});
    EXPECT_EQ(image.diyBlocks, decltype(image.diyBlocks){});
    // Reads are not acknowledged.
    EXPECT_TRUE(DrainEvents().empty());
    EXPECT_EQ(keyboard.CompletedWriteCount(), 0);
}

TEST_F(SimulatedKeyboardTest, PlainWritesReadBack) {
    ConfigImage written;
    written.reportRate = 3;
    written.responseTime = 9;
    written.lightEffect = 52;
    written.lightSpeed = 0;
    written.lightBrightness = 17;
    written.lightColourSelect = 2;
    written.lightDirection = 4;
    written.gameMode = 1;
    // Only slot 6 is written; slot 5 is read too, to show that a neighbouring slot keeps its
    // factory value.
    written.lightColours[6] = {255, 255, 255};
    ASSERT_EQ(protocol.WriteReportRate(written), TransferStatus::Ok);
    ASSERT_EQ(protocol.WriteResponseTime(written), TransferStatus::Ok);
    // lightSpeed is stored as speed byte 10 - lightSpeed, so 0 goes out as 10 and the factory byte
    // 5 reads as speed 5.
    ASSERT_EQ(protocol.WriteLightMode(written, LightModeForm::WithBrightness), TransferStatus::Ok);
    ASSERT_EQ(protocol.WriteGameModeOn(), TransferStatus::Ok);
    ASSERT_EQ(protocol.WriteColourSlot(written, 6), TransferStatus::Ok);
    EXPECT_EQ(keyboard.Memory().speedByte, 10);  // stored as it went on the wire

    ConfigImage read;
    ASSERT_EQ(protocol.ReadReportRate(read), TransferStatus::Ok);
    ASSERT_EQ(protocol.ReadResponseTime(read), TransferStatus::Ok);
    ASSERT_EQ(protocol.ReadLightMode(read), TransferStatus::Ok);
    ASSERT_EQ(protocol.ReadGameMode(read), TransferStatus::Ok);
    ASSERT_EQ(protocol.ReadColourSlot(read, 6), TransferStatus::Ok);
    ASSERT_EQ(protocol.ReadColourSlot(read, 5), TransferStatus::Ok);
    EXPECT_EQ(read.reportRate, 3);
    EXPECT_EQ(read.responseTime, 9);
    EXPECT_EQ(read.lightEffect, 52);
    EXPECT_EQ(read.lightSpeed, 0);
    EXPECT_EQ(read.lightBrightness, 17);
    EXPECT_EQ(read.lightColourSelect, 2);
    EXPECT_EQ(read.lightDirection, 4);
    EXPECT_EQ(read.gameMode, 1);
    EXPECT_EQ(read.lightColours[6], (Colour{255, 255, 255}));
    EXPECT_EQ(read.lightColours[5], (Colour{0, 0, 255}));
}

TEST_F(SimulatedKeyboardTest, LightModeWithoutBrightnessKeepsTheStoredBrightness) {
    ConfigImage written;
    written.lightEffect = 1;
    written.lightSpeed = 3;
    written.lightBrightness = 20;
    written.lightColourSelect = 4;
    written.lightDirection = 2;
    ASSERT_EQ(protocol.WriteLightMode(written, LightModeForm::WithoutBrightness),
              TransferStatus::Ok);

    // With the WithoutBrightness form the stored brightness stays at the factory 50 while the rest
    // is written, and lightSpeed 3 is stored as byte 10 - 3 = 7.
    const auto memory = keyboard.Memory();
    EXPECT_EQ(memory.brightness, 50);
    EXPECT_EQ(memory.lightEffect, 1);
    EXPECT_EQ(memory.speedByte, 7);
    EXPECT_EQ(memory.colourSelect, 4);
    EXPECT_EQ(memory.direction, 2);
}

TEST_F(SimulatedKeyboardTest, BulkBlocksReadBackAsWritten) {
    ConfigImage written;
    // Macro block 31 and DIY block 4 are the highest numbers accepted, since requests for 32 and 5
    // are refused further down; the blocks just below them must stay empty.
    written.macroBlocks[31] = Pattern<MacroBlock>(7);
    written.diyBlocks[4] = Pattern<DiyBlock>(100);
    for (std::size_t i = 0; i < written.keyMap.size(); ++i) {
        const auto byte = static_cast<std::uint8_t>(i);
        // Each entry's bytes come from its index, so a misplaced entry changes the comparison.
        written.keyMap[i] = {byte, static_cast<std::uint8_t>(byte + 1), 0, 0xEE};
    }
    ASSERT_EQ(protocol.WriteMacroBlock(written, 31), TransferStatus::Ok);
    ASSERT_EQ(protocol.WriteDiyBlock(written, 4), TransferStatus::Ok);
    ASSERT_EQ(protocol.WriteKeyMap(written), TransferStatus::Ok);

    const auto memory = keyboard.Memory();
    EXPECT_EQ(memory.macroBlocks[31], written.macroBlocks[31]);
    EXPECT_EQ(memory.macroBlocks[30], MacroBlock{});
    EXPECT_EQ(memory.diyBlocks[4], written.diyBlocks[4]);
    EXPECT_EQ(memory.diyBlocks[3], DiyBlock{});

    ConfigImage read;
    ASSERT_EQ(protocol.ReadMacroBlock(read, 31), TransferStatus::Ok);
    ASSERT_EQ(protocol.ReadDiyBlock(read, 4), TransferStatus::Ok);
    ASSERT_EQ(protocol.ReadKeyMap(read), TransferStatus::Ok);
    EXPECT_EQ(read.macroBlocks[31], written.macroBlocks[31]);
    EXPECT_EQ(read.diyBlocks[4], written.diyBlocks[4]);
    EXPECT_EQ(read.keyMap, written.keyMap);
}

TEST_F(SimulatedKeyboardTest, EnableMaskReportsWinLockFromTheLeftWinBit) {
    struct Case {
        bool leftWinEnabled;
        bool reportBitWritten;
        std::uint8_t winLock;
    };
    // The cases are left Win disabled with the report bit set, and left Win enabled with the bit
    // clear or set; winLock is 1 only when left Win is disabled.
    for (const auto& c : {Case{false, true, 1}, Case{true, false, 0}, Case{true, true, 0}}) {
        SCOPED_TRACE(::testing::Message()
                     << "left win " << c.leftWinEnabled << ", bit 8 " << c.reportBitWritten);
        ConfigImage written;
        // A varied mask, so the read-back checks more than the two bits under test.
        written.keyEnableMask = Pattern<std::array<std::uint8_t, KeyEnableMaskSize>>(0x30);
        SetEnableBit(written, LeftWinEnableBit, c.leftWinEnabled);
        SetEnableBit(written, WinLockReportBit, c.reportBitWritten);
        ASSERT_EQ(protocol.WriteKeyEnableMask(written), TransferStatus::Ok);
        // Memory keeps the mask exactly as written; only the read-back replaces the report bit
        // with the left Win bit.
        EXPECT_EQ(keyboard.Memory().enableMask, written.keyEnableMask);

        ConfigImage read;
        ASSERT_EQ(protocol.ReadKeyEnableMask(read), TransferStatus::Ok);
        EXPECT_EQ(read.winLock, c.winLock);
        auto expected = written;
        SetEnableBit(expected, WinLockReportBit, c.leftWinEnabled);
        EXPECT_EQ(read.keyEnableMask, expected.keyEnableMask);
    }
}

TEST_F(SimulatedKeyboardTest, EveryCompletedWriteIsAcknowledgedOnce) {
    ConfigImage image;
    ASSERT_EQ(protocol.WriteReportRate(image), TransferStatus::Ok);
    ASSERT_EQ(protocol.WriteColourSlot(image, 0), TransferStatus::Ok);
    ASSERT_EQ(protocol.SendFactoryReset(), TransferStatus::Ok);
    // The reset is acknowledged like any write, so three commands give three reports.
    EXPECT_EQ(DrainEvents(), std::vector<EventReport>(3, Acknowledgement));

    // A bulk write is complete only with its last packet.
    const DiyBlock block = Pattern<DiyBlock>(1);
    // A DIY write of block 0 announcing 8 packets, started by hand so the packets can be sent one
    // at a time.
    ASSERT_EQ(keyboard.SetFeature(BuildFeatureReport(CMD_DIY_BLOCK, {{3, 0}, {4, 8}})),
              TransferStatus::Ok);
    for (std::size_t i = 0; i < 7; ++i) {
        ASSERT_EQ(keyboard.WritePacket(BuildPacket(block, i)), TransferStatus::Ok);
    }
    EXPECT_TRUE(DrainEvents().empty());
    // Seven of the eight packets store nothing and raise no acknowledgement.
    EXPECT_EQ(keyboard.Memory().diyBlocks[0], DiyBlock{});
    ASSERT_EQ(keyboard.WritePacket(BuildPacket(block, 7)), TransferStatus::Ok);
    EXPECT_EQ(DrainEvents(), std::vector<EventReport>{Acknowledgement});
    EXPECT_EQ(keyboard.Memory().diyBlocks[0], block);
    // Four completed writes: report rate, colour slot, factory reset and the DIY block.
    EXPECT_EQ(keyboard.CompletedWriteCount(), 4);
}

TEST_F(SimulatedKeyboardTest, AcknowledgementsCanBeDroppedOrDelayed) {
    ConfigImage image;
    image.reportRate = 2;
    // Dropping acknowledgements still stores the write and counts it as completed.
    keyboard.SetDropAcknowledgements(true);
    ASSERT_EQ(protocol.WriteReportRate(image), TransferStatus::Ok);
    EXPECT_EQ(keyboard.Memory().reportRate, 2);
    EXPECT_EQ(keyboard.CompletedWriteCount(), 1);
    EXPECT_TRUE(DrainEvents().empty());

    keyboard.SetDropAcknowledgements(false);
    keyboard.SetAcknowledgementDelay(60ms);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(protocol.WriteReportRate(image), TransferStatus::Ok);
    EventReport report;
    // The acknowledgement is held back: it is not readable at once, then is received no sooner
    // than 60 ms after the write began.
    EXPECT_EQ(keyboard.ReadEvent(report, 0ms), EventStatus::TimedOut);
    ASSERT_EQ(keyboard.ReadEvent(report, 5s), EventStatus::Received);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 60ms);
    EXPECT_EQ(report, Acknowledgement);
}

TEST_F(SimulatedKeyboardTest, WaitingReaderWakesAtOnce) {
    struct Outcome {
        EventStatus status;
        EventReport report;
        std::chrono::steady_clock::duration waited;
    };
    // A reader on its own thread, given time to start waiting before `act` runs.
    const auto readWhile = [this](const auto& act) {
        // Each reader waits up to 10 s; finishing in under 5 s shows it was woken by the action,
        // not by its timeout.
        auto reader = std::async(std::launch::async, [this] {
            const auto start = std::chrono::steady_clock::now();
            EventReport report{};
            const auto status = keyboard.ReadEvent(report, 10s);
            return Outcome{status, report, std::chrono::steady_clock::now() - start};
        });
        // The 20 ms pause lets the reader enter its wait before act runs.
        std::this_thread::sleep_for(20ms);
        act();
        return reader.get();
    };

    const auto acknowledged =
        readWhile([this] { ASSERT_EQ(protocol.WriteGameModeOn(), TransferStatus::Ok); });
    EXPECT_EQ(acknowledged.status, EventStatus::Received);
    EXPECT_EQ(acknowledged.report, Acknowledgement);
    EXPECT_LT(acknowledged.waited, 5s);

    const auto unplugged = readWhile([this] { keyboard.Unplug(); });
    EXPECT_EQ(unplugged.status, EventStatus::Failed);
    EXPECT_LT(unplugged.waited, 5s);
}

TEST_F(SimulatedKeyboardTest, BadChecksumIsIgnoredAndCounted) {
    // Flipping a bit of byte 8 leaves each report with a checksum that no longer matches, one
    // report being a write and the other a read request.
    auto rate = BuildFeatureReport(CMD_REPORT_RATE, {{2, 3}});
    rate[8] ^= 1;
    auto identity = BuildFeatureReport(CMD_IDENTITY);
    identity[8] ^= 1;
    EXPECT_EQ(keyboard.SetFeature(rate), TransferStatus::Ok);
    EXPECT_EQ(keyboard.SetFeature(identity), TransferStatus::Ok);

    EXPECT_EQ(keyboard.BadChecksumCount(), 2);
    // Neither request takes effect: memory stays at factory, nothing is acknowledged and no reply
    // is queued.
    EXPECT_EQ(keyboard.Memory(), FactoryMemory());
    EXPECT_EQ(keyboard.CompletedWriteCount(), 0);
    EXPECT_TRUE(DrainEvents().empty());
    FeatureReport reply;
    ASSERT_EQ(keyboard.GetFeature(reply), TransferStatus::Ok);
    EXPECT_EQ(reply, FeatureReport{});
}

TEST_F(SimulatedKeyboardTest, UnplugDuringBulkReadLeavesTheImageBlockAlone) {
    auto memory = FactoryMemory();
    memory.diyBlocks[2] = Pattern<DiyBlock>(9);
    // SetMemory replaces the keyboard's whole stored state before the read.
    keyboard.SetMemory(memory);
    ConfigImage image;
    image.diyBlocks[2].fill(0x55);
    const auto before = image;

    testing::TraceRecorder trace(keyboard);
    ReportProtocol traced(trace.transport, trace.pacer);
    keyboard.FailTransfersAfter(5);  // request, reply and 3 of the 8 packets
    // The request, the reply and packets 0 to 2 go through, and packet 3 is the failing sixth
    // transfer, logged empty with a '!'.
    EXPECT_EQ(traced.ReadDiyBlock(image, 2), TransferStatus::Failed);
    EXPECT_EQ(image, before);
    std::vector<std::string> transfers;
    // Lines starting with '~' are not counted as transfers.
    std::copy_if(trace.lines.begin(), trace.lines.end(), std::back_inserter(transfers),
                 [](const std::string& line) { return !line.starts_with("~"); });
    ASSERT_EQ(transfers.size(), 6u);
    EXPECT_EQ(transfers[4], "< P " + HexBytes(BuildPacket(memory.diyBlocks[2], 2)));
    EXPECT_EQ(transfers[5], "< P " + HexBytes(Packet{}) + " !");
    // The keyboard stays unplugged after the failure: feature transfers and event reads fail until
    // Replug.
    EXPECT_EQ(protocol.ReadReportRate(image), TransferStatus::Failed);
    EventReport report;
    EXPECT_EQ(keyboard.ReadEvent(report, 0ms), EventStatus::Failed);

    keyboard.Replug();
    // After Replug the same read succeeds and fills the block from the keyboard's memory, which
    // the failure left untouched.
    ASSERT_EQ(protocol.ReadDiyBlock(image, 2), TransferStatus::Ok);
    EXPECT_EQ(image.diyBlocks[2], memory.diyBlocks[2]);
}

TEST_F(SimulatedKeyboardTest, BulkWriteCutShortStoresNothing) {
    ConfigImage image;
    image.macroBlocks[3] = Pattern<MacroBlock>(1);
    keyboard.FailTransfersAfter(2);  // request and the first packet
    EXPECT_EQ(protocol.WriteMacroBlock(image, 3), TransferStatus::Failed);

    keyboard.Replug();  // forgets the half-done write
    // With no write in progress these packets are accepted but stored nowhere.
    EXPECT_EQ(keyboard.WritePacket(BuildPacket(image.macroBlocks[3], 1)), TransferStatus::Ok);
    EXPECT_EQ(keyboard.WritePacket(BuildPacket(image.macroBlocks[3], 2)), TransferStatus::Ok);
    // Nothing from the cut-short write or the stray packets reached memory.
    EXPECT_EQ(keyboard.Memory(), FactoryMemory());
    EXPECT_EQ(keyboard.CompletedWriteCount(), 0);
    EXPECT_TRUE(DrainEvents().empty());
}

TEST_F(SimulatedKeyboardTest, StrayAndLeftoverTrafficIsHarmless) {
    Packet packet{};
    EXPECT_EQ(keyboard.ReadPacket(packet), TransferStatus::Failed);  // nothing queued
    EXPECT_EQ(keyboard.WritePacket(packet), TransferStatus::Ok);     // nothing expected

    // A new request drops the packets a previous read left unread.
    ASSERT_EQ(keyboard.SetFeature(BuildFeatureReport(CMD_KEY_MAP | ReadBit)), TransferStatus::Ok);
    ASSERT_EQ(keyboard.ReadPacket(packet), TransferStatus::Ok);
    ConfigImage image;
    ASSERT_EQ(protocol.ReadReportRate(image), TransferStatus::Ok);
    EXPECT_EQ(image.reportRate, 1);
    EXPECT_EQ(keyboard.ReadPacket(packet), TransferStatus::Failed);

    // Block numbers beyond the keyboard's blocks are refused without a reply or packets.
    for (const auto& request : {BuildFeatureReport(CMD_MACRO_BLOCK | ReadBit, {{3, 32}}),
                                BuildFeatureReport(CMD_DIY_BLOCK | ReadBit, {{3, 5}, {4, 8}}),
                                BuildFeatureReport(CMD_COLOUR_SLOT | ReadBit, {{3, 7}}),
                                BuildFeatureReport(CMD_COLOUR_SLOT, {{3, 7}, {4, 1}}),
                                BuildFeatureReport(CMD_MACRO_BLOCK, {{3, 255}, {4, 3}}),
                                BuildFeatureReport(CMD_DIY_BLOCK, {{3, 5}, {4, 8}})}) {
        // Both reads and writes are tried, and the eight packets sent after each request must land
        // nowhere, as the final memory check shows.
        SCOPED_TRACE(HexBytes(request));
        ASSERT_EQ(keyboard.SetFeature(request), TransferStatus::Ok);
        FeatureReport reply;
        ASSERT_EQ(keyboard.GetFeature(reply), TransferStatus::Ok);
        EXPECT_EQ(reply, FeatureReport{});
        EXPECT_EQ(keyboard.ReadPacket(packet), TransferStatus::Failed);
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(keyboard.WritePacket(Packet{}), TransferStatus::Ok);
        }
    }
    EXPECT_EQ(keyboard.Memory(), FactoryMemory());
    EXPECT_EQ(keyboard.CompletedWriteCount(), 0);
}

TEST_F(SimulatedKeyboardTest, OnlyHostEventKeysReportPresses) {
    constexpr int hostKey = 30;
    constexpr int plainKey = 31;
    auto memory = FactoryMemory();
    // KeyLayout's KeyMapIndex gives the key-map entry that a key number uses.
    const auto entryOf = [&memory](int key) -> KeyMapEntry& {
        return memory.keyMap[static_cast<std::size_t>(KeyLayout[key].KeyMapIndex())];
    };
    entryOf(hostKey) = {static_cast<std::uint8_t>(EntryType::HostEvent), 0, 0x42, 0};
    entryOf(plainKey) = {static_cast<std::uint8_t>(EntryType::Keys), 0, 0x42, 0};
    keyboard.SetMemory(memory);

    // Presses of the plain key and of the out-of-range numbers -1 and KeyCount produce nothing;
    // only the host-event key reports its code 0x42.
    for (const int key : {plainKey, -1, KeyCount, hostKey}) {
        keyboard.PressKey(key);
    }
    EXPECT_EQ(DrainEvents(), (std::vector<EventReport>{{4, 1, 0x42, 0}}));
}

TEST_F(SimulatedKeyboardTest, FactoryResetRestoresMemoryButNotTheFirmware) {
    // The firmware version set here must survive the reset, while every written setting returns to
    // factory.
    keyboard.SetFirmwareVersion(2, 3);
    ConfigImage image;
    image.reportRate = 3;
    image.diyBlocks[1].fill(7);
    ASSERT_EQ(protocol.WriteReportRate(image), TransferStatus::Ok);
    ASSERT_EQ(protocol.WriteDiyBlock(image, 1), TransferStatus::Ok);
    ASSERT_EQ(protocol.SendFactoryReset(), TransferStatus::Ok);

    auto expected = FactoryMemory();
    expected.firmwareMajor = 2;
    expected.firmwareMinor = 3;
    EXPECT_EQ(keyboard.Memory(), expected);
    // Two writes and the reset, each acknowledged.
    EXPECT_EQ(DrainEvents().size(), 3u);
}

TEST_F(SimulatedKeyboardTest, GarbageAnswersAreRepeatable) {
    // Two separate keyboards must give identical garbage for the same request, so it is repeatable
    // rather than random.
    SimulatedKeyboard other;
    FeatureReport replies[2];
    Packet packets[2];
    SimulatedKeyboard* keyboards[2] = {&keyboard, &other};
    for (int i = 0; i < 2; ++i) {
        keyboards[i]->SetAnswerGarbage(true);
        ASSERT_EQ(keyboards[i]->SetFeature(BuildFeatureReport(CMD_KEY_MAP | ReadBit)),
                  TransferStatus::Ok);
        ASSERT_EQ(keyboards[i]->GetFeature(replies[i]), TransferStatus::Ok);
        ASSERT_EQ(keyboards[i]->ReadPacket(packets[i]), TransferStatus::Ok);
    }
    EXPECT_EQ(replies[0], replies[1]);
    EXPECT_EQ(packets[0], packets[1]);
    // The garbage packet must differ from the real first key-map packet.
    EXPECT_NE(packets[0], BuildPacket(BytesOf(FactoryMemory().keyMap), 0));
    EXPECT_EQ(packets[0][0], 0);
}

}  // namespace
}  // namespace zentrik::sim

/*
 * Checks that a simulation file is an 8-byte magic followed by the raw FirmwareMemory, and that
 * decoding rejects any wrong length or magic. It also checks that SimulatedKeyboard creates a
 * missing file in factory state and keeps protocol writes for a later instance. A damaged file is
 * left untouched while the keyboard fails every transfer, and an unusable path is reported without
 * creating folders. The three helpers derive damaged inputs from a good encoding.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "link/ReportProtocol.h"
#include "sim/FirmwareMemory.h"
#include "sim/SimulatedKeyboard.h"
#include "support/Files.h"
#include "support/Recording.h"
#include "support/TempFolder.h"

namespace zentrik::sim {
namespace {

std::vector<std::uint8_t> Truncated(std::vector<std::uint8_t> bytes) {
    bytes.pop_back();
    return bytes;
}

std::vector<std::uint8_t> Extended(std::vector<std::uint8_t> bytes) {
    bytes.push_back(0);
    return bytes;
}

std::vector<std::uint8_t> WrongMagic(std::vector<std::uint8_t> bytes) {
    // Byte 7 is the last magic character, so this yields "ZNTKSIM2" with a correct length.
    bytes[7] = '2';
    return bytes;
}

TEST(SimulationFile, HoldsTheMagicThenTheMemory) {
    auto memory = FactoryMemory();
    // Non-factory values, one at the last byte of a block, make the round trip compare more than
    // factory defaults.
    memory.diyBlocks[4][511] = 0x99;
    memory.firmwareMinor = 40;
    const auto bytes = EncodeSimulationFile(memory);
    // Exactly magic plus memory: there is no length field or padding.
    ASSERT_EQ(bytes.size(), 8 + sizeof(FirmwareMemory));
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "ZNTKSIM1");
    EXPECT_EQ(DecodeSimulationFile(bytes), memory);

    // The empty vector checks that decoding copes with no magic at all.
    for (const auto& damaged :
         {Truncated(bytes), Extended(bytes), WrongMagic(bytes), std::vector<std::uint8_t>{}}) {
        EXPECT_FALSE(DecodeSimulationFile(damaged)) << damaged.size() << " bytes";
    }
}

TEST(SimulationFile, IsCreatedThenKeepsWritesAcrossRuns) {
    testing::TempFolder folder;
    const auto file = folder / "keyboard.sim";
    {
        SimulatedKeyboard keyboard;
        ASSERT_EQ(keyboard.OpenFile(file), OpenResult::Created);
        EXPECT_EQ(testing::ReadAll(file), EncodeSimulationFile(FactoryMemory()));

        testing::RecordingPacer pacer;
        ReportProtocol protocol(keyboard, pacer);
        ConfigImage image;
        image.responseTime = 8;
        image.macroBlocks[12].fill(0x21);
        ASSERT_EQ(protocol.WriteResponseTime(image), TransferStatus::Ok);
        ASSERT_EQ(protocol.WriteMacroBlock(image, 12), TransferStatus::Ok);
    }
    SimulatedKeyboard reopened;
    ASSERT_EQ(reopened.OpenFile(file), OpenResult::Opened);
    const auto memory = reopened.Memory();
    EXPECT_EQ(memory.responseTime, 8);
    EXPECT_TRUE(std::all_of(memory.macroBlocks[12].begin(), memory.macroBlocks[12].end(),
                            [](std::uint8_t byte) { return byte == 0x21; }));
    // An unwritten field keeps its factory value, so only the two writes changed memory.
    EXPECT_EQ(memory.reportRate, FactoryMemory().reportRate);
}

TEST(SimulationFile, DamagedFileIsLeftAloneAndTheKeyboardRefusesWork) {
    testing::TempFolder folder;
    const auto good = EncodeSimulationFile(FactoryMemory());
    for (const auto& content : {Truncated(good), Extended(good), WrongMagic(good)}) {
        SCOPED_TRACE(content.size());
        const auto file = folder / "damaged.sim";
        testing::WriteAll(file, content);

        SimulatedKeyboard keyboard;
        EXPECT_EQ(keyboard.OpenFile(file), OpenResult::Damaged);
        EXPECT_EQ(keyboard.SetFeature(BuildFeatureReport(CMD_REPORT_RATE, {{2, 2}})),
                  TransferStatus::Failed);
        // Neither Replug nor FactoryReset brings a damaged keyboard back to work.
        keyboard.Replug();
        keyboard.FactoryReset();
        EXPECT_EQ(keyboard.SetFeature(BuildFeatureReport(CMD_REPORT_RATE, {{2, 2}})),
                  TransferStatus::Failed);
        // The file stays byte for byte as written, even after FactoryReset.
        EXPECT_EQ(testing::ReadAll(file), content);
    }
}

TEST(SimulationFile, PathsThatCannotHoldAFileAreReported) {
    testing::TempFolder folder;
    SimulatedKeyboard keyboard;
    EXPECT_EQ(keyboard.OpenFile(folder.path()), OpenResult::Unreadable);
    EXPECT_EQ(keyboard.OpenFile(folder / "missing" / "keyboard.sim"), OpenResult::Unwritable);
    // The missing parent folder must not be created as a side effect.
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
}

}  // namespace
}  // namespace zentrik::sim

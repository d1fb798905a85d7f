/*
 * Tests how a configuration image is compared with a snapshot to find the units that changed, and
 * the Win Lock bookkeeping in the key-enable mask. FindChanges yields a ChangeSet with one flag
 * per unit, plus bitsets for the macro and DIY blocks. ApplyWinLockFixUp writes the lock into the
 * mask, and StoreReceivedEnableMask reads it back from a received mask.
 */
#include "keyboard/ConfigImage.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/Bytes.h"

namespace zentrik {
namespace {

// A fully set enable mask, so a bit cleared by the Win Lock fix-up shows as a change.
ConfigImage AllEnabled() {
    ConfigImage image;
    image.keyEnableMask.fill(0xFF);
    return image;
}

// Bytes at these offsets are changed through BytesOf and the lock is set, yet no unit may report a
// change.
TEST(ChangeUnits, ReservedBytesAndWinLockAreNeverCompared) {
    const ConfigImage snapshot = AllEnabled();
    ConfigImage image = snapshot;
    auto bytes = BytesOf(image);
    for (std::size_t offset : {0u, 10u, 12u, 791u, 7448u, 7495u, 7497u, 10059u}) {
        bytes[offset] ^= 0x5A;
    }
    image.winLock = 1;
    EXPECT_FALSE(FindChanges(image, snapshot).Any());
}

// Each edit changes its own unit and no other.
TEST(ChangeUnits, EachFieldBelongsToExactlyOneUnit) {
    struct Case {
        std::string name;
        std::function<void(ConfigImage&)> edit;
        std::function<bool(const ChangeSet&)> unit;
    };
    // The last key-map entry and the last byte of macro 31 test the edges of their units. The
    // block cases also require that only the one block bit is set.
    const std::vector<Case> cases = {
        {"speed", [](ConfigImage& i) { i.lightSpeed = 3; }, [](auto& c) { return c.lightMode; }},
        {"brightness", [](ConfigImage& i) { i.lightBrightness = 9; },
         [](auto& c) { return c.lightMode; }},
        {"direction", [](ConfigImage& i) { i.lightDirection = 2; },
         [](auto& c) { return c.lightMode; }},
        {"colour select", [](ConfigImage& i) { i.lightColourSelect = 3; },
         [](auto& c) { return c.lightMode; }},
        {"effect", [](ConfigImage& i) { i.lightEffect = 52; }, [](auto& c) { return c.lightMode; }},
        {"colour slot 6 blue", [](ConfigImage& i) { i.lightColours[6][2] = 1; },
         [](auto& c) { return c.colours; }},
        {"game mode", [](ConfigImage& i) { i.gameMode = 1; }, [](auto& c) { return c.gameMode; }},
        {"report rate", [](ConfigImage& i) { i.reportRate = 3; },
         [](auto& c) { return c.reportRate; }},
        {"response time", [](ConfigImage& i) { i.responseTime = 2; },
         [](auto& c) { return c.responseTime; }},
        {"last spare key-map byte", [](ConfigImage& i) { i.keyMap[127].code3 = 1; },
         [](auto& c) { return c.keyMap; }},
        {"enable mask byte 17", [](ConfigImage& i) { i.keyEnableMask[17] = 0; },
         [](auto& c) { return c.keyEnable; }},
        {"macro 31 last byte", [](ConfigImage& i) { i.macroBlocks[31][191] = 7; },
         [](auto& c) { return c.macroBlocks.count() == 1 && c.macroBlocks[31]; }},
        {"DIY 2 first byte", [](ConfigImage& i) { i.diyBlocks[2][0] = 7; },
         [](auto& c) { return c.diyBlocks.count() == 1 && c.diyBlocks[2]; }},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const ConfigImage snapshot = AllEnabled();
        ConfigImage image = snapshot;
        test.edit(image);
        const auto changes = FindChanges(image, snapshot);
        EXPECT_TRUE(test.unit(changes));
        // Exactly one unit: count them all.
        const int count = changes.colours + changes.gameMode + changes.reportRate +
                          changes.responseTime + changes.keyMap + changes.keyEnable +
                          static_cast<int>(changes.macroBlocks.count()) +
                          static_cast<int>(changes.diyBlocks.count()) + changes.lightMode;
        EXPECT_EQ(count, 1);
        // A light-mode edit alone must leave AnySettings false, and every other unit must set it.
        EXPECT_EQ(changes.AnySettings(), !changes.lightMode);
    }
}

// With the lock on, the fix-up clears the 0x02 bit of mask byte 0 (0xFF to 0xFD), which counts as
// a settings change. With the lock off, the mask returns to the snapshot's.
TEST(WinLock, FixUpDisablesLeftWinOnlyWhileLocked) {
    ConfigImage snapshot = AllEnabled();
    ConfigImage image = snapshot;
    image.winLock = 1;
    ApplyWinLockFixUp(image);
    EXPECT_EQ(image.keyEnableMask[0], 0xFD);
    const auto changes = FindChanges(image, snapshot);
    EXPECT_TRUE(changes.keyEnable);
    EXPECT_TRUE(changes.AnySettings());

    image.winLock = 0;
    ApplyWinLockFixUp(image);
    EXPECT_EQ(image.keyEnableMask, snapshot.keyEnableMask);
}

// Win Lock is read from the lowest bit of byte 1 alone, clear meaning locked, whatever byte 0
// holds. The 7 set beforehand must be overwritten, and the mask is stored as received.
TEST(WinLock, ReceivedMaskDecidesByBitEightAlone) {
    struct Case {
        std::uint8_t byte0, byte1, winLock;
    };
    for (const auto& test :
         {Case{0xFF, 0xFF, 0}, Case{0xFF, 0xFE, 1}, Case{0xFD, 0xFE, 1}, Case{0xFD, 0xFF, 0}}) {
        ConfigImage image;
        image.winLock = 7;
        std::array<std::uint8_t, KeyEnableMaskSize> mask{};
        mask.fill(0xFF);
        mask[0] = test.byte0;
        mask[1] = test.byte1;
        StoreReceivedEnableMask(image, mask);
        EXPECT_EQ(image.winLock, test.winLock) << int(test.byte0) << " " << int(test.byte1);
        EXPECT_EQ(image.keyEnableMask, mask);
    }
}

}  // namespace
}  // namespace zentrik

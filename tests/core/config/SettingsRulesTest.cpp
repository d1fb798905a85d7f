/*
 * Checks the effect table and the rules that keep a configuration image consistent when an effect
 * is picked or the game-mode and Win Lock switches are flipped. Effects are looked up by code and
 * name, and the colour selections 1 to 8 that each effect allows are listed. SelectEffect must
 * move an unsuitable selection and leave every other field alone. SetGameMode and SetWinLock are
 * driven through every switch state, and whole images are compared, so a change to any other field
 * fails the test.
 */
#include "config/SettingsRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zentrik {
namespace {

// Effect codes used by the cases. Unlisted is a code with no table entry.
constexpr std::uint8_t Wave = 3, Spectrum = 8, Raindrop = 10, Breathing = 2, Radar = 13;
constexpr std::uint8_t Diy1 = 51, Diy5 = 55, Unlisted = 7;

// FindEffect must return the address of that very entry, which also rules out two entries sharing
// a code. The narrow EffectName, widened byte by byte, must equal the English name, so every
// English name is ASCII.
TEST(EffectTable, EveryEntryIsFoundByItsCodeAndNamedInAscii) {
    for (const EffectEntry& entry : EffectTable) {
        EXPECT_EQ(FindEffect(entry.code), &entry) << int(entry.code);
        const std::string_view name = EffectName(entry.code);
        EXPECT_EQ(std::u16string(name.begin(), name.end()), entry.english) << int(entry.code);
    }
    EXPECT_EQ(EffectName(StaticEffect), "Static");
    EXPECT_EQ(EffectName(Raindrop), "Raindrop");
    EXPECT_EQ(EffectName(Diy5), "DIY5");
    EXPECT_EQ(FindEffect(Spectrum)->chinese, u"霓虹");
    for (const int code : {0, 7, 9, 14, 15, 16, 50, 56, 255}) {
        EXPECT_EQ(FindEffect(static_cast<std::uint8_t>(code)), nullptr) << code;
        EXPECT_EQ(EffectName(static_cast<std::uint8_t>(code)), "unknown") << code;
    }
}

// Static allows every selection but 8, and the multicolour-only effects allow only 8. Any other
// code, listed or not, allows all eight. IsMulticolourOnly must agree with the only-8 case.
TEST(ColourSelect, SuitsTheEffect) {
    struct Case {
        std::uint8_t effect;
        std::vector<int> allowed;  // of the selections 1..8
    };
    const std::vector<Case> cases = {
        {StaticEffect, {1, 2, 3, 4, 5, 6, 7}},
        {Wave, {8}},
        {Spectrum, {8}},
        {Raindrop, {8}},
        {Breathing, {1, 2, 3, 4, 5, 6, 7, 8}},
        {Radar, {1, 2, 3, 4, 5, 6, 7, 8}},
        {Diy1, {1, 2, 3, 4, 5, 6, 7, 8}},
        {Unlisted, {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const auto& c : cases) {
        std::vector<int> allowed;
        for (int select = 1; select <= 8; ++select) {
            if (ColourSelectAllowed(c.effect, static_cast<std::uint8_t>(select))) {
                allowed.push_back(select);
            }
        }
        EXPECT_EQ(allowed, c.allowed) << "effect " << int(c.effect);
        EXPECT_EQ(IsMulticolourOnly(c.effect), c.allowed == std::vector<int>{8})
            << "effect " << int(c.effect);
    }
}

// SelectEffect moves the selection only when the new effect forbids it. Under Static, 8 becomes 1;
// under a multicolour-only effect, any selection becomes 8; an allowed one, such as 4 under
// Static, is kept. Whole images are compared, so the direction and the other fields must stay as
// they were.
TEST(SelectEffect, KeepsTheColourSelectionValidAndTheDirection) {
    struct Case {
        std::uint8_t select;  // before
        std::uint8_t effect;  // chosen
        std::uint8_t expectedSelect;
    };
    const std::vector<Case> cases = {
        {8, StaticEffect, 1}, {4, StaticEffect, 4}, {2, Wave, 8},
        {3, Spectrum, 8},     {1, Raindrop, 8},     {8, Breathing, 8},
        {5, Breathing, 5},    {8, Diy1, 8},         {6, Diy5, 6},
    };
    for (const auto& c : cases) {
        ConfigImage image;
        image.lightEffect = Radar;
        image.lightColourSelect = c.select;
        image.lightDirection = 2;
        ConfigImage expected = image;
        expected.lightEffect = c.effect;
        expected.lightColourSelect = c.expectedSelect;
        SelectEffect(image, c.effect);
        EXPECT_TRUE(image == expected)
            << "select " << int(c.select) << " then effect " << int(c.effect) << " gives "
            << int(image.lightColourSelect);
    }
}

struct Switches {
    std::uint8_t gameMode;
    std::uint8_t winLock;
};

// Turning game mode on from off also locks the key, but when it is already on, the lock stays as
// it was. Turning game mode off clears both. Locking without game mode is refused with
// NeedsGameMode and changes nothing, while unlocking always succeeds.
TEST(GameModeAndWinLock, GameModeCarriesTheLockAndTheLockNeedsGameMode) {
    enum class Click { GameOn, GameOff, LockOn, LockOff };
    struct Case {
        Switches before;
        Click click;
        Switches after;
        // Expected from SetWinLock in every lock case except one, including an unlock of an
        // already unlocked key.
        WinLockChange lockResult = WinLockChange::Taken;  // for the lock's clicks
    };
    const std::vector<Case> cases = {
        {{0, 0}, Click::GameOn, {1, 1}},
        // Already on: an unlocked key stays unlocked.
        {{1, 0}, Click::GameOn, {1, 0}},
        {{1, 1}, Click::GameOn, {1, 1}},
        {{1, 1}, Click::GameOff, {0, 0}},
        {{1, 0}, Click::GameOff, {0, 0}},
        {{0, 1}, Click::GameOff, {0, 0}},
        {{1, 0}, Click::LockOn, {1, 1}},
        {{1, 1}, Click::LockOn, {1, 1}},
        {{0, 0}, Click::LockOn, {0, 0}, WinLockChange::NeedsGameMode},
        {{1, 1}, Click::LockOff, {1, 0}},
        {{0, 1}, Click::LockOff, {0, 0}},
        {{0, 0}, Click::LockOff, {0, 0}},
    };
    for (const auto& c : cases) {
        ConfigImage image;
        image.gameMode = c.before.gameMode;
        image.winLock = c.before.winLock;
        image.keyEnableMask.fill(0xFF);
        ConfigImage expected = image;
        expected.gameMode = c.after.gameMode;
        expected.winLock = c.after.winLock;
        switch (c.click) {
            case Click::GameOn:
            case Click::GameOff:
                SetGameMode(image, c.click == Click::GameOn);
                break;
            case Click::LockOn:
            case Click::LockOff:
                EXPECT_EQ(SetWinLock(image, c.click == Click::LockOn), c.lockResult);
                break;
        }
        // The mask only follows the lock when the changes are written.
        EXPECT_TRUE(image == expected)
            << "case " << &c - cases.data() << " gives game mode " << int(image.gameMode)
            << ", Win Lock " << int(image.winLock);
    }
}

}  // namespace
}  // namespace zentrik

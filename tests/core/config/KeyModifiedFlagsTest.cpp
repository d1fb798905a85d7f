/*
 * Checks RecomputeKeyModifiedFlags, which sets a flag for each layout key that differs from the
 * factory in its key-map entry, its enable bit or its key record. Each case starts from a fresh
 * FactoryState and changes one key through a small helper. It then expects exactly that key's flag
 * to be set, or no flag at all.
 */
#include <gtest/gtest.h>

#include <functional>

#include "config/KeyRecord.h"
#include "keyboard/ConfigImage.h"
#include "keyboard/KeyLayout.h"

namespace {

using zentrik::ConfigImage;
using zentrik::KeyModifiedFlags;
using zentrik::KeyRecord;
using zentrik::KeyRecordTable;

constexpr int KeyA = 63;  // vk 0x41, factory code 0x04

// A keyboard and record table straight from the factory.
struct FactoryState {
    // The factory key map, every enable bit on and reset records make every key factory-fresh.
    FactoryState() {
        image.keyMap = zentrik::FactoryKeyMapRowMajor();
        image.keyEnableMask.fill(0xFF);
        zentrik::ResetKeyRecords(records);
    }

    KeyModifiedFlags Recompute() const {
        KeyModifiedFlags flags{};
        zentrik::RecomputeKeyModifiedFlags(image, records, flags);
        return flags;
    }

    ConfigImage image;
    KeyRecordTable records;
};

TEST(RecomputeKeyModifiedFlags, FactoryStateHasNoModifiedKeyAndSparesStayUntouched) {
    FactoryState state;
    KeyModifiedFlags flags;
    // Prefilling with 7 shows which slots the call writes: only the first KeyCount become 0, and
    // the spare slots keep 7.
    flags.fill(7);
    zentrik::RecomputeKeyModifiedFlags(state.image, state.records, flags);
    for (std::size_t i = 0; i < flags.size(); ++i) {
        EXPECT_EQ(flags[i], i < zentrik::KeyCount ? 0 : 7) << "flag " << i;
    }
}

struct ChangeCase {
    const char* what;
    int key;
    std::function<void(FactoryState&, int key)> change;
    bool modified;
};

zentrik::KeyMapEntry& EntryOf(FactoryState& state, int key) {
    return zentrik::KeyMapEntryOf(state.image, key);
}

KeyRecord& RecordOf(FactoryState& state, int key) {
    return state.records[static_cast<std::size_t>(key)];
}

void Disable(FactoryState& state, int key) {
    zentrik::SetEnableBit(state.image, zentrik::KeyLayout[key].enableBit, false);
}

TEST(RecomputeKeyModifiedFlags, FlagsExactlyTheKeyThatDiffersFromTheFactory) {
    const ChangeCase cases[] = {
        {"macro entry whose number equals the factory code", KeyA,
         [](FactoryState& s, int k) {
             // code2 keeps the factory code, yet the rest of the entry differs and the key is
             // flagged; compare the case where only code1 differs, which is not flagged.
             EntryOf(s, k) = {4, 1, 0x04, 0};
         },
         true},
        {"different code", KeyA, [](FactoryState& s, int k) { EntryOf(s, k).code2 = 0x05; }, true},
        {"only the first code of the entry differs", KeyA,
         [](FactoryState& s, int k) { EntryOf(s, k).code1 = 0xE1; }, false},
        {"record kind set", KeyA, [](FactoryState& s, int k) { RecordOf(s, k).assignKind = 3; },
         true},
        {"record pending an advanced choice", KeyA,
         [](FactoryState& s, int k) { RecordOf(s, k).assignKind = 255; }, true},
        {"one captured code other than the key's own", KeyA,
         [](FactoryState& s, int k) {
             RecordOf(s, k).keyCount = 1;
             RecordOf(s, k).keyList[0] = 0x42;
         },
         true},
        {"one captured code, the key's own", KeyA,
         [](FactoryState& s, int k) {
             RecordOf(s, k).keyCount = 1;
             // A single captured code equal to the key's own vk, 0x41 for KeyA, counts as
             // unchanged.
             RecordOf(s, k).keyList[0] = 0x41;
         },
         false},
        {"two captured codes with a factory entry", KeyA,
         [](FactoryState& s, int k) {
             RecordOf(s, k).keyCount = 2;
             RecordOf(s, k).keyList[0] = 0x42;
         },
         false},
        {"disabled with the factory assignment", KeyA, Disable, true},
        {"disabled media key", 18, Disable, true},
        {"disabled Win", zentrik::WinKeyIndex, Disable, true},
        {"Fn with a macro, a record and no enable bit", zentrik::FnKeyIndex,
         [](FactoryState& s, int k) {
             // Fn stays unflagged even with a macro entry, an assigned kind and its enable bit
             // cleared.
             EntryOf(s, k) = {4, 1, 0x09, 0};
             RecordOf(s, k).assignKind = 2;
             Disable(s, k);
         },
         false},
    };
    for (const ChangeCase& c : cases) {
        FactoryState state;
        c.change(state, c.key);
        // Every other slot, spares included, is expected to be zero.
        KeyModifiedFlags expected{};
        expected[static_cast<std::size_t>(c.key)] = c.modified ? 1 : 0;
        EXPECT_EQ(state.Recompute(), expected) << c.what;
    }
}

}  // namespace

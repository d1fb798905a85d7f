/*
 * Checks the factory key map against the key layout and the virtual-key name table. FactoryKeyMap
 * holds a four-byte entry per key at the key's matrixOffset. FactoryCodeOf reads the code byte of
 * that entry, and FactoryKeyMapRowMajor regroups the same entries by each key's KeyMapIndex.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "keyboard/ConfigImage.h"
#include "keyboard/KeyLayout.h"
#include "keyboard/VkNameTable.h"

namespace {

using zentrik::FactoryCodeOf;
using zentrik::FactoryKeyMap;
using zentrik::KeyCount;
using zentrik::KeyLayout;
using zentrik::KeyMapEntry;

// Reads the four bytes at the key's matrix offset, in stored order, as one entry.
KeyMapEntry ColumnMajorEntry(int keyIndex) {
    const std::size_t offset = KeyLayout[keyIndex].matrixOffset;
    return {FactoryKeyMap[offset], FactoryKeyMap[offset + 1], FactoryKeyMap[offset + 2],
            FactoryKeyMap[offset + 3]};
}

// Each key's entry is 0, 0, the HID usage of its virtual key, 0, except for the listed keys.
// FactoryCodeOf must equal the third byte and be non-zero for every key but Fn.
TEST(FactoryKeyMap, KeysSendTheUsageOfTheirCodeWithFewExceptions) {
    struct Special {
        int key;
        KeyMapEntry entry;
    };
    const Special specials[] = {
        {16, {0, 0, 0x64, 0}},     // extra key left of Z
        {17, {3, 0, 0x83, 0x01}},  // media select, consumer usage 0x0183
        {18, {3, 0, 0xCD, 0x00}},  // play/pause
        {19, {3, 0, 0xE9, 0x00}},  // volume up
        {74, {0, 0, 0x31, 0}},     // home-row key left of Enter
        {100, {2, 0, 0, 0}},       // Fn
    };
    for (int i = 0; i < KeyCount; ++i) {
        const auto special = std::find_if(std::begin(specials), std::end(specials),
                                          [i](const Special& s) { return s.key == i; });
        const KeyMapEntry expected =
            special != std::end(specials)
                ? special->entry
                : KeyMapEntry{0, 0, zentrik::VkNames()[KeyLayout[i].vk].hidUsage, 0};
        EXPECT_EQ(ColumnMajorEntry(i), expected) << "key " << i;
        EXPECT_EQ(FactoryCodeOf(i), expected.code2) << "key " << i;
        if (i != zentrik::FnKeyIndex) {
            EXPECT_NE(FactoryCodeOf(i), 0) << "key " << i;
        }
    }
    EXPECT_EQ(FactoryCodeOf(0), 0x29);   // Esc
    EXPECT_EQ(FactoryCodeOf(98), 0x2C);  // Space
}

// Marks the four bytes each key owns. Every byte that no key owns must be zero.
TEST(FactoryKeyMap, PositionsWithoutAKeyAreZero) {
    std::array<bool, zentrik::KeyMapSize> owned{};
    for (const auto& key : KeyLayout) {
        std::fill_n(owned.begin() + key.matrixOffset, 4, true);
    }
    for (std::size_t offset = 0; offset < FactoryKeyMap.size(); ++offset) {
        if (!owned[offset]) {
            EXPECT_EQ(FactoryKeyMap[offset], 0) << "offset " << offset;
        }
    }
}

// Each key's entry must sit unchanged at its KeyMapIndex. The count of non-zero entries must equal
// KeyCount, which also means no two keys share an index.
TEST(FactoryKeyMap, RowMajorBlockIsWhatAFactoryNewKeyboardReports) {
    const auto rowMajor = zentrik::FactoryKeyMapRowMajor();
    EXPECT_EQ(rowMajor[105], (KeyMapEntry{0, 0, 0x29, 0}));  // Esc, byte offset 420
    EXPECT_EQ(rowMajor[5], (KeyMapEntry{0, 0, 0x2C, 0}));    // Space, byte offset 20
    EXPECT_EQ(rowMajor[106], (KeyMapEntry{0, 0, 0x64, 0}));  // key 16, wired to the top row
    EXPECT_EQ(rowMajor[126], KeyMapEntry{});                 // the spare bytes
    EXPECT_EQ(rowMajor[127], KeyMapEntry{});
    for (int i = 0; i < KeyCount; ++i) {
        EXPECT_EQ(rowMajor[KeyLayout[i].KeyMapIndex()], ColumnMajorEntry(i)) << "key " << i;
    }
    // Every key has a non-zero entry (Fn's is type 2), and nothing else has one.
    EXPECT_EQ(std::count_if(rowMajor.begin(), rowMajor.end(),
                            [](const KeyMapEntry& entry) { return entry != KeyMapEntry{}; }),
              KeyCount);
}

}  // namespace

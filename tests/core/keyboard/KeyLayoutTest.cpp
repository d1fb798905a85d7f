/*
 * Checks the static keyboard layout table against the rules other code depends on. It covers
 * hit-testing of window points against key rectangles, the geometry of the keys drawn on the
 * picture, the uniqueness of each key's matrix position and enable bit, the arithmetic behind
 * key-map indices, and the rule that key codes have HID usages and repeat only for Fn. Every test
 * only reads the shared KeyLayout array and the VkNames table, so the tests can run in any order.
 */
#include "keyboard/KeyLayout.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "keyboard/VkNameTable.h"

namespace {

using zentrik::FindKeyAt;
using zentrik::KeyCount;
using zentrik::KeyLayout;
using zentrik::KeyLayoutEntry;

// FindKeyAt takes window coordinates, but the cases give points relative to the keyboard picture.
// Adding this origin converts one to the other, so the picture point (71, 17) is passed in as
// (378, 228).
constexpr int OriginX = 307;
constexpr int OriginY = 211;

// One hit-test probe: a point in picture coordinates, the DIY-mode switch, and the key index
// expected, or nullopt when no key should be found.
struct HitCase {
    const char* what;
    int pictureX;  // the test adds the keyboard origin
    int pictureY;
    bool diyMode;
    std::optional<int> expected;
};

// The cases fix three rules. Bounds are inclusive on all four sides: F1 spans x 71..96 and y
// 17..43, so x 97 or y 44 misses. Where boxes overlap, the earlier table entry wins: Enter (54) is
// listed before key 74. Win (96) and Fn (100) are hit only in DIY mode.
TEST(FindKeyAt, FindsKeysByInclusiveBoundsInTableOrder) {
    const HitCase cases[] = {
        {"picture origin: the media keys have no rectangle", 0, 0, false, std::nullopt},
        {"picture origin in DIY mode", 0, 0, true, std::nullopt},
        {"F1 top-left corner", 71, 17, false, 1},
        {"F1 right edge", 96, 30, false, 1},
        {"F1 bottom edge", 83, 43, false, 1},
        {"gap between F1 and F2", 97, 30, false, std::nullopt},
        {"gap below F1", 83, 44, false, std::nullopt},
        {"Enter's box overlaps key 74: Enter comes first", 382, 120, false, 54},
        {"key 74 beside the overlap", 370, 120, false, 74},
        {"Enter's lower part", 415, 130, false, 54},
        {"Win in key-map mode", 56, 163, false, std::nullopt},
        {"Win in DIY mode", 56, 163, true, 96},
        {"Fn in key-map mode", 353, 189, false, std::nullopt},
        {"Fn in DIY mode", 353, 189, true, 100},
        {"App beside Fn", 355, 189, false, 101},
        {"keypad Enter bottom-right corner", 629, 189, false, 94},
        {"right of the last column", 630, 189, true, std::nullopt},
        {"extra key between Shift and Z", 49, 135, false, 16},
    };
    for (const HitCase& c : cases) {
        EXPECT_EQ(FindKeyAt(c.pictureX + OriginX, c.pictureY + OriginY, c.diyMode), c.expected)
            << c.what;
    }
    // The raw point (0, 0) lies above and left of the picture origin, so it confirms that points
    // outside the picture give no key even in DIY mode.
    EXPECT_EQ(FindKeyAt(0, 0, true), std::nullopt) << "window corner, left of the picture";
}

// Intersection test with inclusive edges, the same rule the hit test uses, so two boxes that share
// only a border pixel still count as overlapping.
bool Overlap(const KeyLayoutEntry& a, const KeyLayoutEntry& b) {
    return a.keyRect.left <= b.keyRect.right && b.keyRect.left <= a.keyRect.right &&
           a.keyRect.top <= b.keyRect.bottom && b.keyRect.top <= a.keyRect.bottom;
}

TEST(KeyLayout, PictureKeysLieInsideThePictureAndOverlapOnlyAtEnter) {
    std::vector<std::pair<int, int>> overlaps;
    for (int i = 0; i < KeyCount; ++i) {
        const KeyLayoutEntry& key = KeyLayout[i];
        // Keys 17 to 19 are not drawn and carry no label, so they skip the geometry checks and are
        // also kept out of the overlap scan.
        if (i >= 17 && i <= 19) {
            EXPECT_FALSE(key.onPicture) << i;
            EXPECT_TRUE(key.label.empty()) << i;
            continue;
        }
        EXPECT_TRUE(key.onPicture) << i;
        EXPECT_FALSE(key.label.empty()) << i;
        const auto& r = key.keyRect;
        // The picture is 640 by 200. Each drawn rectangle must be non-empty and lie inside it, and
        // its label point must fall within the rectangle.
        EXPECT_TRUE(0 <= r.left && r.left < r.right && r.right < 640) << i;
        EXPECT_TRUE(0 <= r.top && r.top < r.bottom && r.bottom < 200) << i;
        EXPECT_TRUE(r.left <= key.labelPoint.x && key.labelPoint.x <= r.right) << i;
        EXPECT_TRUE(r.top <= key.labelPoint.y && key.labelPoint.y <= r.bottom) << i;
        // Each pair is checked once (j > i), and partners that are not on the picture are ignored.
        for (int j = i + 1; j < KeyCount; ++j) {
            if (KeyLayout[j].onPicture && Overlap(key, KeyLayout[j])) {
                overlaps.emplace_back(i, j);
            }
        }
    }
    // Exactly one overlapping pair is allowed, Enter with key 74. Adding an overlap or removing
    // this one fails the test.
    EXPECT_EQ(overlaps, (std::vector<std::pair<int, int>>{{54, 74}}));
}

// Both sets drop duplicates, so a size equal to KeyCount proves that every matrix position and
// every enable bit is distinct. Each enable bit must also fit inside the enable mask's bits.
TEST(KeyLayout, MatrixPositionsAndEnableBitsAreDistinct) {
    std::set<int> positions;
    std::set<int> enableBits;
    for (const KeyLayoutEntry& key : KeyLayout) {
        EXPECT_EQ(key.matrixOffset % 4, 0) << key.matrixOffset;
        EXPECT_LE(key.MatrixPosition(), 125);
        positions.insert(key.MatrixPosition());
        EXPECT_LT(key.enableBit, zentrik::KeyEnableMaskSize * 8);
        enableBits.insert(key.enableBit);
    }
    EXPECT_EQ(positions.size(), static_cast<std::size_t>(KeyCount));
    EXPECT_EQ(enableBits.size(), static_cast<std::size_t>(KeyCount));
}

TEST(KeyLayout, KeyMapIndexIsRowMajorWithBottomRowFirst) {
    // The key-map index is the byte offset divided by 4: 420 / 4 = 105. Row 5, column 0 landing on
    // 105 and row 0, column 5 landing on 5 means each row spans 21 entries.
    EXPECT_EQ(KeyLayout[0].KeyMapIndex(), 105);  // Esc: row 5, column 0, byte offset 420
    EXPECT_EQ(KeyLayout[98].KeyMapIndex(), 5);   // Space: row 0, column 5, byte offset 20
    EXPECT_EQ(KeyLayout[16].MatrixRow(), 5);     // drawn on the Shift row, wired to the top row
    EXPECT_EQ(KeyLayout[16].MatrixColumn(), 1);
}

// Every code must have a non-zero HID usage. Fn is the one key left out of the uniqueness set,
// because it shares its code with key 101, as the final line asserts.
TEST(KeyLayout, EveryKeyCodeHasAUsageAndOnlyFnRepeatsOne) {
    std::set<std::uint8_t> codes;
    for (int i = 0; i < KeyCount; ++i) {
        const std::uint8_t vk = KeyLayout[i].vk;
        EXPECT_NE(zentrik::VkNames()[vk].hidUsage, 0) << "key " << i;
        if (i != zentrik::FnKeyIndex) {
            EXPECT_TRUE(codes.insert(vk).second) << "key " << i;
        }
    }
    EXPECT_EQ(KeyLayout[zentrik::FnKeyIndex].vk, KeyLayout[101].vk);
}

}  // namespace

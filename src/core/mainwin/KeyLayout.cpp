/*
 * Holds the fixed table of keyboard keys and two lookups over it; a key's position in the table is
 * the key index used everywhere, including for the flag and record tables. Each entry gives the
 * key's virtual-key code, its label, whether it is drawn on the keyboard picture, its rectangle
 * and label point in picture coordinates, its matrix offset and its enable bit. Every matrix
 * offset in the table is a multiple of 4, matching the four bytes the lighting panel writes per
 * key. FindKeyAt hit-tests the picture rectangles in table order to turn a point into a key index.
 * RecomputeKeyModifiedFlags rebuilds one modified flag per key from the configuration image and
 * the key records.
 */
#include "mainwin/KeyLayout.h"

#include "keymap/KeyRecord.h"

namespace zentrik {

namespace {

// Builds an entry for a key that is drawn on the picture, so FindKeyAt can hit-test it through
// keyRect. The arguments are passed straight into the entry in their listed order.
constexpr KeyLayoutEntry Key(std::uint8_t vk, std::u16string_view label, PictureRect keyRect,
                             PicturePoint labelPoint, std::uint16_t matrixOffset,
                             std::uint16_t enableBit) {
    return {vk, label, true, keyRect, labelPoint, matrixOffset, enableBit};
}

// The media keys sit on the keyboard but not on its picture.
constexpr KeyLayoutEntry MediaKey(std::uint8_t vk, std::uint16_t matrixOffset,
                                  std::uint16_t enableBit) {
    // Media keys get onPicture false, an empty label and zero rectangles, so FindKeyAt skips them.
    // They keep a matrix offset and an enable bit, so the modified-flag check still covers them.
    return {vk, u"", false, {}, {}, matrixOffset, enableBit};
}

}  // namespace

// The comment on each row is its key index.
constexpr std::array<KeyLayoutEntry, KeyCount> KeyLayout{{
    Key(0x1B, u"Esc", {15, 17, 40, 43}, {27, 30}, 20, 120),          // 0
    Key(0x70, u"F1", {71, 17, 96, 43}, {83, 30}, 68, 122),           // 1
    Key(0x71, u"F2", {98, 17, 123, 43}, {110, 30}, 92, 123),         // 2
    Key(0x72, u"F3", {125, 17, 150, 43}, {137, 30}, 116, 124),       // 3
    Key(0x73, u"F4", {152, 17, 177, 43}, {164, 30}, 140, 125),       // 4
    Key(0x74, u"F5", {193, 17, 218, 43}, {205, 30}, 164, 126),       // 5
    Key(0x75, u"F6", {220, 17, 245, 43}, {232, 30}, 188, 127),       // 6
    Key(0x76, u"F7", {247, 17, 272, 43}, {259, 30}, 212, 128),       // 7
    Key(0x77, u"F8", {274, 17, 299, 43}, {286, 30}, 236, 129),       // 8
    Key(0x78, u"F9", {315, 17, 340, 43}, {327, 30}, 260, 130),       // 9
    Key(0x79, u"F10", {342, 17, 367, 43}, {354, 30}, 284, 131),      // 10
    Key(0x7A, u"F11", {369, 17, 394, 43}, {381, 30}, 308, 132),      // 11
    Key(0x7B, u"F12", {396, 17, 421, 43}, {408, 30}, 332, 133),      // 12
    Key(0x2C, u"Prnt", {432, 17, 457, 43}, {438, 30}, 356, 134),     // 13
    Key(0x91, u"Scrl", {459, 17, 484, 43}, {465, 30}, 380, 135),     // 14
    Key(0x13, u"Pause", {486, 17, 511, 43}, {493, 30}, 404, 136),    // 15
    Key(0xE2, u"|", {49, 135, 74, 161}, {63, 148}, 44, 137),         // 16
    MediaKey(0xB5, 452, 138),                                        // 17
    MediaKey(0xB3, 476, 139),                                        // 18
    MediaKey(0xAF, 500, 140),                                        // 19
    Key(0xC0, u"~", {15, 51, 40, 77}, {27, 64}, 16, 96),             // 20
    Key(0x31, u"1", {42, 51, 67, 77}, {55, 64}, 40, 97),             // 21
    Key(0x32, u"2", {69, 51, 94, 77}, {82, 64}, 64, 98),             // 22
    Key(0x33, u"3", {96, 51, 121, 77}, {109, 64}, 88, 99),           // 23
    Key(0x34, u"4", {123, 51, 148, 77}, {136, 64}, 112, 100),        // 24
    Key(0x35, u"5", {150, 51, 175, 77}, {163, 64}, 136, 101),        // 25
    Key(0x36, u"6", {177, 51, 202, 77}, {189, 64}, 160, 102),        // 26
    Key(0x37, u"7", {204, 51, 229, 77}, {216, 64}, 184, 103),        // 27
    Key(0x38, u"8", {231, 51, 256, 77}, {243, 64}, 208, 104),        // 28
    Key(0x39, u"9", {258, 51, 283, 77}, {271, 64}, 232, 105),        // 29
    Key(0x30, u"0", {285, 51, 310, 77}, {298, 64}, 256, 106),        // 30
    Key(0xBD, u"-", {313, 51, 338, 77}, {325, 64}, 280, 107),        // 31
    Key(0xBB, u"=", {341, 51, 366, 77}, {353, 64}, 304, 108),        // 32
    Key(0x08, u"Back", {369, 51, 421, 77}, {395, 64}, 328, 109),     // 33
    Key(0x2D, u"Ins", {432, 51, 457, 77}, {440, 64}, 352, 110),      // 34
    Key(0x24, u"Home", {459, 51, 484, 77}, {468, 64}, 376, 111),     // 35
    Key(0x21, u"PgUp", {486, 51, 511, 77}, {495, 64}, 400, 112),     // 36
    Key(0x90, u"Num", {523, 51, 548, 77}, {535, 64}, 424, 113),      // 37
    Key(0x6F, u"/", {550, 51, 575, 77}, {562, 64}, 448, 114),        // 38
    Key(0x6A, u"*", {577, 51, 602, 77}, {589, 64}, 472, 115),        // 39
    Key(0x6D, u"-", {604, 51, 629, 77}, {616, 64}, 496, 116),        // 40
    Key(0x09, u"Tab", {15, 79, 54, 105}, {34, 93}, 12, 72),          // 41
    Key(0x51, u"Q", {56, 79, 81, 105}, {68, 93}, 36, 73),            // 42
    Key(0x57, u"W", {83, 79, 108, 105}, {96, 93}, 60, 74),           // 43
    Key(0x45, u"E", {110, 79, 135, 105}, {122, 93}, 84, 75),         // 44
    Key(0x52, u"R", {137, 79, 162, 105}, {150, 93}, 108, 76),        // 45
    Key(0x54, u"T", {164, 79, 189, 105}, {177, 93}, 132, 77),        // 46
    Key(0x59, u"Y", {191, 79, 216, 105}, {204, 93}, 156, 78),        // 47
    Key(0x55, u"U", {218, 79, 243, 105}, {230, 93}, 180, 79),        // 48
    Key(0x49, u"I", {245, 79, 270, 105}, {257, 93}, 204, 80),        // 49
    Key(0x4F, u"O", {272, 79, 297, 105}, {284, 93}, 228, 81),        // 50
    Key(0x50, u"P", {299, 79, 324, 105}, {311, 93}, 252, 82),        // 51
    Key(0xDB, u"[", {326, 79, 351, 105}, {338, 93}, 276, 83),        // 52
    Key(0xDD, u"]", {353, 79, 378, 105}, {365, 93}, 300, 84),        // 53
    Key(0x0D, u"\\", {380, 79, 421, 133}, {399, 103}, 320, 85),      // 54
    Key(0x2E, u"Del", {432, 79, 457, 105}, {445, 93}, 348, 86),      // 55
    Key(0x23, u"End", {459, 79, 484, 105}, {468, 93}, 372, 87),      // 56
    Key(0x22, u"PgDn", {486, 79, 511, 105}, {495, 93}, 396, 88),     // 57
    Key(0x67, u"7", {523, 79, 548, 105}, {535, 93}, 420, 89),        // 58
    Key(0x68, u"8", {550, 79, 575, 105}, {563, 93}, 444, 90),        // 59
    Key(0x69, u"9", {577, 79, 602, 105}, {589, 93}, 468, 91),        // 60
    Key(0x6B, u"+", {604, 79, 629, 133}, {617, 106}, 488, 68),       // 61
    Key(0x14, u"Caps Lock", {15, 107, 61, 133}, {22, 118}, 8, 48),   // 62
    Key(0x41, u"A", {63, 107, 88, 133}, {75, 118}, 32, 49),          // 63
    Key(0x53, u"S", {90, 107, 115, 133}, {103, 118}, 56, 50),        // 64
    Key(0x44, u"D", {117, 107, 142, 133}, {129, 118}, 80, 51),       // 65
    Key(0x46, u"F", {144, 107, 169, 133}, {156, 118}, 104, 52),      // 66
    Key(0x47, u"G", {171, 107, 196, 133}, {184, 118}, 128, 53),      // 67
    Key(0x48, u"H", {198, 107, 223, 133}, {210, 118}, 152, 54),      // 68
    Key(0x4A, u"J", {225, 107, 250, 133}, {237, 118}, 176, 55),      // 69
    Key(0x4B, u"K", {252, 107, 277, 133}, {264, 118}, 200, 56),      // 70
    Key(0x4C, u"L", {279, 107, 304, 133}, {291, 118}, 224, 57),      // 71
    Key(0xBA, u";", {306, 107, 331, 133}, {318, 118}, 248, 58),      // 72
    Key(0xDE, u"'", {333, 107, 358, 133}, {345, 118}, 272, 59),      // 73
    Key(0xDC, u"Ent", {360, 107, 385, 133}, {375, 118}, 296, 61),    // 74
    Key(0x64, u"4", {523, 107, 548, 133}, {535, 118}, 416, 65),      // 75
    Key(0x65, u"5", {550, 107, 575, 133}, {563, 118}, 440, 66),      // 76
    Key(0x66, u"6", {577, 107, 602, 133}, {589, 118}, 464, 67),      // 77
    Key(0xA0, u"Shift", {15, 135, 47, 161}, {28, 148}, 4, 24),       // 78
    Key(0x5A, u"Z", {76, 135, 101, 161}, {89, 148}, 28, 25),         // 79
    Key(0x58, u"X", {103, 135, 128, 161}, {115, 148}, 52, 26),       // 80
    Key(0x43, u"C", {130, 135, 155, 161}, {142, 148}, 76, 27),       // 81
    Key(0x56, u"V", {157, 135, 182, 161}, {169, 148}, 100, 28),      // 82
    Key(0x42, u"B", {184, 135, 209, 161}, {196, 148}, 124, 29),      // 83
    Key(0x4E, u"N", {211, 135, 236, 161}, {223, 148}, 148, 30),      // 84
    Key(0x4D, u"M", {238, 135, 263, 161}, {250, 148}, 172, 31),      // 85
    Key(0xBC, u",", {265, 135, 290, 161}, {277, 148}, 196, 32),      // 86
    Key(0xBE, u".", {292, 135, 317, 161}, {304, 148}, 220, 33),      // 87
    Key(0xBF, u"/", {319, 135, 344, 161}, {332, 148}, 244, 34),      // 88
    Key(0xA1, u"Shift", {346, 135, 421, 161}, {382, 148}, 292, 36),  // 89
    Key(0x26, u"Up", {459, 135, 484, 161}, {471, 148}, 364, 39),     // 90
    Key(0x61, u"1", {523, 135, 548, 161}, {535, 148}, 412, 41),      // 91
    Key(0x62, u"2", {550, 135, 575, 161}, {563, 148}, 436, 42),      // 92
    Key(0x63, u"3", {577, 135, 602, 161}, {589, 148}, 460, 43),      // 93
    Key(0x6C, u"Ent", {604, 135, 629, 189}, {617, 160}, 480, 20),    // 94
    Key(0xA2, u"Ctrl", {15, 163, 54, 189}, {29, 176}, 0, 0),         // 95
    Key(0x5B, u"Win", {56, 163, 88, 189}, {72, 176}, 24, 1),         // 96
    Key(0xA4, u"Alt", {90, 163, 122, 189}, {106, 176}, 48, 2),       // 97
    Key(0x20, u"Space", {124, 163, 285, 189}, {204, 176}, 120, 5),   // 98
    Key(0xA5, u"Alt", {287, 163, 319, 189}, {298, 176}, 216, 9),     // 99
    Key(0x5D, u"Fn", {321, 163, 353, 189}, {336, 176}, 240, 10),     // 100
    Key(0x5D, u"App", {355, 163, 387, 189}, {371, 176}, 264, 11),    // 101
    Key(0xA3, u"Ctrl", {389, 163, 421, 189}, {400, 176}, 312, 13),   // 102
    Key(0x25, u"Left", {432, 163, 457, 189}, {444, 176}, 336, 14),   // 103
    Key(0x28, u"Down", {459, 163, 484, 189}, {467, 176}, 360, 15),   // 104
    Key(0x27, u"Right", {486, 163, 511, 189}, {493, 176}, 384, 16),  // 105
    Key(0x60, u"0", {523, 163, 575, 189}, {549, 176}, 408, 17),      // 106
    Key(0x6E, u".", {577, 163, 602, 189}, {589, 176}, 456, 19),      // 107
}};

// x and y are in window coordinates and are shifted by KeyboardOrigin into picture coordinates.
// Both edges of a rectangle count as inside, and the first matching entry in table order wins.
// Rectangles can overlap: key 54 spans x 380–421, y 79–133 and key 74 spans x 360–385, y 107–133.
// So picture point (382, 120) returns 54, because it comes first.
std::optional<int> FindKeyAt(int x, int y, bool diyMode) {
    const int pictureX = x - KeyboardOrigin.x;
    const int pictureY = y - KeyboardOrigin.y;
    for (int i = 0; i < KeyCount; ++i) {
        const KeyLayoutEntry& key = KeyLayout[static_cast<std::size_t>(i)];
        if (!key.onPicture) {
            continue;
        }
        const PictureRect& rect = key.keyRect;
        if (pictureX < rect.left || pictureX > rect.right || pictureY < rect.top ||
            pictureY > rect.bottom) {
            continue;
        }
        // Win and Fn cannot be reassigned, so only DIY painting may pick them.
        if (!diyMode && (i == WinKeyIndex || i == FnKeyIndex)) {
            // A hit on Win or Fn outside DIY mode returns no key at all rather than trying later
            // entries. A click there selects nothing.
            return std::nullopt;
        }
        return i;
    }
    return std::nullopt;
}

namespace {

// Checks five conditions in order and returns true on the first one that holds. These are: a
// cleared enable bit, a key-map entry of type MacroPlay, a second code that differs from the
// factory code, a nonzero assignKind, and a single captured key other than the key itself. For
// example, keyCount 1 with keyList[0] 0x41 and keyVk 0x41 falls through every check and counts as
// unmodified.
bool IsKeyModified(const ConfigImage& image, const KeyRecord& record, int keyIndex) {
    const KeyLayoutEntry& key = KeyLayout[static_cast<std::size_t>(keyIndex)];
    if (!IsEnableBitSet(image, key.enableBit)) {
        return true;
    }
    const KeyMapEntry& entry = KeyMapEntryOf(image, keyIndex);
    if (entry.entryType == static_cast<std::uint8_t>(EntryType::MacroPlay)) {
        return true;
    }
    if (entry.code2 != FactoryCodeOf(keyIndex)) {
        return true;
    }
    if (record.assignKind != 0) {
        return true;
    }
    // A single captured key other than the key itself.
    return record.keyCount == 1 && record.keyList[0] != record.keyVk;
}

}  // namespace

// Runs over every index including the media keys; flags and records are indexed exactly like
// KeyLayout. Fn is then forced to 0 whatever IsKeyModified returned, so it never shows as
// modified.
void RecomputeKeyModifiedFlags(const ConfigImage& image, const KeyRecordTable& records,
                               KeyModifiedFlags& flags) {
    for (int i = 0; i < KeyCount; ++i) {
        const auto index = static_cast<std::size_t>(i);
        flags[index] = IsKeyModified(image, records[index], i) ? 1 : 0;
    }
    flags[FnKeyIndex] = 0;
}

}  // namespace zentrik

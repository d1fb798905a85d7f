#pragma once
// The 108 physical keys of the keyboard picture: codes, labels, rectangles, matrix positions and
// enable bits, with the hit test and the factory key map that read them.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "keyboard/ConfigImage.h"

namespace zentrik {

inline constexpr int KeyCount = 108;
inline constexpr int KeyIndexCapacity = 255;  // key records and modified flags have this many
inline constexpr std::uint8_t NoKey = 0xFF;   // "no key" where a key index is stored in a byte

// Keys with particular treatment.
inline constexpr int EnterKeyIndex = 54;  // tall L-shaped Enter, drawn in two parts
inline constexpr int WinKeyIndex = 96;    // never reassigned, never drawn as modified
inline constexpr int FnKeyIndex = 100;    // never reassigned, never drawn as modified

struct PictureRect {
    int left, top, right, bottom;  // inclusive on all four sides
};

struct PicturePoint {
    int x, y;
};

struct KeyLayoutEntry {
    std::uint8_t vk;             // Windows virtual-key code
    std::u16string_view label;   // drawn on the key in DIY mode
    bool onPicture;              // false for the three media keys 17..19
    PictureRect keyRect;         // picture coordinates
    PicturePoint labelPoint;     // picture coordinates
    std::uint16_t matrixOffset;  // (column * 6 + row) * 4, row 0 = bottom row
    std::uint16_t enableBit;     // bit in keyEnableMask

    int MatrixPosition() const { return matrixOffset / 4; }
    int MatrixRow() const { return MatrixPosition() % 6; }
    int MatrixColumn() const { return MatrixPosition() / 6; }
    // Index of the key's entry in ConfigImage::keyMap (row-major, 21 entries a row).
    int KeyMapIndex() const { return MatrixRow() * 21 + MatrixColumn(); }
};

extern const std::array<KeyLayoutEntry, KeyCount> KeyLayout;

// Window client coordinates of picture coordinate (0, 0).
inline constexpr PicturePoint KeyboardOrigin{307, 211};

// The key under window point (x, y), first match in table order. In key-map mode (diyMode false)
// Win and Fn are never reported.
std::optional<int> FindKeyAt(int x, int y, bool diyMode);

// The keyboard's factory key-map block, column-major: the entry of key i is at byte offset
// KeyLayout[i].matrixOffset.
extern const std::array<std::uint8_t, KeyMapSize> FactoryKeyMap;

// The key's whole factory entry: what restoring the key writes back.
KeyMapEntry FactoryEntryOf(int keyIndex);

// The key's entry in the image's key map.
KeyMapEntry& KeyMapEntryOf(ConfigImage& image, int keyIndex);
const KeyMapEntry& KeyMapEntryOf(const ConfigImage& image, int keyIndex);

// Byte 2 of the key's FactoryKeyMap entry.
std::uint8_t FactoryCodeOf(int keyIndex);

// FactoryKeyMap rearranged into the keyboard's row-major key-map block, as a factory-new keyboard
// reports it.
std::array<KeyMapEntry, KeyMapSize / 4> FactoryKeyMapRowMajor();

}  // namespace zentrik

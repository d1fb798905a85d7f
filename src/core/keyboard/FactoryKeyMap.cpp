#include "keyboard/KeyLayout.h"

#include <cstddef>

#include "keyboard/VkNameTable.h"

namespace zentrik {

namespace {

struct FactoryException {
    int keyIndex;
    KeyMapEntry entry;
};

// Keys whose factory entry is not the plain usage of their Windows code.
constexpr FactoryException FactoryExceptions[] = {
    // The extra key between the left Shift and Z sends the non-US backslash usage.
    {16, {static_cast<std::uint8_t>(EntryType::Keys), 0, 0x64, 0}},
    // The key left of Enter on the home row sends the US backslash usage, not the non-US one of
    // its Windows code.
    {74, {static_cast<std::uint8_t>(EntryType::Keys), 0, 0x31, 0}},
    // The media keys send consumer usages, low byte first.
    {17, {static_cast<std::uint8_t>(EntryType::Consumer), 0, 0x83, 0x01}},
    {18, {static_cast<std::uint8_t>(EntryType::Consumer), 0, 0xCD, 0x00}},
    {19, {static_cast<std::uint8_t>(EntryType::Consumer), 0, 0xE9, 0x00}},
    {FnKeyIndex, {static_cast<std::uint8_t>(EntryType::Fn), 0, 0, 0}},
};

// Runs during static initialisation: KeyLayout is constant-initialised and VkNames() builds its
// table on first use, so both are ready.
std::array<std::uint8_t, KeyMapSize> BuildFactoryKeyMap() {
    std::array<std::uint8_t, KeyMapSize> map{};
    for (int i = 0; i < KeyCount; ++i) {
        const KeyMapEntry entry = FactoryEntryOf(i);
        const std::size_t offset = KeyLayout[static_cast<std::size_t>(i)].matrixOffset;
        map[offset] = entry.entryType;
        map[offset + 1] = entry.code1;
        map[offset + 2] = entry.code2;
        map[offset + 3] = entry.code3;
    }
    return map;
}

}  // namespace

KeyMapEntry FactoryEntryOf(int keyIndex) {
    for (const FactoryException& exception : FactoryExceptions) {
        if (exception.keyIndex == keyIndex) {
            return exception.entry;
        }
    }
    const std::uint8_t vk = KeyLayout[static_cast<std::size_t>(keyIndex)].vk;
    return {static_cast<std::uint8_t>(EntryType::Keys), 0, VkNames()[vk].hidUsage, 0};
}

const std::array<std::uint8_t, KeyMapSize> FactoryKeyMap = BuildFactoryKeyMap();

std::uint8_t FactoryCodeOf(int keyIndex) {
    return FactoryKeyMap[KeyLayout[static_cast<std::size_t>(keyIndex)].matrixOffset + 2u];
}

std::array<KeyMapEntry, KeyMapSize / 4> FactoryKeyMapRowMajor() {
    std::array<KeyMapEntry, KeyMapSize / 4> entries{};
    for (const KeyLayoutEntry& key : KeyLayout) {
        const std::size_t offset = key.matrixOffset;
        entries[static_cast<std::size_t>(key.KeyMapIndex())] = {
            FactoryKeyMap[offset], FactoryKeyMap[offset + 1], FactoryKeyMap[offset + 2],
            FactoryKeyMap[offset + 3]};
    }
    return entries;
}

}  // namespace zentrik

/*
 * Converts a key record's UTF-16LE action path bytes to and from strings, resets records while
 * giving each layout key its own virtual-key code back, and derives the per-key modified flags by
 * comparing the image and the records with the factory state.
 */
#include "config/KeyRecord.h"

namespace zentrik {

std::u16string ActionPathOf(const KeyRecord& record) {
    std::u16string path;
    for (std::size_t i = 0; i < ActionPathUnits; ++i) {
        // Unit i is byte 2i (low) and byte 2i+1 (high); e.g. bytes 0x41,0x00 give u'A'.
        const auto unit =
            static_cast<char16_t>(record.actionPath[2 * i] | record.actionPath[2 * i + 1] << 8);
        if (unit == 0) {
            break;
        }
        path.push_back(unit);
    }
    return path;
}

bool SetActionPath(KeyRecord& record, std::u16string_view path) {
    // At most 255 units are accepted, which leaves unit 255 for the terminator.
    if (path.size() >= ActionPathUnits) {
        return false;
    }
    // Zeroing first supplies the terminator and clears any longer path held before.
    record.actionPath.fill(0);
    for (std::size_t i = 0; i < path.size(); ++i) {
        record.actionPath[2 * i] = static_cast<std::uint8_t>(path[i] & 0xFF);
        record.actionPath[2 * i + 1] = static_cast<std::uint8_t>(path[i] >> 8);
    }
    return true;
}

void RestoreLayoutVks(KeyRecordTable& table) {
    for (int i = 0; i < KeyCount; ++i) {
        table[static_cast<std::size_t>(i)].keyVk = KeyLayout[static_cast<std::size_t>(i)].vk;
    }
}

void ResetKeyRecords(KeyRecordTable& table) {
    table.fill(KeyRecord{});
    RestoreLayoutVks(table);
}

void ResetRecord(KeyRecord& record) {
    record.assignKind = 0;
    record.keyCount = 0;
    record.keyList.fill(0);
}

namespace {

// A key counts as modified at the first of these: its enable bit is clear, it plays a macro, its
// code differs from the factory one, it has any assign kind, or it holds one captured key other
// than itself.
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

void RecomputeKeyModifiedFlags(const ConfigImage& image, const KeyRecordTable& records,
                               KeyModifiedFlags& flags) {
    for (int i = 0; i < KeyCount; ++i) {
        const auto index = static_cast<std::size_t>(i);
        flags[index] = IsKeyModified(image, records[index], i) ? 1 : 0;
    }
    // The Fn key is never flagged, whatever its checks gave.
    flags[FnKeyIndex] = 0;
}

}  // namespace zentrik

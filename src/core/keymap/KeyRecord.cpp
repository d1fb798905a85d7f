/*
 * Converts between a record's action path, stored as byte pairs with the low byte first, and a
 * UTF-16 string, and resets records or a whole table. Reset tables get their key codes back from
 * KeyLayout. Maps a layout key index to its key map entry.
 */
#include "keymap/KeyRecord.h"

namespace zentrik {

std::u16string ActionPathOf(const KeyRecord& record) {
    std::u16string path;
    for (std::size_t i = 0; i < ActionPathUnits; ++i) {
        // Byte 2i is the low half and byte 2i+1 the high half: bytes 0x41, 0x00 give u'A'.
        const auto unit =
            static_cast<char16_t>(record.actionPath[2 * i] | record.actionPath[2 * i + 1] << 8);
        // A zero unit ends the path; with none, all ActionPathUnits units are read.
        if (unit == 0) {
            break;
        }
        path.push_back(unit);
    }
    return path;
}

bool SetActionPath(KeyRecord& record, std::u16string_view path) {
    // A terminating zero unit must fit, so ActionPathUnits - 1 units is the longest path accepted;
    // a longer one leaves the record unchanged.
    if (path.size() >= ActionPathUnits) {
        return false;
    }
    // Zeroing first clears what a longer earlier path left behind.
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
    // The fill also wipes keyVk, so the layout's key codes are put back after it.
    table.fill(KeyRecord{});
    RestoreLayoutVks(table);
}

void ResetRecord(KeyRecord& record) {
    record.assignKind = 0;
    record.keyCount = 0;
    record.keyList.fill(0);
}

// keyIndex is a layout position, not a key map slot; the layout entry supplies the slot.
KeyMapEntry& KeyMapEntryOf(ConfigImage& image, int keyIndex) {
    return image.keyMap[static_cast<std::size_t>(
        KeyLayout[static_cast<std::size_t>(keyIndex)].KeyMapIndex())];
}

const KeyMapEntry& KeyMapEntryOf(const ConfigImage& image, int keyIndex) {
    return image.keyMap[static_cast<std::size_t>(
        KeyLayout[static_cast<std::size_t>(keyIndex)].KeyMapIndex())];
}

}  // namespace zentrik

#pragma once
// The host's per-key assignment record: how the user assigned a key, so that the key assignment
// window can show it again and the host can run the actions the keyboard only reports. Stored
// verbatim after the configuration image in keymap.bin and in profiles.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "keyboard/ConfigImage.h"
#include "keyboard/KeyLayout.h"

namespace zentrik {

enum class AssignKind : std::uint8_t {
    Single = 0,
    Combine = 1,
    Macro = 2,
    Function = 3,
    PlaySound = 4,
    Startup = 5,
    OpenFile = 6,
    OpenFolder = 7,
    Restore = 8,  // a request only; stored as 0
    Pending = 255,
};

inline constexpr std::size_t ActionPathUnits = 256;  // 255 code units and the terminator

struct KeyRecord {
    std::uint8_t keyVk = 0;
    std::uint8_t assignKind = 0;  // an AssignKind value
    std::array<std::uint8_t, 255> keyList{};
    std::uint8_t keyCount = 0;
    std::array<std::uint8_t, 2> reserved{};
    std::array<std::uint8_t, ActionPathUnits * 2> actionPath{};  // UTF-16LE, zero-terminated

    bool operator==(const KeyRecord&) const = default;
};
static_assert(sizeof(KeyRecord) == 772);
static_assert(offsetof(KeyRecord, keyList) == 2);
static_assert(offsetof(KeyRecord, keyCount) == 257);
static_assert(offsetof(KeyRecord, actionPath) == 260);

using KeyRecordTable = std::array<KeyRecord, KeyIndexCapacity>;
using KeyRecordSnapshot = KeyRecordTable;
static_assert(sizeof(KeyRecordTable) == 196860);

// The path up to its terminator (or all 256 units when a foreign file holds none).
std::u16string ActionPathOf(const KeyRecord& record);
// Stores the path with its terminator and zeros after it. Refuses (returns false, record
// unchanged) a path of more than 255 units.
bool SetActionPath(KeyRecord& record, std::u16string_view path);

// Zeros the table, then puts back keyVk of the 108 layout keys.
void ResetKeyRecords(KeyRecordTable& table);
// assignKind, keyCount and keyList to zero; keyVk and actionPath stay.
void ResetRecord(KeyRecord& record);
// Puts back keyVk of records 0..107 from KeyLayout.
void RestoreLayoutVks(KeyRecordTable& table);

using KeyModifiedFlags = std::array<std::uint8_t, KeyIndexCapacity>;

// Recomputes the flags of keys 0..107 from the key map, the enable mask and the key records;
// the Fn key's flag ends as 0. Flags of indexes 108 and above are left alone.
void RecomputeKeyModifiedFlags(const ConfigImage& image, const KeyRecordTable& records,
                               KeyModifiedFlags& flags);

}  // namespace zentrik

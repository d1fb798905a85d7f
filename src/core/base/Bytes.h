#pragma once
// Byte views of the fixed-layout records that travel to the keyboard and into files.

#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

namespace zentrik {

template <typename Record>
concept PlainRecord = std::is_trivially_copyable_v<Record> && std::is_standard_layout_v<Record>;

// The object representation of a record, as it is stored in keymap.bin and sent on the wire.
template <PlainRecord Record>
std::span<std::uint8_t, sizeof(Record)> BytesOf(Record& record) {
    return std::span<std::uint8_t, sizeof(Record)>(reinterpret_cast<std::uint8_t*>(&record),
                                                   sizeof(Record));
}

template <PlainRecord Record>
std::span<const std::uint8_t, sizeof(Record)> BytesOf(const Record& record) {
    return std::span<const std::uint8_t, sizeof(Record)>(
        reinterpret_cast<const std::uint8_t*>(&record), sizeof(Record));
}

}  // namespace zentrik

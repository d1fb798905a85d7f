#pragma once
// Windows virtual-key code -> the HID usage the keyboard uses for it, and the name the program
// shows. Codes 0xF0..0xF9 stand for mouse buttons and movements.

#include <array>
#include <cstdint>
#include <string_view>

namespace zentrik {

struct VkNameRecord {
    std::uint8_t vk = 0;
    std::uint8_t hidUsage = 0;
    std::u16string_view name;  // exact, trailing spaces included
};

using VkNameTable = std::array<VkNameRecord, 256>;

VkNameTable BuildVkNameTable();

// The table, built once on first use and only read afterwards.
const VkNameTable& VkNames();

}  // namespace zentrik

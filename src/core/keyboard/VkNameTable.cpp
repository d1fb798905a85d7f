#include "keyboard/VkNameTable.h"

namespace zentrik {

namespace {

struct VkEntry {
    std::uint8_t vk;
    std::uint8_t hidUsage;
    std::u16string_view name;
};

// Codes with their own usage and name. Names are shown to the user exactly as written here,
// trailing spaces included.
constexpr VkEntry SingleEntries[] = {
    {0x08, 0x2A, u"Back "},
    {0x09, 0x2B, u"Tab "},
    {0x0D, 0x28, u"Enter "},
    {0x13, 0x48, u"Pause "},
    {0x14, 0x39, u"Caps "},
    {0x1B, 0x29, u"Esc "},
    {0x20, 0x2C, u"Space "},
    {0x21, 0x4B, u"PgUp "},
    {0x22, 0x4E, u"PgDn "},
    {0x23, 0x4D, u"End "},
    {0x24, 0x4A, u"Home "},
    {0x25, 0x50, u"Left "},
    {0x26, 0x52, u"Up "},
    {0x27, 0x4F, u"Right "},
    {0x28, 0x51, u"Down "},
    {0x2C, 0x46, u"Prscr "},
    {0x2D, 0x49, u"Inst "},
    {0x2E, 0x4C, u"Del "},
    {0x5B, 0xE3, u"LWin "},
    {0x5C, 0xE7, u"RWin "},
    {0x5D, 0x65, u"Apps "},
    {0x6A, 0x55, u"* "},
    {0x6B, 0x57, u"+ "},
    {0x6C, 0x58, u"Enter "},
    {0x6D, 0x56, u"- "},
    {0x6E, 0x63, u". "},
    {0x6F, 0x54, u"/ "},
    {0x90, 0x53, u"Num "},
    {0x91, 0x47, u"Scrol "},
    {0xA0, 0xE1, u"LShift "},
    {0xA1, 0xE5, u"RShift "},
    {0xA2, 0xE0, u"LCtrl "},
    {0xA3, 0xE4, u"RCtrl "},
    {0xA4, 0xE2, u"LAlt "},
    {0xA5, 0xE6, u"RAlt "},
    {0xAE, 0xEA, u"Volume DOWN "},
    {0xAF, 0xE9, u"Volume UP "},
    {0xB3, 0xCD, u"Play/Pause"},
    {0xB5, 0x83, u"Media "},
    {0xBA, 0x33, u"; "},
    {0xBB, 0x2E, u"= "},
    {0xBC, 0x36, u", "},
    {0xBD, 0x2D, u"- "},
    {0xBE, 0x37, u". "},
    {0xBF, 0x38, u"/ "},
    {0xC0, 0x35, u"` "},
    {0xDB, 0x2F, u"[ "},
    {0xDC, 0x32, u"\\ "},
    {0xDD, 0x30, u"] "},
    {0xDE, 0x34, u"' "},
    // The extra key between the left Shift and Z has no name; its usage is the key's factory code,
    // so restoring or capturing it never writes code 0.
    {0xE2, 0x64, u""},
    // Not Windows key codes: mouse buttons and movements in macros and assignments. Their usage
    // is the code itself.
    {0xF0, 0xF0, u"MsLB"},
    {0xF1, 0xF1, u"MsRB"},
    {0xF2, 0xF2, u"MsMB"},
    {0xF3, 0xF3, u""},
    {0xF4, 0xF4, u""},
    {0xF5, 0xF5, u"Mouse Pointer Right"},
    {0xF6, 0xF6, u"Mouse Pointer Up"},
    {0xF7, 0xF7, u"Mouse pointer Down"},
    {0xF8, 0xF8, u"Mouse Wheel Up"},
    {0xF9, 0xF9, u"Mouse Wheel Down"},
};

constexpr std::u16string_view LetterNames[] = {
    u"A ", u"B ", u"C ", u"D ", u"E ", u"F ", u"G ", u"H ", u"I ", u"J ", u"K ", u"L ", u"M ",
    u"N ", u"O ", u"P ", u"Q ", u"R ", u"S ", u"T ", u"U ", u"V ", u"W ", u"X ", u"Y ", u"Z ",
};

// "0" alone has no trailing space.
constexpr std::u16string_view DigitNames[] = {
    u"0", u"1 ", u"2 ", u"3 ", u"4 ", u"5 ", u"6 ", u"7 ", u"8 ", u"9 ",
};

constexpr std::u16string_view FunctionKeyNames[] = {
    u"F1 ", u"F2 ", u"F3 ", u"F4 ",  u"F5 ",  u"F6 ",
    u"F7 ", u"F8 ", u"F9 ", u"F10 ", u"F11 ", u"F12 ",
};

constexpr std::u16string_view KeypadDigitNames[] = {
    u"0-num ", u"1-num ", u"2-num ", u"3-num ", u"4-num ",
    u"5-num ", u"6-num ", u"7-num ", u"8-num ", u"9-num ",
};

void Set(VkNameTable& table, int vk, int hidUsage, std::u16string_view name) {
    VkNameRecord& record = table[static_cast<std::size_t>(vk)];
    record.hidUsage = static_cast<std::uint8_t>(hidUsage);
    record.name = name;
}

}  // namespace

VkNameTable BuildVkNameTable() {
    VkNameTable table{};
    for (std::size_t vk = 0; vk < table.size(); ++vk) {
        table[vk].vk = static_cast<std::uint8_t>(vk);
    }
    for (int vk = 0x41; vk <= 0x5A; ++vk) {
        Set(table, vk, vk - 0x3D, LetterNames[vk - 0x41]);
    }
    // The keyboard page puts 0 after 9, and keypad 0 after keypad 9.
    Set(table, 0x30, 0x27, DigitNames[0]);
    for (int vk = 0x31; vk <= 0x39; ++vk) {
        Set(table, vk, vk - 0x13, DigitNames[vk - 0x30]);
    }
    Set(table, 0x60, 0x62, KeypadDigitNames[0]);
    for (int vk = 0x61; vk <= 0x69; ++vk) {
        Set(table, vk, vk - 0x08, KeypadDigitNames[vk - 0x60]);
    }
    for (int vk = 0x70; vk <= 0x7B; ++vk) {
        Set(table, vk, vk - 0x36, FunctionKeyNames[vk - 0x70]);
    }
    for (const VkEntry& entry : SingleEntries) {
        Set(table, entry.vk, entry.hidUsage, entry.name);
    }
    return table;
}

const VkNameTable& VkNames() {
    static const VkNameTable table = BuildVkNameTable();
    return table;
}

}  // namespace zentrik

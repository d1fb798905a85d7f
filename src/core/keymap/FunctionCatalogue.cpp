/*
 * Holds the fixed table of assignable functions with labels in two languages and the four-byte
 * key-map entry for each, plus the group headings. It also provides lookups by label or by entry
 * and turns captured virtual-key codes into entries. Both lookups scan the table in order and
 * return the first match. SingleEntryOf and CombineEntryOf both read HID usages from VkNames(),
 * but only SingleEntryOf turns some usages into consumer entries.
 */
#include "keymap/FunctionCatalogue.h"

#include <algorithm>

#include "config/KeyRecord.h"
#include "keyboard/VkNameTable.h"

namespace zentrik {

namespace {

// The entry type as a plain byte, so the brace initialisers below fit KeyMapEntry's uint8_t
// entryType field.
constexpr std::uint8_t Keys = static_cast<std::uint8_t>(EntryType::Keys);
constexpr std::uint8_t Consumer = static_cast<std::uint8_t>(EntryType::Consumer);

using enum FunctionGroup;

}  // namespace

// Each entry is {type, code1, code2, code3}. Consumer entries keep code1 at 0 and split a 16-bit
// usage into a low byte in code2 and a high byte in code3: Media Player's 0x83, 0x01 is 0x0183.
// The order here is the tree's order, and the count must equal FunctionCount.
constexpr std::array<CatalogueFunction, FunctionCount> FunctionCatalogue{{
    {None, u"Search", u"搜索", {Keys, 0xE3, 0x09, 0}},  // Left GUI + F
    {None, u"Run", u"运行", {Keys, 0xE3, 0x15, 0}},     // Left GUI + R

    {Media, u"Media Player", u"多媒体播放器", {Consumer, 0, 0x83, 0x01}},
    {Media, u"Prev", u"上一曲", {Consumer, 0, 0xB6, 0}},
    {Media, u"Next", u"下一曲", {Consumer, 0, 0xB5, 0}},
    {Media, u"Play/Pause", u"播放/暂停", {Consumer, 0, 0xCD, 0}},
    {Media, u"Stop", u"停止", {Consumer, 0, 0xB7, 0}},
    {Media, u"Vol+", u"音量+", {Consumer, 0, 0xE9, 0}},
    {Media, u"Vol-", u"音量-", {Consumer, 0, 0xEA, 0}},
    {Media, u"Mute", u"静音", {Consumer, 0, 0xE2, 0}},

    {Shortcut, u"New", u"新建", {Keys, 0xE0, 0x11, 0}},  // Left Control + N
    {Shortcut, u"Cut", u"剪切", {Keys, 0xE0, 0x1B, 0}},
    {Shortcut, u"Copy", u"复制", {Keys, 0xE0, 0x06, 0}},
    {Shortcut, u"Paste", u"粘贴", {Keys, 0xE0, 0x19, 0}},
    {Shortcut, u"Save", u"保存", {Keys, 0xE0, 0x16, 0}},
    {Shortcut, u"Print", u"打印", {Keys, 0xE0, 0x13, 0}},
    {Shortcut, u"Select All", u"全选", {Keys, 0xE0, 0x04, 0}},

    {Windows, u"Max", u"最大化", {Keys, 0xE2, 0x2C, 0x1B}},  // Left Alt + Space + X
    {Windows, u"Min", u"最小化", {Keys, 0xE2, 0x2C, 0x11}},  // Left Alt + Space + N
    {Windows, u"Computer", u"我的电脑", {Consumer, 0, 0x94, 0x01}},
    {Windows, u"Task Management", u"任务管理器", {Keys, 0xE0, 0xE2, 0x4C}},  // Ctrl + Alt + Del
    {Windows, u"Homepage", u"浏览器-主页", {Consumer, 0, 0x23, 0x02}},
    {Windows, u"Close", u"关闭窗口", {Keys, 0xE2, 0x3D, 0}},  // Left Alt + F4
}};

// A catalogue function whose group has no heading here is never put into the tree by
// FillFunctionTree.
constexpr std::array<FunctionGroupHeading, 3> FunctionGroupHeadings{{
    {Media, u"Media", u"多媒体"},
    {Shortcut, u"Shortcut", u"快捷健"},
    {Windows, u"Windows", u"Windows"},
}};

// A LanguageId other than Chinese compares against the English labels. The scan is linear over all
// 23 functions.
const CatalogueFunction* FindFunctionByLabel(std::u16string_view label, LanguageId languageId) {
    const auto found =
        std::find_if(FunctionCatalogue.begin(), FunctionCatalogue.end(),
                     [&](const CatalogueFunction& f) { return LabelOf(f, languageId) == label; });
    return found == FunctionCatalogue.end() ? nullptr : &*found;
}

// Only the four bytes are compared, so any entry with the same bytes is reported as that function,
// however it was built.
const CatalogueFunction* FindFunctionByEntry(const KeyMapEntry& entry) {
    const auto found = std::find_if(FunctionCatalogue.begin(), FunctionCatalogue.end(),
                                    [&](const CatalogueFunction& f) { return f.entry == entry; });
    return found == FunctionCatalogue.end() ? nullptr : &*found;
}

std::u16string_view LabelOf(const CatalogueFunction& function, LanguageId languageId) {
    return languageId == LanguageId::Chinese ? function.chinese : function.english;
}

std::u16string_view LabelOf(const FunctionGroupHeading& heading, LanguageId languageId) {
    return languageId == LanguageId::Chinese ? heading.chinese : heading.english;
}

// Indexes VkNames() with any byte value, so the table must have an entry for each of the 256
// codes.
std::uint8_t UsageOfVk(std::uint8_t vk) {
    return VkNames()[vk].hidUsage;
}

KeyMapEntry SingleEntryOf(std::uint8_t vk) {
    // Starts as a Keys entry with code1 0 and the usage in code2. This is the same shape as the
    // catalogue's consumer entries, so the cases below only change the type and code3.
    KeyMapEntry entry{Keys, 0, UsageOfVk(vk), 0};
    switch (entry.code2) {
        // Adds the high byte 0x01 so the result equals the catalogue's "Media Player" entry
        // {Consumer, 0, 0x83, 0x01}.
        case 0x83:  // consumer control configuration, 0x0183
            entry.entryType = Consumer;
            entry.code3 = 0x01;
            break;
        // These usages fit in one byte, so code3 stays 0. The results match the Play/Pause, Vol+
        // and Vol- entries.
        case 0xCD:  // play/pause
        case 0xE9:  // volume up
        case 0xEA:  // volume down
            entry.entryType = Consumer;
            break;
        default:
            break;
    }
    return entry;
}

KeyMapEntry CombineEntryOf(std::span<const std::uint8_t> vks) {
    // Zero-initialised, so missing keys stay 0 and keys past the third are ignored. Two keys give
    // {Keys, u0, u1, 0}, and an empty span gives {Keys, 0, 0, 0}.
    std::array<std::uint8_t, 3> usages{};
    for (std::size_t i = 0; i < usages.size() && i < vks.size(); ++i) {
        usages[i] = UsageOfVk(vks[i]);
    }
    return {Keys, usages[0], usages[1], usages[2]};
}

}  // namespace zentrik

#include "keyboard/VkNameTable.h"

#include <gtest/gtest.h>

#include <map>
#include <string_view>

namespace {

using zentrik::VkNames;

struct NameCase {
    std::uint8_t vk;
    std::uint8_t hidUsage;
    std::u16string_view name;
};

TEST(VkNameTable, UsagesAndExactNames) {
    const NameCase cases[] = {
        {0x41, 0x04, u"A "},         {0x5A, 0x1D, u"Z "},
        {0x30, 0x27, u"0"},  // the only digit without a trailing space
        {0x31, 0x1E, u"1 "},         {0x39, 0x26, u"9 "},
        {0x70, 0x3A, u"F1 "},        {0x7B, 0x45, u"F12 "},
        {0x60, 0x62, u"0-num "},     {0x61, 0x59, u"1-num "},
        {0x69, 0x61, u"9-num "},     {0x07, 0x00, u""},  // not a key the keyboard has
        {0xFF, 0x00, u""},           {0xDC, 0x32, u"\\ "},
        {0xE2, 0x64, u""},  // the extra key left of Z: its factory code, no name
        {0x91, 0x47, u"Scrol "},     {0xAE, 0xEA, u"Volume DOWN "},
        {0xB3, 0xCD, u"Play/Pause"}, {0xF0, 0xF0, u"MsLB"},
        {0xF3, 0xF3, u""},           {0xF7, 0xF7, u"Mouse pointer Down"},
    };
    for (const NameCase& c : cases) {
        const zentrik::VkNameRecord& record = VkNames()[c.vk];
        EXPECT_EQ(record.hidUsage, c.hidUsage) << "vk " << int{c.vk};
        EXPECT_EQ(record.name, c.name) << "vk " << int{c.vk};
    }
}

TEST(VkNameTable, EveryRecordCarriesItsCodeAndNoUsageIsShared) {
    std::map<int, int> codeOfUsage;
    int used = 0;
    for (int vk = 0; vk < 256; ++vk) {
        const zentrik::VkNameRecord& record = VkNames()[static_cast<std::size_t>(vk)];
        EXPECT_EQ(record.vk, vk);
        if (record.hidUsage == 0) {
            EXPECT_TRUE(record.name.empty()) << "vk " << vk;
            continue;
        }
        ++used;
        const auto [it, inserted] = codeOfUsage.emplace(record.hidUsage, vk);
        EXPECT_TRUE(inserted) << "usage " << int{record.hidUsage} << " of vk " << vk
                              << " also belongs to vk " << it->second;
    }
    // 58 codes from the four ranges, 60 single entries and the extra key's code 0xE2.
    EXPECT_EQ(used, 119);
}

}  // namespace

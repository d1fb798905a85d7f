/*
 * Pins down the function catalogue: its order by group, its English and Chinese labels and group
 * headings, its lookups by label and by entry, and how virtual-key codes become KeyMapEntry
 * values. The tests walk FunctionCatalogue directly as a range. Lookups must return pointers to
 * those same elements, so the tests compare identity and not just equal contents.
 */
#include "keymap/FunctionCatalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace zentrik {
namespace {

// Short aliases keep each case row on one line.
constexpr auto En = LanguageId::English;
constexpr auto Cn = LanguageId::Chinese;

TEST(FunctionCatalogue, TreeOrderUngroupedFirstThenMediaShortcutWindows) {
    // Compresses the catalogue into runs of equal group. A change of group starts a new run of
    // length 0, which the loop body then bumps. A group that came back later would appear as an
    // extra run, so this also proves each group is contiguous.
    std::vector<FunctionGroup> runs;
    std::vector<int> runLengths;
    for (const auto& function : FunctionCatalogue) {
        if (runs.empty() || runs.back() != function.group) {
            runs.push_back(function.group);
            runLengths.push_back(0);
        }
        ++runLengths.back();
    }
    EXPECT_EQ(runs, (std::vector{FunctionGroup::None, FunctionGroup::Media, FunctionGroup::Shortcut,
                                 FunctionGroup::Windows}));
    // Two ungrouped functions plus 8 + 7 + 6 grouped ones make 23 functions in all.
    EXPECT_EQ(runLengths, (std::vector{2, 8, 7, 6}));

    ASSERT_EQ(FunctionGroupHeadings.size(), 3u);
    const std::u16string_view english[] = {u"Media", u"Shortcut", u"Windows"};
    const std::u16string_view chinese[] = {u"多媒体", u"快捷健", u"Windows"};
    // There is a heading only for each grouped run, so heading i belongs to run i + 1, skipping
    // the ungrouped run None.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(FunctionGroupHeadings[i].group, runs[i + 1]);
        EXPECT_EQ(LabelOf(FunctionGroupHeadings[i], En), english[i]);
        EXPECT_EQ(LabelOf(FunctionGroupHeadings[i], Cn), chinese[i]);
    }
}

// Every label and every entry must lead back to the very same element. The two sets then prove no
// two functions share an English or a Chinese label, because a duplicate would shrink a set below
// FunctionCount.
TEST(FunctionCatalogue, EveryFunctionIsFoundAgainByItsLabelsAndByItsEntry) {
    std::set<std::u16string_view> english;
    std::set<std::u16string_view> chinese;
    for (const auto& function : FunctionCatalogue) {
        // Each UTF-16 code unit is narrowed to one char, which keeps the ASCII English labels
        // readable in the trace.
        SCOPED_TRACE(std::string(function.english.begin(), function.english.end()));
        EXPECT_EQ(FindFunctionByLabel(LabelOf(function, En), En), &function);
        EXPECT_EQ(FindFunctionByLabel(LabelOf(function, Cn), Cn), &function);
        EXPECT_EQ(FindFunctionByEntry(function.entry), &function);
        english.insert(function.english);
        chinese.insert(function.chinese);
    }
    EXPECT_EQ(english.size(), FunctionCount);
    EXPECT_EQ(chinese.size(), FunctionCount);
}

// Matching is exact: a different case, a trailing space or the other language's label finds
// nothing. Any LanguageId other than Chinese looks up English labels, as the cast value 7 shows.
// Group headings and the empty label are never found.
TEST(FunctionCatalogue, LabelLookUpIsExactAndInTheCurrentLanguageOnly) {
    struct Case {
        std::u16string_view label;
        LanguageId language;
        std::u16string_view expectedEnglish;  // empty = nothing found
    };
    const Case cases[] = {
        {u"Copy", En, u"Copy"},
        {u"copy", En, u""},
        {u"Copy ", En, u""},
        {u"复制", En, u""},
        {u"复制", Cn, u"Copy"},
        {u"Copy", Cn, u""},
        {u"Copy", static_cast<LanguageId>(7), u"Copy"},  // anything but Chinese is English
        {u"关闭窗口", Cn, u"Close"},
        {u"浏览器-主页", Cn, u"Homepage"},
        {u"音量+", Cn, u"Vol+"},
        {u"Media", En, u""},  // group headings are not functions
        {u"多媒体", Cn, u""},
        {u"Windows", Cn, u""},
        {u"", En, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.label.begin(), c.label.end()));
        const CatalogueFunction* found = FindFunctionByLabel(c.label, c.language);
        if (c.expectedEnglish.empty()) {
            EXPECT_EQ(found, nullptr);
        } else {
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->english, c.expectedEnglish);
        }
    }
}

// As the comments in SingleKeyEntries show, a first byte of 3 marks a consumer usage stored low
// byte first, so Media Player's 0x83, 0x01 is 0x0183. Keyboard functions have 0 there and up to
// three usages after it.
TEST(FunctionCatalogue, EntriesAreTheKeyboardCodes) {
    struct Case {
        std::u16string_view label;
        KeyMapEntry entry;
    };
    const Case cases[] = {
        {u"Search", {0, 0xE3, 0x09, 0}},
        {u"Media Player", {3, 0, 0x83, 0x01}},
        {u"Select All", {0, 0xE0, 0x04, 0}},
        {u"Max", {0, 0xE2, 0x2C, 0x1B}},
        {u"Task Management", {0, 0xE0, 0xE2, 0x4C}},
        {u"Homepage", {3, 0, 0x23, 0x02}},
        {u"Close", {0, 0xE2, 0x3D, 0}},
    };
    for (const auto& c : cases) {
        const CatalogueFunction* found = FindFunctionByLabel(c.label, En);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->entry, c.entry) << std::string(c.label.begin(), c.label.end());
    }
    // These entries are close to real ones but match none, including a consumer kind holding
    // keyboard usages, so the lookup returns nullptr.
    EXPECT_EQ(FindFunctionByEntry({0, 0xE0, 0x06, 0x01}), nullptr);
    EXPECT_EQ(FindFunctionByEntry({3, 0xE0, 0x06, 0}), nullptr);
}

// SingleEntryOf maps one virtual key to an entry. Media and volume keys become consumer entries
// with first byte 3. Other keys become keyboard usages in byte 2, Left Control included.
TEST(FunctionCatalogue, SingleKeyEntries) {
    struct Case {
        std::uint8_t vk;
        KeyMapEntry entry;
    };
    const Case cases[] = {
        {0x41, {0, 0, 0x04, 0}},     // A
        {0xB3, {3, 0, 0xCD, 0}},     // Play/Pause: consumer
        {0xB5, {3, 0, 0x83, 0x01}},  // Media: consumer 0x0183
        {0xAF, {3, 0, 0xE9, 0}},     // Volume up
        {0xAE, {3, 0, 0xEA, 0}},     // Volume down
        {0xA2, {0, 0, 0xE0, 0}},     // Left Control stays a keyboard usage
        {0xAD, {0, 0, 0, 0}},        // not in the table: sends nothing
        {0xE2, {0, 0, 0x64, 0}},     // key 16 keeps its factory usage
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SingleEntryOf(c.vk), c.entry) << std::hex << int{c.vk};
    }
}

// CombineEntryOf uses kind 0 and puts each key's usage into bytes 1 to 3, in key order. A media
// key keeps its keyboard-side usage, so 0xB3 gives 0xCD rather than a consumer entry. A key with
// no usage adds 0, as 0xAD does in the third case. A single A lands in byte 1 here, but in byte 2
// from SingleEntryOf.
TEST(FunctionCatalogue, CombineEntriesCarryUsagesInOrderWithoutConsumerRule) {
    const std::uint8_t ctrlC[] = {0xA2, 0x43};
    EXPECT_EQ(CombineEntryOf(ctrlC), (KeyMapEntry{0, 0xE0, 0x06, 0}));
    const std::uint8_t one[] = {0x41};
    EXPECT_EQ(CombineEntryOf(one), (KeyMapEntry{0, 0x04, 0, 0}));
    const std::uint8_t media[] = {0xB3, 0xE2, 0xAD};
    EXPECT_EQ(CombineEntryOf(media), (KeyMapEntry{0, 0xCD, 0x64, 0}));
    const std::uint8_t four[] = {0xA2, 0xA4, 0x2E, 0x41};  // only three fit
    // The fourth key is dropped, which leaves the same entry the catalogue gives Task Management.
    EXPECT_EQ(CombineEntryOf(four), (KeyMapEntry{0, 0xE0, 0xE2, 0x4C}));
}

}  // namespace
}  // namespace zentrik

/*
 * Checks the macro table and its file. Each record holds a UTF-16 name, a loop count stored low
 * byte first, and event lists; a record counts as named when its name is non-empty. AddMacro and
 * RemoveMacro keep the named records packed at the front. ExportMacroBlocks writes one image block
 * for each named record, up to the first unnamed one. The macro file holds the table's raw bytes:
 * 190 records of 894 bytes.
 */
#include "config/MacroStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/Bytes.h"
#include "macro/MacroEvents.h"
#include "support/Files.h"
#include "support/TempFolder.h"

namespace zentrik {
namespace {

using testing::ReadAll;
using testing::TempFolder;
using testing::WriteAll;

// Named macros "M0", "M1", ... with loop count 10 + i and device events starting i + 1.
std::unique_ptr<MacroTable> StoreWith(std::size_t count) {
    auto store = std::make_unique<MacroTable>();
    for (std::size_t i = 0; i < count; ++i) {
        auto& record = (*store)[i];
        // Past i = 9 the character is no longer a digit, but every name stays non-empty, which is
        // all that naming needs here.
        SetMacroName(record, u"M" + std::u16string(1, static_cast<char16_t>(u'0' + i)));
        SetLoopCount(record, static_cast<std::uint16_t>(10 + i));
        // Filling device events with i + 1 lets a test tell which record a block or file byte came
        // from.
        record.deviceEvents.fill(static_cast<std::uint8_t>(i + 1));
        record.vkEvents.fill(0x41);
    }
    return store;
}

std::unique_ptr<ConfigImage> ImageFilledWith(std::uint8_t byte) {
    auto image = std::make_unique<ConfigImage>();
    for (auto& block : image->macroBlocks) {
        block.fill(byte);
    }
    return image;
}

TEST(MacroStoreTest, NamesRoundTripUpTo254Units) {
    MacroRecord record;
    const std::u16string longest(254, u'\u00E9');
    EXPECT_TRUE(SetMacroName(record, longest));
    EXPECT_EQ(MacroName(record), longest);
    // 254 units take bytes 0 to 507, leaving bytes 508 and 509 for the terminator, so names are
    // capped at 254 units.
    EXPECT_EQ(record.macroName[508], 0);  // terminator
    EXPECT_TRUE(SetMacroName(record, u"Combo \u4E2D"));
    EXPECT_EQ(MacroName(record), u"Combo \u4E2D");
    EXPECT_EQ(record.macroName[14], 0);  // the longer old name is gone
    EXPECT_TRUE(IsNamed(record));

    EXPECT_FALSE(SetMacroName(record, std::u16string(255, u'x')));
    // An embedded zero unit is refused, since it would cut the name short when read back.
    EXPECT_FALSE(SetMacroName(record, std::u16string(u"a\0b", 3)));
    EXPECT_EQ(MacroName(record), u"Combo \u4E2D");

    // A damaged record without a terminator reads as its first 254 units.
    record.macroName.fill(0x41);
    // Without a terminator, only the first 254 units are read.
    EXPECT_EQ(MacroName(record).size(), 254u);

    SetLoopCount(record, 300);
    // 300 is 0x012C, stored low byte first.
    EXPECT_EQ(record.loopCount[0], 0x2C);
    EXPECT_EQ(record.loopCount[1], 0x01);
    EXPECT_EQ(LoopCount(record), 300);
}

TEST(MacroStoreTest, ExportWritesNamedRecordsAndLeavesLaterBlocks) {
    auto store = StoreWith(2);
    SetLoopCount((*store)[1], 300);
    // A named record after the first unnamed one is not exported.
    SetMacroName((*store)[3], u"Stray");
    auto image = ImageFilledWith(0xEE);

    ExportMacroBlocks(*store, *image);
    // Each 192-byte block starts with the macro index, then the loop count's low byte, then device
    // events up to byte 191.
    EXPECT_EQ(image->macroBlocks[0][0], 0x00);
    EXPECT_EQ(image->macroBlocks[0][1], 10);
    EXPECT_EQ(image->macroBlocks[0][2], 1);
    EXPECT_EQ(image->macroBlocks[0][191], 1);
    EXPECT_EQ(image->macroBlocks[1][0], 0x01);
    // Only the low byte of 300 reaches the block.
    EXPECT_EQ(image->macroBlocks[1][1], 0x2C);
    EXPECT_EQ(image->macroBlocks[1][191], 2);
    for (std::size_t block = 2; block < MacroBlockCount; ++block) {
        EXPECT_EQ(image->macroBlocks[block][0], 0xEE) << block;
        EXPECT_EQ(image->macroBlocks[block][191], 0xEE) << block;
    }
}

TEST(MacroStoreTest, AnEmptyMacroExportsLoopCountOneAndNoEvents) {
    auto store = std::make_unique<MacroTable>();
    const auto k = AddMacro(*store, u"Macro_001");
    ASSERT_EQ(k, 0u);
    MacroWorkLists lists;
    lists.LoadWorkLists((*store)[0]);
    ASSERT_TRUE(lists.StoreWorkLists((*store)[0], u"Macro_001", false, u"", false));
    auto image = ImageFilledWith(0xEE);

    ExportMacroBlocks(*store, *image);
    MacroBlock expected{};
    // An empty macro exports index 0, loop count 1 and zeros in every other byte.
    expected[1] = 0x01;
    EXPECT_EQ(image->macroBlocks[0], expected);
    EXPECT_EQ(image->macroBlocks[1][0], 0xEE);
}

TEST(MacroStoreTest, AddAppendsAClearedRecordUpToTheLimit) {
    auto store = StoreWith(2);
    (*store)[2].reserved = 0x77;
    (*store)[2].vkEvents.fill(0x41);
    // Names must be 1 to 254 units long, the same range SetMacroName accepts.
    EXPECT_EQ(AddMacro(*store, u""), std::nullopt);
    EXPECT_EQ(AddMacro(*store, std::u16string(255, u'x')), std::nullopt);
    EXPECT_EQ(AddMacro(*store, u"Third"), 2u);
    MacroRecord expected;
    SetMacroName(expected, u"Third");
    EXPECT_EQ((*store)[2], expected);

    auto full = StoreWith(MacroLimit);
    // This copy lets the test check that a refused add changes nothing.
    const auto before = *full;
    EXPECT_EQ(AddMacro(*full, u"One too many"), std::nullopt);
    EXPECT_EQ(*full, before);
}

TEST(MacroStoreTest, RemoveRenumbersLaterMacrosAndExportKeepsTheOldLastBlock) {
    auto store = StoreWith(4);
    auto image = ImageFilledWith(0);
    ExportMacroBlocks(*store, *image);
    const MacroBlock oldLast = image->macroBlocks[3];
    const MacroRecord oldThird = (*store)[3];

    // Removing index 1 moves records 2 and 3 down one place and clears the old last slot.
    ASSERT_TRUE(RemoveMacro(*store, 1));
    EXPECT_EQ(MacroName((*store)[0]), u"M0");
    EXPECT_EQ(MacroName((*store)[1]), u"M2");
    EXPECT_EQ((*store)[2], oldThird);
    EXPECT_EQ((*store)[3], MacroRecord{});
    EXPECT_EQ(NamedMacroCount(*store), 3u);

    ExportMacroBlocks(*store, *image);
    EXPECT_EQ(image->macroBlocks[1][2], 3);  // old macro 2 plays as macro 1
    EXPECT_EQ(image->macroBlocks[2][2], 4);
    // Export writes only the three named records, so block 3 still holds what it had before the
    // removal.
    EXPECT_EQ(image->macroBlocks[3], oldLast);

    const auto before = *store;
    // Index 3 is now past the named records, so the remove is refused.
    EXPECT_FALSE(RemoveMacro(*store, 3));
    EXPECT_EQ(*store, before);
    ASSERT_TRUE(RemoveMacro(*store, 2));  // the last one
    EXPECT_EQ(NamedMacroCount(*store), 2u);
    EXPECT_EQ((*store)[2], MacroRecord{});
}

TEST(MacroStoreTest, RenameRefusesEmptyAndOverlongNames) {
    auto store = StoreWith(2);
    EXPECT_EQ(RenameMacro(*store, 1, u"Fire"), MacroRename::Renamed);
    EXPECT_EQ(MacroName((*store)[1]), u"Fire");
    EXPECT_EQ(RenameMacro(*store, 0, u"Fire"), MacroRename::Renamed);  // duplicates are allowed

    const auto before = *store;
    EXPECT_EQ(RenameMacro(*store, 0, u""), MacroRename::Refused);
    EXPECT_EQ(RenameMacro(*store, 0, std::u16string(255, u'x')), MacroRename::Refused);
    // Index 2 is past the two named records.
    EXPECT_EQ(RenameMacro(*store, 2, u"Nobody"), MacroRename::NoSuchMacro);
    EXPECT_EQ(*store, before);
}

// The sparse copy tells a table from any other that differs in one byte, an empty record
// included, and gives the whole table back.
TEST(MacroStoreTest, SparseCopyKeepsEveryByteOfTheTable) {
    auto table = std::make_unique<MacroTable>();
    ASSERT_TRUE(SetMacroName((*table)[0], u"first"));
    (*table)[189].vkEvents[5] = 7;  // an unnamed record that is not empty
    // Equals compares every record, empty ones included, against the kept copy.
    const SparseMacroTable kept(*table);
    EXPECT_TRUE(kept.Equals(*table));

    auto other = std::make_unique<MacroTable>(*table);
    (*other)[0].loopCount[1] = 1;
    EXPECT_FALSE(kept.Equals(*other)) << "a kept record changed";
    *other = *table;
    (*other)[100].reserved = 1;
    EXPECT_FALSE(kept.Equals(*other)) << "an empty record changed";
    *other = *table;
    (*other)[189] = MacroRecord{};
    EXPECT_FALSE(kept.Equals(*other)) << "a kept record emptied";

    other->fill(MacroRecord{});
    (*other)[3].recordDelays = 1;
    kept.CopyTo(*other);
    EXPECT_TRUE(*other == *table);
}

TEST(MacroStoreTest, MakeMacroNameTakesTheFirstFreeNumber) {
    struct Case {
        std::vector<std::u16string> names;
        std::u16string expected;
    };
    const Case cases[] = {
        {{}, u"Macro_001"},
        {{u"Macro_001", u"Macro_003"}, u"Macro_002"},
        {{u"Macro_002", u"macro_001", u"Macro_001 "}, u"Macro_001"},
        {{u"Macro_001", u"Macro_002", u"Macro_003", u"Macro_004", u"Macro_005", u"Macro_006",
          u"Macro_007", u"Macro_008", u"Macro_009"},
         u"Macro_010"},
        {{u"Macro_001", u"Macro_002", u"Macro_003", u"Macro_004", u"Macro_005", u"Macro_006",
          u"Macro_007", u"Macro_008", u"Macro_009", u"Macro_010", u"Macro_011"},
         u"Macro_012"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Names are Macro_ with a three-digit number. The lowest number from 1 that no name
        // matches exactly wins, so names that differ in case or by a trailing space do not block
        // it.
        EXPECT_EQ(MakeMacroName(cases[i].names), cases[i].expected) << "case " << i;
    }
}

class MacroFileTest : public ::testing::Test {
  protected:
    TempFolder folder;
    std::filesystem::path file = folder / "MacroDefine.bin";
};

TEST_F(MacroFileTest, MissingFileIsCreatedFromTheStore) {
    auto store = std::make_unique<MacroTable>();
    EXPECT_EQ(LoadMacroFile(file, *store), MacroLoad::Created);
    // The created file is the store's bytes, here all zero, and the store is left as it was.
    EXPECT_EQ(ReadAll(file), std::vector<std::uint8_t>(169860, 0));
    EXPECT_EQ(*store, MacroTable{});

    // A folder that does not exist makes creation fail.
    EXPECT_EQ(LoadMacroFile(folder / "no-such-folder" / "MacroDefine.bin", *store),
              MacroLoad::CreateFailed);
}

TEST_F(MacroFileTest, ShortFileLeavesTheRestZero) {
    std::vector<std::uint8_t> bytes(1000, 0x41);
    WriteAll(file, bytes);
    auto store = StoreWith(5);
    EXPECT_EQ(LoadMacroFile(file, *store), MacroLoad::Short);
    const auto loaded = BytesOf(*store);
    // The store is overwritten from the file's start, and everything past the 1000th byte is
    // zeroed. The keymap load, by contrast, keeps unread bytes.
    EXPECT_EQ(loaded[999], 0x41);
    EXPECT_EQ(std::count(loaded.begin() + 1000, loaded.end(), 0), 169860 - 1000);
    EXPECT_EQ(ReadAll(file).size(), 1000u);  // taken as it is
}

TEST_F(MacroFileTest, SaveAndLoadRoundTripByteForByte) {
    auto saved = StoreWith(3);
    (*saved)[189].reserved = 0x99;
    ASSERT_EQ(SaveMacroFile(file, *saved), FileWriteResult::Written);
    const auto bytes = ReadAll(file);
    ASSERT_EQ(bytes.size(), 169860u);
    // The first byte is the low byte of 'M', the first unit of record 0's name.
    EXPECT_EQ(bytes[0], u'M');
    // Record 1 starts at byte 894, and its loop count, 11, sits at offset 510.
    EXPECT_EQ(bytes[894 + 510], 11);  // loop count of record 1, low byte first
    // Offset 513 of record 2 holds 3, the value StoreWith gives record 2's device events.
    EXPECT_EQ(bytes[894 * 2 + 513], 3);
    // The file's last byte is record 189's reserved byte.
    EXPECT_EQ(bytes[169859], 0x99);

    auto loaded = std::make_unique<MacroTable>();
    EXPECT_EQ(LoadMacroFile(file, *loaded), MacroLoad::Loaded);
    EXPECT_EQ(*loaded, *saved);
}

}  // namespace
}  // namespace zentrik

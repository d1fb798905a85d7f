/*
 * Checks the per-key record table. ResetKeyRecords gives layout records 0 to 107 their layout vk
 * and clears every record past the layout. ResetRecord clears the assignment but keeps the vk and
 * the action path. The action path is held as UTF-16 in a 512-byte field, and KeyMapEntryOf finds
 * image entries row by row.
 */
#include "config/KeyRecord.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zentrik {
namespace {

TEST(KeyRecords, ResetGivesEveryLayoutKeyItsOwnCodeAndNothingElse) {
    auto table = std::make_unique<KeyRecordTable>();
    table->fill(KeyRecord{});
    (*table)[7].assignKind = 5;
    (*table)[200].keyList[3] = 9;
    ResetKeyRecords(*table);
    EXPECT_EQ((*table)[0].keyVk, 0x1B);
    EXPECT_EQ((*table)[100].keyVk, 0x5D);
    // Two layout positions can share one vk.
    EXPECT_EQ((*table)[101].keyVk, 0x5D);
    EXPECT_EQ((*table)[107].keyVk, 0x6E);
    EXPECT_EQ((*table)[7].assignKind, 0);
    for (std::size_t i = 108; i < table->size(); ++i) {
        EXPECT_EQ((*table)[i], KeyRecord{}) << i;
    }
}

TEST(KeyRecords, ResetRecordKeepsTheKeyAndItsPath) {
    KeyRecord record;
    record.keyVk = 0x41;
    record.assignKind = 1;
    record.keyCount = 3;
    record.keyList[0] = 0xA2;
    record.keyList[254] = 1;
    ASSERT_TRUE(SetActionPath(record, u"/home/ünïcode/ding.mp3"));
    ResetRecord(record);
    EXPECT_EQ(record.keyVk, 0x41);
    EXPECT_EQ(record.assignKind, 0);
    EXPECT_EQ(record.keyCount, 0);
    EXPECT_EQ(record.keyList[0], 0);
    EXPECT_EQ(record.keyList[254], 0);
    EXPECT_EQ(ActionPathOf(record), u"/home/ünïcode/ding.mp3");
    EXPECT_EQ(record.actionPath[2], u'h');  // UTF-16, low byte first
}

TEST(KeyRecords, ActionPathStaysTerminatedWithinItsRecord) {
    KeyRecord record;
    const std::u16string longest(255, u'a');
    ASSERT_TRUE(SetActionPath(record, longest));
    // 255 units fill bytes 0 to 509, leaving bytes 510 and 511 for the terminator, so a 256th unit
    // has no room and is refused.
    EXPECT_EQ(record.actionPath[510], 0);
    EXPECT_EQ(record.actionPath[511], 0);
    EXPECT_EQ(ActionPathOf(record), longest);

    EXPECT_FALSE(SetActionPath(record, std::u16string(256, u'b')));
    EXPECT_EQ(ActionPathOf(record), longest);  // refused, unchanged

    // A foreign file may hold no terminator at all: reading stops at the record's end.
    record.actionPath.fill(0x41);
    // 512 bytes without a terminator read back as 256 units.
    EXPECT_EQ(ActionPathOf(record).size(), 256u);
}

TEST(KeyRecords, KeyMapEntriesAreFoundRowMajor) {
    ConfigImage image;
    KeyMapEntryOf(image, 0).code2 = 0x29;   // Esc: row 5, column 0
    KeyMapEntryOf(image, 98).code2 = 0x2C;  // Space: row 0, column 5
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&image.keyMap);
    // Entries are 4 bytes with code2 at offset 2, in rows of 21 entries: row 5, column 0 is entry
    // 105 at byte 420, and row 0, column 5 is entry 5 at byte 20.
    EXPECT_EQ(bytes[420 + 2], 0x29);
    EXPECT_EQ(bytes[20 + 2], 0x2C);
}

}  // namespace
}  // namespace zentrik

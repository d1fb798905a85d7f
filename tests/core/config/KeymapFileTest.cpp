/*
 * Checks the keymap file, which is the ConfigImage followed byte for byte by the KeyRecordTable.
 * SaveKeymapFile writes through a temporary that is then renamed into place. LoadKeymapFile reads
 * as much as the file holds and restores each layout record's vk from the layout. It can also
 * reload only the records. A missing file is created from the live image with reset records.
 */
#include "config/KeymapFile.h"

#include <gtest/gtest.h>

#include <memory>

#include "base/Bytes.h"
#include "support/Files.h"
#include "support/TempFolder.h"

namespace zentrik {
namespace {

using testing::ReadAll;
using testing::TempFolder;
using testing::WriteAll;

struct Tables {
    ConfigImage image;
    KeyRecordTable records;
};

class KeymapFileTest : public ::testing::Test {
  protected:
    // The image gets pattern and the records pattern + 1, so each byte shows which table it
    // belongs to and whether a load overwrote it.
    std::unique_ptr<Tables> MakeTables(std::uint8_t pattern) {
        auto tables = std::make_unique<Tables>();
        for (auto& byte : BytesOf(tables->image)) {
            byte = pattern;
        }
        for (auto& byte : BytesOf(tables->records)) {
            byte = static_cast<std::uint8_t>(pattern + 1);
        }
        return tables;
    }

    TempFolder folder;
    std::filesystem::path file = folder / "keymap.bin";
};

TEST_F(KeymapFileTest, RoundTripIsByteExactApartFromLayoutVks) {
    const auto saved = MakeTables(0x11);
    ASSERT_EQ(SaveKeymapFile(file, saved->image, saved->records), FileWriteResult::Written);

    const auto bytes = ReadAll(file);
    // 10060 image bytes plus 255 records of 772 bytes make 206920. Bytes 10059 and 10060 mark
    // where the image ends and the records begin.
    ASSERT_EQ(bytes.size(), 206920u);
    EXPECT_EQ(bytes[0], 0x11);
    EXPECT_EQ(bytes[10059], 0x11);
    EXPECT_EQ(bytes[10060], 0x12);
    EXPECT_EQ(bytes[206919], 0x12);

    auto loaded = MakeTables(0);
    bool reloadKeyRecordsOnly = false;
    EXPECT_EQ(LoadKeymapFile(file, loaded->image, loaded->records, reloadKeyRecordsOnly),
              KeymapLoad::Loaded);
    EXPECT_EQ(loaded->image, saved->image);
    // The file's keyVk of layout records does not count: the layout's value comes back.
    EXPECT_EQ(loaded->records[0].keyVk, 0x1B);
    EXPECT_EQ(loaded->records[107].keyVk, 0x6E);
    // Record 108 lies past the layout, so the vk from the file is kept.
    EXPECT_EQ(loaded->records[108].keyVk, 0x12);
    // Copying the saved vks back lets the remaining bytes be compared whole.
    loaded->records[0].keyVk = saved->records[0].keyVk;
    loaded->records[107].keyVk = saved->records[107].keyVk;
    EXPECT_EQ(loaded->records[0], saved->records[0]);
    EXPECT_EQ(loaded->records[254], saved->records[254]);
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(KeymapFileTest, ReloadingKeyRecordsOnlyLeavesTheImageAndClearsTheFlag) {
    const auto saved = MakeTables(0x22);
    ASSERT_EQ(SaveKeymapFile(file, saved->image, saved->records), FileWriteResult::Written);

    auto live = MakeTables(0x70);
    const ConfigImage before = live->image;
    bool reloadKeyRecordsOnly = true;
    EXPECT_EQ(LoadKeymapFile(file, live->image, live->records, reloadKeyRecordsOnly),
              KeymapLoad::Loaded);
    // The flag is a one-shot request that a successful load clears.
    EXPECT_FALSE(reloadKeyRecordsOnly);
    EXPECT_EQ(live->image, before);
    // 0x23 is the saved records' byte (0x22 + 1), so the records came from the file while the
    // image kept 0x70.
    EXPECT_EQ(live->records[3].assignKind, 0x23);
}

TEST_F(KeymapFileTest, ShortFileIsReadAsFarAsItGoes) {
    // The whole image and the first two records and a half.
    std::vector<std::uint8_t> bytes(10060 + 772 * 2 + 200, 0x33);
    // 10060 + 2 × 772 + 200 bytes: records 0 and 1 are whole, and record 2 stops after its first
    // 200 bytes.
    WriteAll(file, bytes);

    auto live = MakeTables(0x44);
    bool reloadKeyRecordsOnly = false;
    EXPECT_EQ(LoadKeymapFile(file, live->image, live->records, reloadKeyRecordsOnly),
              KeymapLoad::Short);
    EXPECT_EQ(live->image.lightEffect, 0x33);
    EXPECT_EQ(live->records[1].assignKind, 0x33);
    EXPECT_EQ(live->records[2].keyList[100], 0x33);  // record byte 102 was in the file
    // Bytes beyond the file's end keep the live value 0x45 instead of being zeroed. A partly read
    // record still gets its layout vk back.
    EXPECT_EQ(live->records[2].keyCount, 0x45);      // record byte 257 was not
    EXPECT_EQ(live->records[254].assignKind, 0x45);
    EXPECT_EQ(live->records[2].keyVk, KeyLayout[2].vk);
}

TEST_F(KeymapFileTest, MissingFileIsCreatedFromTheImageWithClearedRecords) {
    auto live = MakeTables(0x55);
    bool reloadKeyRecordsOnly = true;
    EXPECT_EQ(LoadKeymapFile(file, live->image, live->records, reloadKeyRecordsOnly),
              KeymapLoad::Created);
    // Creating the file is not a reload, so the flag stays set.
    EXPECT_TRUE(reloadKeyRecordsOnly);  // nothing was reloaded
    EXPECT_EQ(live->records[0].keyVk, 0x1B);
    EXPECT_EQ(live->records[0].assignKind, 0);
    EXPECT_EQ(live->records[200], KeyRecord{});

    const auto bytes = ReadAll(file);
    ASSERT_EQ(bytes.size(), 206920u);
    EXPECT_EQ(bytes[10059], 0x55);
    // Byte 10059 is the last byte of the unchanged image. Byte 10061, the second byte of record 0,
    // was cleared by the reset.
    EXPECT_EQ(bytes[10061], 0);
}

TEST_F(KeymapFileTest, UnwritableFolderLosesNothingAndSaysSo) {
    const auto nowhere = folder / "missing-folder" / "keymap.bin";
    auto live = MakeTables(0x66);
    bool reloadKeyRecordsOnly = false;
    EXPECT_EQ(LoadKeymapFile(nowhere, live->image, live->records, reloadKeyRecordsOnly),
              KeymapLoad::CreateFailed);
    // A failed create leaves the live image as it was.
    EXPECT_EQ(live->image.lightEffect, 0x66);
    EXPECT_EQ(SaveKeymapFile(nowhere, live->image, live->records), FileWriteResult::Failed);
}

TEST_F(KeymapFileTest, FailedSaveLeavesWhatWasThereAndNoTemporary) {
    const auto saved = MakeTables(0x21);
    // A rename cannot replace a non-empty folder, so this save fails at its last step.
    std::filesystem::create_directories(file / "inside");
    // The target path is now a non-empty directory.
    EXPECT_EQ(SaveKeymapFile(file, saved->image, saved->records), FileWriteResult::Failed);
    EXPECT_TRUE(std::filesystem::is_directory(file / "inside"));
    // The one entry is that directory: the temporary was removed after the rename failed.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              1);
}

}  // namespace
}  // namespace zentrik

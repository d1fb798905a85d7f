// The main window's key click around the key assignment window: the records reloaded from
// keymap.bin, and the commit with the enable bit only when the window closes with OK.

#include "windows/OpenKeyAssignment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>

#include "KeyAssignmentFixture.h"
#include "base/Bytes.h"
#include "config/KeymapFile.h"
#include "keymap/HostActions.h"
#include "support/Files.h"
#include "support/TempFolder.h"

namespace zentrik::testing {
namespace {

class OpenKeyAssignmentTest : public KeyAssignmentFixture {
  protected:
    OpenKeyAssignmentTest() {
        state->image.keyMap = FactoryKeyMapRowMajor();
        state->keyModifiedFlags.fill(0);
        SaveWithRecord(Record());
        state->assign.selectedKey = 0;
    }

    // Key A's record `record` is what keymap.bin holds.
    void SaveWithRecord(const KeyRecord& record) {
        Record() = record;
        saved = record;
        EXPECT_EQ(SaveKeymapFile(file, state->image, state->keyRecords), FileWriteResult::Written);
        // An unsaved change to the record, which the opening must drop.
        Store(AssignKind::Combine, {VkLCtrl, VkC, VkB}, 3);
    }

    // Opens the window on key A and runs `inside` in it.
    KeyAssignmentOutcome OpenAndDo(const std::function<void()>& inside) {
        return OpenKeyAssignment(
            *state, KeyA, file,
            [&] {
                ++runs;
                EXPECT_EQ(Record(), saved);  // reloaded from keymap.bin
                EXPECT_EQ(state->assign.currentKeyVk, VkA);
                model.Open();
                inside();
                model.Destroyed();
                return host.closed.value_or(KeyAssignmentClose::Cancel);
            },
            [&](const ConfigImage& image, const KeyRecordTable& records) {
                ++keymapSaves;
                EXPECT_EQ(SaveKeymapFile(file, image, records), FileWriteResult::Written);
                saved = records[KeyA];
            });
    }

    // Opens the window on key A and clicks `clicks` in it, pressing B first.
    KeyAssignmentOutcome OpenAndClick(std::initializer_list<Point> clicks) {
        return OpenAndDo([&] {
            Press(VkB);
            for (const auto& at : clicks) {
                Click(at);
            }
        });
    }

    // keymap.bin holds the image and the records as they are in memory.
    void ExpectFileHoldsState() {
        const auto bytes = ReadAll(file);
        const auto image = BytesOf(state->image);
        const auto records = BytesOf(state->keyRecords);
        ASSERT_EQ(bytes.size(), image.size() + records.size());
        EXPECT_TRUE(std::equal(image.begin(), image.end(), bytes.begin()));
        EXPECT_TRUE(std::equal(records.begin(), records.end(), bytes.end() - records.size()));
    }

    TempFolder folder;
    std::filesystem::path file = folder / "keymap.bin";
    KeyRecord saved;  // key A's record in keymap.bin
    int runs = 0, keymapSaves = 0;
};

// Key A as a stored "Startup" action, and as a stored combination.
KeyRecord StartupRecord() {
    KeyRecord record;
    record.keyVk = VkA;
    record.assignKind = static_cast<std::uint8_t>(AssignKind::Startup);
    std::copy_n(std::array<std::uint8_t, 4>{3, 0, 0x23, 2}.begin(), 4, record.keyList.begin());
    EXPECT_TRUE(SetActionPath(record, u"/usr/bin/calculator"));
    return record;
}

KeyRecord CombineRecord() {
    KeyRecord record;
    record.keyVk = VkA;
    record.assignKind = static_cast<std::uint8_t>(AssignKind::Combine);
    record.keyList[0] = VkLCtrl;
    record.keyList[1] = VkC;
    record.keyCount = 2;
    return record;
}

TEST_F(OpenKeyAssignmentTest, CancelLeavesTheKeyMapTheMaskAndTheFlagsAlone) {
    const auto imageBefore = state->image;
    const auto flagsBefore = state->keyModifiedFlags;
    const auto fileBefore = ReadAll(file);

    EXPECT_EQ(OpenAndClick({TickBox, TabAdvance, CloseButton}), KeyAssignmentOutcome::Cancelled);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(BytesOf(state->image).size() == BytesOf(imageBefore).size() &&
                std::equal(BytesOf(state->image).begin(), BytesOf(state->image).end(),
                           BytesOf(imageBefore).begin()));
    EXPECT_EQ(state->keyModifiedFlags, flagsBefore);
    EXPECT_EQ(ReadAll(file), fileBefore);
    EXPECT_EQ(keymapSaves, 0);
    EXPECT_EQ(Record(), saved);  // the Advance tab changed only the window's copy
    EXPECT_FALSE(host.capturing);
}

TEST_F(OpenKeyAssignmentTest, SaveWithDisableTickedCommitsAndDisablesTheKey) {
    EXPECT_EQ(OpenAndClick({TickBox, SaveButton}), KeyAssignmentOutcome::Committed);
    EXPECT_EQ(KeyMapEntryOf(state->image, KeyA), (KeyMapEntry{0, 0, 0x05, 0}));
    EXPECT_EQ(Record().assignKind, 0);
    EXPECT_EQ(Record().keyList[0], VkB);
    EXPECT_FALSE(IsEnableBitSet(state->image, KeyLayout[KeyA].enableBit));
    EXPECT_EQ(state->keyModifiedFlags[KeyA], 1);
    EXPECT_EQ(keymapSaves, 1);

    // The file holds the state with the mask change.
    const auto bytes = ReadAll(file);
    const auto image = BytesOf(state->image);
    ASSERT_EQ(bytes.size(), KeymapFileSize);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), bytes.begin()));

    // Default enables it again, whatever the box says.
    EXPECT_EQ(OpenAndClick({DefaultButton}), KeyAssignmentOutcome::Committed);
    EXPECT_TRUE(IsEnableBitSet(state->image, KeyLayout[KeyA].enableBit));
    EXPECT_EQ(KeyMapEntryOf(state->image, KeyA), FactoryEntryOf(KeyA));
}

TEST_F(OpenKeyAssignmentTest, AKeyOutsideTheLayoutOpensNothing) {
    for (const int key : {-1, KeyCount}) {
        EXPECT_EQ(OpenKeyAssignment(
                      *state, key, file, [&] { return ++runs, KeyAssignmentClose::Ok; },
                      [&](const ConfigImage&, const KeyRecordTable&) { ++keymapSaves; }),
                  KeyAssignmentOutcome::Cancelled);
    }
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(keymapSaves, 0);
}

TEST_F(OpenKeyAssignmentTest, TabSwitchesThenCancelKeepTheRecordAndItsHostAction) {
    const struct {
        const char* name;
        KeyRecord record;
        Point close;
        bool hostAction;  // the keyboard's event for the key still finds the record
    } cases[] = {
        {"startup, Cancel", StartupRecord(), CancelButton, true},
        {"startup, close button", StartupRecord(), CloseButton, true},
        {"combine, Cancel", CombineRecord(), CancelButton, false},
        {"combine, close button", CombineRecord(), CloseButton, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SaveWithRecord(c.record);
        host.closed.reset();
        const auto fileBefore = ReadAll(file);

        EXPECT_EQ(OpenAndDo([&] {
                      for (const Point at : {TabSingleCombine, TabAdvance, TabSingleCombine}) {
                          Click(at);
                      }
                      EXPECT_EQ(model.WorkingRecord().assignKind, 0);
                      Click(c.close);
                  }),
                  KeyAssignmentOutcome::Cancelled);

        EXPECT_EQ(Record(), c.record);
        EXPECT_EQ(FindHostActionRecord(state->keyRecords, VkA).has_value(), c.hostAction);
        EXPECT_EQ(ReadAll(file), fileBefore);
        // The whole table is still what the file holds, so the main window's next Save or Close
        // writes the file back as it was.
        const auto records = BytesOf(state->keyRecords);
        ASSERT_EQ(fileBefore.size(), KeymapFileSize);
        EXPECT_TRUE(std::equal(records.begin(), records.end(), fileBefore.end() - records.size()));
    }
    EXPECT_EQ(keymapSaves, 0);
}

TEST_F(OpenKeyAssignmentTest, TabSwitchesThenOkCommitWhatTheWindowLeft) {
    const std::u16string sound = u"/home/user/Music/ding.mp3";
    const auto reset = [](KeyRecord record) {
        ResetRecord(record);
        return record;
    };
    const struct {
        const char* name;
        KeyRecord record;
        std::function<void()> then;  // after the three tab switches
        KeyRecord expected;
        KeyMapEntry entry;
    } cases[] = {
        {"startup, B on Single",
         StartupRecord(),
         [this] {
             Press(VkB);
             Click(SaveButton);
         },
         [&] {
             KeyRecord r = reset(StartupRecord());
             r.keyList[0] = VkB;
             r.keyCount = 1;
             return r;
         }(),
         {0, 0, 0x05, 0}},
        {"startup, nothing captured", StartupRecord(), [this] { Click(SaveButton); },
         reset(StartupRecord()), FactoryEntryOf(KeyA)},
        // The host-action commit leaves keyCount alone: the count the Single/Combine tab cleared
        // in the window's copy is the one committed.
        {"combine, Play Sound",
         CombineRecord(),
         [this, &sound] {
             host.chooserAnswers.push_back(sound);
             Click(TabAdvance);
             Click(AdvanceBrowse(0));
             Click(SaveButton);
         },
         [&] {
             KeyRecord r = reset(CombineRecord());
             r.assignKind = static_cast<std::uint8_t>(AssignKind::PlaySound);
             std::copy_n(std::array<std::uint8_t, 4>{3, 0, 0x23, 2}.begin(), 4, r.keyList.begin());
             EXPECT_TRUE(SetActionPath(r, sound));
             return r;
         }(),
         {10, 0, VkA, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SaveWithRecord(c.record);
        host.closed.reset();

        EXPECT_EQ(OpenAndDo([&] {
                      for (const Point at : {TabSingleCombine, TabAdvance, TabSingleCombine}) {
                          Click(at);
                      }
                      c.then();
                  }),
                  KeyAssignmentOutcome::Committed);
        EXPECT_EQ(Record(), c.expected);
        EXPECT_EQ(KeyMapEntryOf(state->image, KeyA), c.entry);
        ExpectFileHoldsState();
    }
}

}  // namespace
}  // namespace zentrik::testing

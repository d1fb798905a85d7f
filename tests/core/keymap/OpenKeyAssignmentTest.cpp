// The main window's key click around the key assignment window: the records reloaded from
// keymap.bin, and the commit with the enable bit only when the window closes with OK.

#include "mainwin/OpenKeyAssignment.h"

#include <gtest/gtest.h>

#include "KeyAssignmentFixture.h"
#include "base/Bytes.h"
#include "config/KeymapFile.h"
#include "support/Files.h"
#include "support/TempFolder.h"

namespace zentrik::testing {
namespace {

class OpenKeyAssignmentTest : public KeyAssignmentFixture {
  protected:
    OpenKeyAssignmentTest() {
        state->image.keyMap = FactoryKeyMapRowMajor();
        state->keyModifiedFlags.fill(0);
        EXPECT_EQ(SaveKeymapFile(file, state->image, state->keyRecords), FileWriteResult::Written);
        // An unsaved change to the record, which the opening must drop.
        Store(AssignKind::Combine, {VkLCtrl, VkC}, 2);
        state->assign.selectedKey = 0;
    }

    // Opens the window on key A and clicks `clicks` in it, pressing B first.
    KeyAssignmentOutcome OpenAndClick(std::initializer_list<Point> clicks) {
        return OpenKeyAssignment(
            *state, KeyA, file,
            [&] {
                ++runs;
                EXPECT_EQ(Record().assignKind, 0);  // reloaded from keymap.bin
                EXPECT_EQ(state->assign.currentKeyVk, VkA);
                model.Open();
                Press(VkB);
                for (const auto& at : clicks) {
                    Click(at);
                }
                model.Destroyed();
                return host.closed.value_or(KeyAssignmentClose::Cancel);
            },
            [&](const ConfigImage& image, const KeyRecordTable& records) {
                ++keymapSaves;
                EXPECT_EQ(SaveKeymapFile(file, image, records), FileWriteResult::Written);
            });
    }

    TempFolder folder;
    std::filesystem::path file = folder / "keymap.bin";
    int runs = 0, keymapSaves = 0;
};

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
    EXPECT_EQ(Record().assignKind, 255);  // the Advance tab's change stays in memory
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

}  // namespace
}  // namespace zentrik::testing

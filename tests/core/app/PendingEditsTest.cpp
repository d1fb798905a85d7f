#include "app/PendingEdits.h"

#include <gtest/gtest.h>

#include <memory>

namespace zentrik {
namespace {

// The window has unsaved edits when a change from outside arrives: the outside change is made
// over what the keyboard holds, and the edits come back wherever it did not write.
TEST(PendingEdits, OutsideChangeWritesOnlyItselfAndTheWindowsEditsStayUnsaved) {
    auto state = std::make_unique<AppState>();
    state->image.lightBrightness = 2;
    state->image.lightSpeed = 1;
    state->image.winLock = 0;
    state->keyRecords[7].assignKind = 1;
    TakeSnapshot(*state);
    SaveKeyRecords(*state);

    // The window's edits: brightness, speed, and key 7's and key 9's records.
    state->image.lightBrightness = 4;
    state->image.lightSpeed = 3;
    state->keyRecords[7].assignKind = 2;
    state->keyRecords[9].keyCount = 1;

    const PendingEdits edits = SetEditsAside(*state);
    EXPECT_EQ(state->image.lightBrightness, 2) << "the outside change starts from the keyboard";
    EXPECT_EQ(state->keyRecords[9].keyCount, 0);

    // The outside change: speed (also edited in the window), Win Lock and key 9; then it is
    // saved, so the snapshots follow it.
    state->image.lightSpeed = 0;
    state->image.winLock = 1;
    state->keyRecords[9].keyCount = 3;
    TakeSnapshot(*state);
    SaveKeyRecords(*state);

    RestoreEdits(*state, edits);
    EXPECT_EQ(state->image.lightBrightness, 4) << "an edit the change did not touch comes back";
    EXPECT_EQ(state->image.lightSpeed, 0) << "what the change wrote stands";
    EXPECT_EQ(state->image.winLock, 1);
    EXPECT_EQ(state->keyRecords[7].assignKind, 2);
    EXPECT_EQ(state->keyRecords[9].keyCount, 3);
    // Still unsaved: the snapshot is what the keyboard holds.
    EXPECT_EQ(state->snapshot.lightBrightness, 2);
    EXPECT_EQ(state->keyRecordSnapshot[7].assignKind, 1);
}

}  // namespace
}  // namespace zentrik

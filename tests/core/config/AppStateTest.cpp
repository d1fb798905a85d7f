/*
 * Checks that RestoreFromSnapshot returns both the image and the key records to what TakeSnapshot
 * and SaveKeyRecords last saved, so fields first changed afterwards go back to zero.
 */
#include "config/AppState.h"

#include <gtest/gtest.h>

#include <memory>

namespace zentrik {
namespace {

TEST(Snapshots, CancelRestoresImageAndKeyRecordsAsLastSaved) {
    auto state = std::make_unique<AppState>();
    state->image.lightBrightness = 20;
    state->keyRecords[5].assignKind = 3;
    TakeSnapshot(*state);
    SaveKeyRecords(*state);

    state->image.lightBrightness = 40;
    state->image.diyBlocks[4][511] = 9;
    state->keyRecords[5].assignKind = 0;
    state->keyRecords[200].keyList[0] = 1;
    RestoreFromSnapshot(*state);

    EXPECT_EQ(state->image.lightBrightness, 20);
    EXPECT_EQ(state->image.diyBlocks[4][511], 0);
    EXPECT_EQ(state->keyRecords[5].assignKind, 3);
    EXPECT_EQ(state->keyRecords[200].keyList[0], 0);
}

}  // namespace
}  // namespace zentrik

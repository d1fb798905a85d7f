// After a Save that reached the keyboard, the snapshot is the image again: nothing of what was
// written, colours included, is still found as a change (else the next Save sends it again and
// the window keeps showing unsaved edits).

#include <gtest/gtest.h>

#include <memory>

#include "app/TaskQueue.h"
#include "link/EventReader.h"
#include "link/SyncEngine.h"
#include "sim/SimulatedKeyboard.h"
#include "support/FakePlatform.h"
#include "support/Recording.h"
#include "support/TempFolder.h"

namespace zentrik {
namespace {

using namespace std::chrono_literals;

TEST(SaveSnapshot, ASaveOfEveryKindOfGroupLeavesNoChangeBehind) {
    testing::TempFolder folder;
    sim::SimulatedKeyboard keyboard;
    testing::RecordingPacer pacer;
    ReportProtocol protocol(keyboard, pacer);
    AcknowledgementSignal acknowledgements;
    TaskQueue queue;
    EventReader reader(keyboard, acknowledgements, queue, [](std::uint8_t) {});
    reader.Start();
    auto state = std::make_unique<AppState>();
    ResetKeyRecords(state->keyRecords);
    testing::FakeSyncView view;
    testing::FakeDialogs dialogs;
    testing::FakeShell shell;
    SyncEngine engine(*state, protocol, acknowledgements, {folder.path(), folder.path()}, view,
                      dialogs, shell, SyncOptions{500ms});
    engine.StartStartupRead(queue);
    queue.RunUntil([&] { return view.startupReads + view.startupReadFailures > 0; }, 5s);
    engine.WaitForStartupRead();
    queue.RunPending();
    ASSERT_EQ(view.startupReads, 1);

    state->image.lightColours[0] = {0x12, 0x34, 0x56};
    state->image.lightColours[6] = {0x65, 0x43, 0x21};
    state->image.gameMode = 1;
    state->image.reportRate = 3;
    state->image.responseTime = 2;
    state->image.keyMap[0].code2 = 0x04;
    state->image.keyEnableMask[3] = 0;
    state->image.macroBlocks[7][0] = 0x01;
    state->image.diyBlocks[1][4] = 9;
    state->image.lightBrightness = 12;
    ASSERT_TRUE(FindChanges(state->image, state->snapshot).colours);

    ASSERT_EQ(engine.Save().outcome, SaveResult::Outcome::Written);

    const ChangeSet left = FindChanges(state->image, state->snapshot);
    EXPECT_FALSE(left.colours);
    EXPECT_FALSE(left.gameMode);
    EXPECT_FALSE(left.reportRate);
    EXPECT_FALSE(left.responseTime);
    EXPECT_FALSE(left.keyMap);
    EXPECT_FALSE(left.keyEnable);
    EXPECT_TRUE(left.macroBlocks.none());
    EXPECT_TRUE(left.diyBlocks.none());
    EXPECT_FALSE(left.lightMode);
    EXPECT_EQ(state->snapshot.lightColours, keyboard.Memory().colours);
    // So the next Save has nothing to send.
    EXPECT_EQ(engine.Save().outcome, SaveResult::Outcome::NothingChanged);
}

}  // namespace
}  // namespace zentrik

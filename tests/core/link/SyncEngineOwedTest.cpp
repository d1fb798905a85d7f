// What the engine says after the keyboard misbehaved must be true of the keyboard. A group whose
// write was not confirmed, or that a stopped read or factory reset left unknown, is sent by the
// next Save even where the image equals the snapshot; a whole read makes the snapshot what the
// keyboard holds, so that Cancel goes back to it.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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

// Whether the keyboard stores every setting as the image has it.
bool Holds(const sim::FirmwareMemory& memory, const ConfigImage& image) {
    return memory.lightEffect == image.lightEffect && memory.brightness == image.lightBrightness &&
           memory.colours == image.lightColours && memory.gameMode == image.gameMode &&
           memory.reportRate == image.reportRate && memory.responseTime == image.responseTime &&
           memory.keyMap == image.keyMap && memory.macroBlocks == image.macroBlocks &&
           memory.diyBlocks == image.diyBlocks;
}

// The engine against the simulated keyboard, its settings read and then changed by a Save, so
// that they are no longer the factory's.
struct Rig {
    explicit Rig(const testing::TempFolder& folder)
        : engine(*state, protocol, acknowledgements, {folder.path(), folder.path()}, view, dialogs,
                 shell, SyncOptions{500ms}) {
        ResetKeyRecords(state->keyRecords);
        reader.Start();
        EXPECT_EQ(engine.ReadAllSettings(), TransferStatus::Ok);
        SaveKeyRecords(*state);
        state->image.lightBrightness = 20;
        state->image.lightColours[1] = {1, 2, 3};
        state->image.macroBlocks[4][0] = 0x07;
        EXPECT_EQ(engine.Save().outcome, SaveResult::Outcome::Written);
    }

    // The keyboard is plugged back in; its event side is listened to again.
    void Replug() {
        keyboard.Replug();
        reader.Start();
    }

    // Transfers made through the protocol so far.
    int Transfers() const {
        return static_cast<int>(
            std::count_if(trace.lines.begin(), trace.lines.end(),
                          [](const std::string& line) { return !line.starts_with("~"); }));
    }

    sim::SimulatedKeyboard keyboard;
    testing::TraceRecorder trace{keyboard};
    ReportProtocol protocol{trace.transport, trace.pacer};
    AcknowledgementSignal acknowledgements;
    TaskQueue queue;
    EventReader reader{keyboard, acknowledgements, queue, [](std::uint8_t) {}};
    std::unique_ptr<AppState> state = std::make_unique<AppState>();
    testing::FakeSyncView view;
    testing::FakeDialogs dialogs;
    testing::FakeShell shell;
    SyncEngine engine;
};

// The keyboard takes a group's writes but never confirms them. Whether the user then cancels or
// edits the value back, the next Save sends the group again, as the keyboard holds the edit.
TEST(SyncEngineOwed, AnUnconfirmedGroupIsSentAgainAfterCancelOrEditBack) {
    struct Case {
        const char* name;
        std::function<void(ConfigImage&)> edit;
        std::function<void(ConfigImage&)> editBack;  // none: Cancel
        WriteGroup group;
    };
    const Case cases[] = {
        {"colours, cancelled",
         [](ConfigImage& image) {
             image.lightColours[1] = {9, 8, 7};
         },
         nullptr,
         {WriteGroup::Kind::Colours}},
        {"macro block, edited back",
         [](ConfigImage& image) { image.macroBlocks[4][0] = 0x55; },
         [](ConfigImage& image) { image.macroBlocks[4][0] = 0x07; },
         {WriteGroup::Kind::Macro, 4}},
    };
    testing::TempFolder folder;
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Rig rig(folder);
        const ConfigImage before = rig.state->image;
        test.edit(rig.state->image);
        rig.keyboard.DropAcknowledgementsAfter(1);  // the light mode's announcement only
        const auto unconfirmed = rig.engine.Save();
        EXPECT_EQ(unconfirmed.outcome, SaveResult::Outcome::Incomplete);
        EXPECT_EQ(unconfirmed.notWritten, std::vector<WriteGroup>{test.group});
        ASSERT_TRUE(Holds(rig.keyboard.Memory(), rig.state->image));  // it took them all

        rig.keyboard.SetDropAcknowledgements(false);
        if (test.editBack) {
            test.editBack(rig.state->image);
        } else {
            RestoreFromSnapshot(*rig.state);
        }
        EXPECT_EQ(rig.engine.Save().outcome, SaveResult::Outcome::Written);
        EXPECT_TRUE(Holds(rig.keyboard.Memory(), before));
        EXPECT_EQ(rig.state->image, before);
        EXPECT_FALSE(rig.engine.Owed().Any());
        EXPECT_EQ(rig.engine.Save().outcome, SaveResult::Outcome::NothingChanged);
    }
}

// Wherever the keyboard is lost in a factory reset (or in the arrival re-read, which turns game
// mode on for its read), what the engine said holds: a failed re-read leaves the window's
// settings as they were, and once the keyboard is back the next Save leaves it holding the image.
// Tried at the first and the last transfers of each and at some between.
TEST(SyncEngineOwed, KeyboardLostInAResetOrReReadIsSetRightByTheNextSave) {
    enum class Operation { FactoryReset, ArrivalReRead };
    // Runs the operation; true when it went through whole.
    const auto run = [](Rig& rig, Operation operation, const ConfigImage& image) {
        if (operation == Operation::ArrivalReRead) {
            return rig.engine.ArrivalReRead() == TransferStatus::Ok;
        }
        const FactoryResetOutcome outcome = rig.engine.RestoreFactorySettings();
        if (outcome == FactoryResetOutcome::ReReadFailed) {
            // "The window still shows the earlier settings."
            EXPECT_EQ(rig.state->image, image);
            EXPECT_EQ(rig.state->snapshot, image);
        }
        return outcome == FactoryResetOutcome::Done;
    };
    testing::TempFolder folder;
    for (const auto operation : {Operation::FactoryReset, Operation::ArrivalReRead}) {
        int transfers = 0;
        {
            Rig whole(folder);
            const int before = whole.Transfers();
            ASSERT_TRUE(run(whole, operation, whole.state->image));
            transfers = whole.Transfers() - before;
        }
        std::vector<int> failures;
        for (int failAfter = 0; failAfter < transfers; ++failAfter) {
            if (failAfter < 8 || failAfter % 64 == 0 || failAfter >= transfers - 8) {
                failures.push_back(failAfter);
            }
        }
        for (const int failAfter : failures) {
            SCOPED_TRACE(::testing::Message()
                         << (operation == Operation::FactoryReset ? "reset" : "re-read")
                         << ", lost after transfer " << failAfter << " of " << transfers);
            Rig rig(folder);
            rig.keyboard.FailTransfersAfter(failAfter);
            // Lost in the read-finished handling, the re-read itself went through whole.
            (void)run(rig, operation, rig.state->image);
            rig.Replug();
            EXPECT_TRUE(rig.engine.Save().Succeeded());
            EXPECT_TRUE(Holds(rig.keyboard.Memory(), rig.state->image));
            EXPECT_EQ(rig.state->snapshot, rig.state->image);
        }
    }
}

// A factory reset whose settings could not be read back, then the keyboard's return with its
// re-read: Cancel goes back to what was read, which is what the keyboard holds.
TEST(SyncEngineOwed, CancelAfterAReReadGoesBackToTheKeyboard) {
    testing::TempFolder folder;
    Rig rig(folder);
    rig.keyboard.FailTransfersAfter(2);  // the reset and its first follow-up
    ASSERT_EQ(rig.engine.RestoreFactorySettings(), FactoryResetOutcome::ReReadFailed);
    rig.Replug();
    ASSERT_EQ(rig.engine.ArrivalReRead(), TransferStatus::Ok);
    EXPECT_EQ(rig.state->snapshot, rig.state->image);

    RestoreFromSnapshot(*rig.state);
    EXPECT_EQ(rig.state->image.lightBrightness, 50);
    EXPECT_EQ(rig.state->image.gameMode, 1);  // the reset's own commands turned it on
    EXPECT_EQ(rig.engine.Save().outcome, SaveResult::Outcome::NothingChanged);
    EXPECT_TRUE(Holds(rig.keyboard.Memory(), rig.state->image));
}

}  // namespace
}  // namespace zentrik

#include "link/SyncEngine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/TaskQueue.h"
#include "config/KeymapFile.h"
#include "link/ConfigurationRead.h"
#include "link/EventReader.h"
#include "sim/SimulatedKeyboard.h"
#include "support/FakePlatform.h"
#include "support/Files.h"
#include "support/Recording.h"
#include "support/TempFolder.h"

namespace zentrik {
namespace {

using namespace std::chrono_literals;
using testing::FakeDialogs;
using testing::FakeShell;
using testing::FakeSyncView;
using testing::TraceRecorder;

// The whole link against the simulated keyboard: the real protocol and engine, an event reader
// thread delivering acknowledgements, pauses recorded instead of slept.
class SyncEngineTest : public ::testing::Test {
  protected:
    SyncEngineTest() {
        ResetKeyRecords(state->keyRecords);
        reader.Start();
    }

    // The command bytes of the feature reports sent, in order ("08 01" for form 1).
    std::vector<std::string> Requests() const {
        std::vector<std::string> requests;
        for (const auto& line : trace.lines) {
            if (line.starts_with("> F")) {
                requests.push_back(line.substr(7, 5));
            }
        }
        return requests;
    }

    void StartupRead() {
        engine.StartStartupRead(queue);
        queue.RunUntil([&] { return view.startupReads + view.startupReadFailures > 0; }, 5s);
        engine.WaitForStartupRead();
        queue.RunPending();
        ASSERT_EQ(view.startupReads, 1);
    }

    // Every change unit of the image equals the snapshot, and the snapshot equals the keyboard
    // for the units the keyboard stores.
    void ExpectSnapshotIsTheKeyboard() {
        const auto memory = keyboard.Memory();
        EXPECT_EQ(state->snapshot.keyMap, memory.keyMap);
        EXPECT_EQ(state->snapshot.lightColours, memory.colours);
        EXPECT_EQ(state->snapshot.gameMode, memory.gameMode);
        EXPECT_EQ(state->snapshot.lightBrightness, memory.brightness);
        EXPECT_EQ(state->snapshot.macroBlocks, memory.macroBlocks);
    }

    testing::TempFolder folder;
    sim::SimulatedKeyboard keyboard;
    TraceRecorder trace{keyboard};
    ReportProtocol protocol{trace.transport, trace.pacer};
    AcknowledgementSignal acknowledgements;
    TaskQueue queue;
    std::vector<std::uint8_t> events;
    EventReader reader{keyboard, acknowledgements, queue,
                       [this](std::uint8_t code) { events.push_back(code); }};
    std::unique_ptr<AppState> state = std::make_unique<AppState>();
    FakeSyncView view;
    FakeDialogs dialogs;
    FakeShell shell;
    SyncEngine engine{*state,  protocol, acknowledgements,  {folder.path(), folder.path()}, view,
                      dialogs, shell,    SyncOptions{500ms}};
};

TEST_F(SyncEngineTest, StartupReadInOrderThenReadFinishedHandling) {
    StartupRead();
    // The keyboard's game mode first, so that the read can leave it as it found it.
    std::vector<std::string> expected = {"89 00", "09 01", "80 00", "88 00"};
    for (int slot = 0; slot < 7; ++slot) {
        expected.push_back("94 00");
    }
    for (const char* request : {"89 00", "81 00", "84 00", "8D 00", "8E 00"}) {
        expected.push_back(request);
    }
    for (int block = 0; block < 32; ++block) {
        expected.push_back("91 00");
    }
    for (int block = 0; block < 5; ++block) {
        expected.push_back("92 00");
    }
    expected.push_back("81 00");  // the report rate again
    expected.push_back("09 00");  // game mode off again, as the keyboard had it
    expected.push_back("81 00");  // read-finished: report rate,
    expected.push_back("88 00");  // then the light mode
    EXPECT_EQ(Requests(), expected);

    const auto memory = sim::FactoryMemory();
    EXPECT_EQ(state->image.lightEffect, memory.lightEffect);
    EXPECT_EQ(state->image.lightSpeed, 5);
    EXPECT_EQ(state->image.keyMap, memory.keyMap);
    EXPECT_EQ(state->image.gameMode, 0);
    EXPECT_EQ(keyboard.Memory().gameMode, 0);
    EXPECT_EQ(state->snapshot, state->image);
    EXPECT_EQ(state->deviceFirmwareVersion, (FirmwareVersion{1, 12}));
    EXPECT_EQ(view.sliders.back(), (FakeSyncView::Sliders{50, 5, 1}));
    EXPECT_EQ(testing::ReadAll(folder / "keymap.bin").size(), KeymapFileSize);
    EXPECT_TRUE(dialogs.questions.empty());  // no VER.bin, no prompt
}

TEST_F(SyncEngineTest, WriteBackSendsOnlyWhatChangedInItsOrder) {
    StartupRead();
    trace.lines.clear();

    EXPECT_EQ(engine.WriteBackChanges().outcome, SaveResult::Outcome::NothingChanged);
    EXPECT_TRUE(trace.lines.empty());

    // Only the brightness: the full light mode alone, with nothing to wait for.
    keyboard.SetDropAcknowledgements(true);
    state->image.lightBrightness = 20;
    EXPECT_EQ(engine.WriteBackChanges().outcome, SaveResult::Outcome::Written);
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"> F 00 08 02 03 05 14 08 01 D0", "~ 10"}));
    EXPECT_EQ(keyboard.Memory().brightness, 20);
    keyboard.SetDropAcknowledgements(false);
    trace.lines.clear();

    // One macro: announce, wait, the block, wait, the full light mode.
    state->image.macroBlocks[3][0] = 0x01;
    const auto result = engine.WriteBackChanges();
    EXPECT_EQ(result.outcome, SaveResult::Outcome::Written);
    EXPECT_EQ(Requests(), (std::vector<std::string>{"08 01", "11 00", "08 02"}));
    EXPECT_EQ(trace.lines[1], "~ 10");
    EXPECT_EQ(trace.lines[2], "~ 10");  // the pause of the write, then the one before the wait
    EXPECT_EQ(keyboard.Memory().macroBlocks[3][0], 0x01);
    EXPECT_EQ(state->snapshot, state->image);
}

TEST_F(SyncEngineTest, GroupsFollowTheKeyboardsOrder) {
    StartupRead();
    trace.lines.clear();
    state->image.diyBlocks[0][4] = 9;
    state->image.macroBlocks[31][5] = 1;
    state->image.keyEnableMask[3] = 0;
    state->image.keyMap[0].code2 = 0x04;
    state->image.responseTime = 2;
    state->image.reportRate = 3;
    state->image.gameMode = 1;
    state->image.lightColours[1] = {1, 2, 3};
    EXPECT_EQ(engine.WriteBackChanges().outcome, SaveResult::Outcome::Written);
    std::vector<std::string> expected = {"08 01"};
    for (int slot = 0; slot < 7; ++slot) {
        expected.push_back("14 00");
    }
    for (const char* request :
         {"09 01", "01 03", "04 02", "0D 00", "0E 00", "11 00", "12 00", "08 02"}) {
        expected.push_back(request);
    }
    EXPECT_EQ(Requests(), expected);
    EXPECT_EQ(keyboard.Memory().diyBlocks[0][4], 9);
}

TEST_F(SyncEngineTest, MissingAcknowledgementEndsTheWriteBackAndKeepsTheGroupsUnsaved) {
    StartupRead();
    const ConfigImage before = state->snapshot;
    keyboard.SetDropAcknowledgements(true);
    state->image.keyMap[0].code2 = 0x04;
    state->image.macroBlocks[3][0] = 0x01;
    state->image.lightBrightness = 7;

    const auto started = std::chrono::steady_clock::now();
    const auto result = engine.WriteBackChanges();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
    EXPECT_EQ(result.outcome, SaveResult::Outcome::Incomplete);
    EXPECT_EQ(result.notWritten,
              (std::vector<WriteGroup>{{WriteGroup::Kind::KeyMap}, {WriteGroup::Kind::Macro, 3}}));
    EXPECT_EQ(state->snapshot.keyMap, before.keyMap);
    EXPECT_EQ(state->snapshot.macroBlocks[3], before.macroBlocks[3]);
    EXPECT_EQ(keyboard.Memory().brightness, 7);  // the full light mode still ended it

    // Once the keyboard answers again, the next Save sends what was left.
    keyboard.SetDropAcknowledgements(false);
    trace.lines.clear();
    EXPECT_EQ(engine.WriteBackChanges().outcome, SaveResult::Outcome::Written);
    EXPECT_EQ(Requests(), (std::vector<std::string>{"08 01", "0D 00", "11 00", "08 02"}));
    EXPECT_EQ(state->snapshot, state->image);
}

TEST_F(SyncEngineTest, KeyboardLostDuringWriteBackIsReported) {
    StartupRead();
    state->image.keyMap[0].code2 = 0x04;
    state->image.macroBlocks[3][0] = 0x01;
    keyboard.FailTransfersAfter(4);  // form 1, then the key map request and two packets
    const auto result = engine.WriteBackChanges();
    EXPECT_EQ(result.outcome, SaveResult::Outcome::KeyboardLost);
    EXPECT_EQ(result.notWritten.front(), (WriteGroup{WriteGroup::Kind::KeyMap}));
    EXPECT_NE(state->snapshot.keyMap, state->image.keyMap);
    EXPECT_NE(state->snapshot.macroBlocks[3], state->image.macroBlocks[3]);
}

// Whatever transfer the keyboard disappears at, the start-up read is abandoned and the image
// keeps exactly what keymap.bin gave it.
TEST(StartupReadUnplug, AtEveryTransferLeavesTheImageAsLoaded) {
    testing::TempFolder folder;
    sim::SimulatedKeyboard reference;
    testing::RecordingPacer silent;
    int transfers = 0;
    {
        TraceRecorder counting(reference);
        ReportProtocol protocol(counting.transport, counting.pacer);
        ConfigImage image;
        DeviceIdentity identity;
        ASSERT_EQ(ReadStartupConfiguration(protocol, image, identity), TransferStatus::Ok);
        for (const auto& line : counting.lines) {
            transfers += line.starts_with("~") ? 0 : 1;
        }
    }
    ASSERT_EQ(transfers, 253);

    for (int failAfter = 0; failAfter < transfers; ++failAfter) {
        SCOPED_TRACE(failAfter);
        sim::SimulatedKeyboard keyboard;
        keyboard.FailTransfersAfter(failAfter);
        ReportProtocol protocol(keyboard, silent);
        AcknowledgementSignal acknowledgements;
        TaskQueue queue;
        auto state = std::make_unique<AppState>();
        state->image.lightEffect = 0xAB;  // as keymap.bin left it
        state->image.diyBlocks[4].fill(0xCD);
        const ConfigImage loaded = state->image;
        FakeSyncView view;
        FakeDialogs dialogs;
        FakeShell shell;
        SyncEngine engine(*state, protocol, acknowledgements, {folder.path(), folder.path()}, view,
                          dialogs, shell);
        engine.StartStartupRead(queue);
        engine.WaitForStartupRead();
        queue.RunPending();
        EXPECT_EQ(view.startupReadFailures, 1);
        EXPECT_EQ(state->image, loaded);
        EXPECT_EQ(view.repaints, 0);
    }
}

TEST(FirmwareCheck, OffersOnlyANewerFirmwareToKeyboardsFromOneTen) {
    struct Case {
        FirmwareVersion keyboard, updater;
        bool offer;
    };
    for (const auto& test :
         {Case{{1, 9}, {2, 0}, false}, Case{{1, 10}, {2, 0}, true}, Case{{2, 3}, {2, 3}, false},
          Case{{1, 12}, {0, 0}, false}, Case{{1, 12}, {1, 13}, true}, Case{{2, 3}, {2, 2}, false},
          Case{{0, 5}, {1, 0}, true}}) {
        EXPECT_EQ(ShouldOfferFirmwareUpdate(test.keyboard, test.updater), test.offer)
            << int(test.keyboard.major) << "." << int(test.keyboard.minor) << " vs "
            << int(test.updater.major) << "." << int(test.updater.minor);
    }
}

TEST_F(SyncEngineTest, ReadFinishedFromTheKeyboardPromptsAndStartsTheUpdater) {
    state->updaterFirmware = {2, 0};
    dialogs.answers = {Answer::Ok};
    StartupRead();
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(dialogs.questions[0].first, u"Update new firmware？");
    EXPECT_EQ(dialogs.questions[0].second, u"Firmware Update");
    ASSERT_EQ(shell.started.size(), 1u);
    EXPECT_EQ(shell.started[0], (folder.path() / "Zentrik_Update.exe").u16string());
}

TEST_F(SyncEngineTest, ReadFinishedAfterTheProfileManagerNeitherRereadsLightNorPrompts) {
    state->updaterFirmware = {2, 0};
    StartupRead();
    dialogs.questions.clear();
    trace.lines.clear();
    state->image.lightEffect = 52;  // a profile's effect, not yet on the keyboard
    engine.OnReadFinished(ReadFinishedSource::ProfileManager);
    EXPECT_EQ(Requests(), std::vector<std::string>{"81 00"});
    EXPECT_EQ(state->image.lightEffect, 52);
    EXPECT_TRUE(dialogs.questions.empty());
    bool reload = false;
    auto loaded = std::make_unique<AppState>();
    LoadKeymapFile(folder / "keymap.bin", loaded->image, loaded->keyRecords, reload);
    EXPECT_EQ(loaded->image.lightEffect, 52);
}

TEST_F(SyncEngineTest, FactoryResetRestoresTheKeyboardAndTheRecords) {
    StartupRead();
    state->image.lightEffect = 1;
    state->image.keyMap[0].code2 = 0x04;
    state->image.keyEnableMask[5] = 0;
    state->keyRecords[4].assignKind = 3;
    ASSERT_EQ(engine.WriteBackChanges().outcome, SaveResult::Outcome::Written);
    trace.lines.clear();

    ASSERT_EQ(engine.RestoreFactorySettings(), FactoryResetOutcome::Done);
    const auto requests = Requests();
    ASSERT_GE(requests.size(), 3u);
    EXPECT_EQ(requests[0], "13 FF");
    ExpectSnapshotIsTheKeyboard();
    EXPECT_EQ(trace.lines[1], "~ 300");
    EXPECT_EQ(requests[1], "09 01");
    EXPECT_EQ(state->image.lightEffect, 3);
    EXPECT_EQ(state->image.keyMap, sim::FactoryMemory().keyMap);
    EXPECT_EQ(state->image.keyEnableMask[5], 0xFF);
    EXPECT_EQ(state->keyRecords[4].assignKind, 0);
    EXPECT_EQ(state->snapshot, state->image);
    EXPECT_EQ(state->keyRecordSnapshot, state->keyRecords);
}

// Save tells the truth when the keyboard goes away at its very last write: the full light mode
// that ends every Save is named, and the next Save sends it again.
TEST_F(SyncEngineTest, KeyboardLostAtTheFinalLightModeIsNotASuccess) {
    StartupRead();
    state->image.macroBlocks[2][0] = 0x05;
    keyboard.UnplugBeforeTransfer(5);  // form 1, the macro request and its three packets
    const auto result = engine.Save();
    EXPECT_EQ(result.outcome, SaveResult::Outcome::KeyboardLost);
    EXPECT_EQ(result.notWritten, std::vector<WriteGroup>{{WriteGroup::Kind::LightMode}});
    EXPECT_NE(DescribeSaveResult(result).find("lighting mode"), std::string::npos);
    EXPECT_EQ(state->snapshot.macroBlocks[2], state->image.macroBlocks[2]);
    EXPECT_EQ(keyboard.Memory().macroBlocks[2][0], 0x05);

    keyboard.Replug();
    reader.Start();
    trace.lines.clear();
    EXPECT_EQ(engine.Save().outcome, SaveResult::Outcome::Written);
    EXPECT_EQ(Requests(), std::vector<std::string>{"08 02"});
}

// Seven colour writes are seven acknowledgements. When the keyboard stops acknowledging after
// the third, late ones must not pass for the colours', nor for the next group's.
TEST_F(SyncEngineTest, EveryColourWriteIsAcknowledgedBeforeTheNextGroup) {
    StartupRead();
    state->image.lightColours[0] = {0x12, 0x34, 0x56};
    state->image.gameMode = 1;
    keyboard.SetAcknowledgementDelay(30ms);
    keyboard.DropAcknowledgementsAfter(4);  // form 1 and three colours
    const auto result = engine.Save();
    EXPECT_EQ(result.outcome, SaveResult::Outcome::Incomplete);
    EXPECT_EQ(result.notWritten,
              (std::vector<WriteGroup>{{WriteGroup::Kind::Colours}, {WriteGroup::Kind::GameMode}}));
    EXPECT_NE(state->snapshot.lightColours, state->image.lightColours);
    EXPECT_EQ(state->snapshot.gameMode, 0);
    EXPECT_EQ(keyboard.Memory().gameMode, 0);

    keyboard.SetDropAcknowledgements(false);
    EXPECT_EQ(engine.Save().outcome, SaveResult::Outcome::Written);
    ExpectSnapshotIsTheKeyboard();
    EXPECT_EQ(keyboard.Memory().colours[0], (Colour{0x12, 0x34, 0x56}));
}

// A Save clicked while the keyboard is still being read waits for the read and its merge, then
// sends what differs from the keyboard; the merge, posted earlier, changes nothing afterwards.
TEST_F(SyncEngineTest, SaveDuringTheStartupReadIsNeverUndone) {
    engine.StartStartupRead(queue);
    EXPECT_EQ(engine.Save().outcome, SaveResult::Outcome::NothingChanged);
    EXPECT_EQ(view.startupReads, 1);
    EXPECT_EQ(state->image.lightBrightness, 50);

    state->image.lightBrightness = 7;
    state->image.keyMap[3].code2 = 0x1E;
    EXPECT_EQ(engine.Save().outcome, SaveResult::Outcome::Written);
    queue.RunPending();
    EXPECT_EQ(view.startupReads, 1);
    EXPECT_EQ(state->image.lightBrightness, 7);
    EXPECT_EQ(state->image.keyMap[3].code2, 0x1E);
    EXPECT_EQ(keyboard.Memory().brightness, 7);
    EXPECT_EQ(keyboard.Memory().keyMap[3].code2, 0x1E);
    EXPECT_EQ(state->snapshot, state->image);
}

// What the window writes into the image before the keyboard's settings are in (its sliders'
// first positions) is not the user's: the keyboard's settings replace it.
TEST_F(SyncEngineTest, TheStartupReadReplacesWhatTheWindowHeldBefore) {
    engine.StartStartupRead(queue);
    state->image.lightBrightness = 1;
    state->image.lightColourSelect = 1;
    engine.WaitForStartupRead();
    queue.RunPending();
    EXPECT_EQ(state->image.lightBrightness, 50);
    EXPECT_EQ(state->image.lightEffect, 3);
    EXPECT_EQ(state->image.lightColourSelect, 8);
    EXPECT_EQ(state->snapshot, state->image);
}

// Key records belong with the key map: when the key map does not reach the keyboard, the records
// stay out of their snapshot, so Cancel brings back a matching pair.
TEST_F(SyncEngineTest, RecordsJoinTheirSnapshotOnlyWithTheirKeyMap) {
    StartupRead();
    const auto oldRecords = state->keyRecordSnapshot;
    const auto oldKeyMap = state->snapshot.keyMap;
    state->image.keyMap[0].code2 = 0x04;
    state->keyRecords[0].assignKind = 2;
    keyboard.DropAcknowledgementsAfter(1);  // form 1 only
    EXPECT_EQ(engine.Save().outcome, SaveResult::Outcome::Incomplete);
    EXPECT_EQ(state->keyRecordSnapshot, oldRecords);
    RestoreFromSnapshot(*state);
    EXPECT_EQ(state->image.keyMap, oldKeyMap);
    EXPECT_EQ(state->keyRecords, oldRecords);

    keyboard.SetDropAcknowledgements(false);
    state->image.keyMap[0].code2 = 0x04;
    state->keyRecords[0].assignKind = 2;
    EXPECT_EQ(engine.Save().outcome, SaveResult::Outcome::Written);
    EXPECT_EQ(state->keyRecordSnapshot, state->keyRecords);
}

TEST_F(SyncEngineTest, GameModeOnBeforeTheReadStaysOn) {
    auto memory = keyboard.Memory();
    memory.gameMode = 1;
    keyboard.SetMemory(memory);
    StartupRead();
    EXPECT_EQ(state->image.gameMode, 1);
    EXPECT_EQ(keyboard.Memory().gameMode, 1);
    for (const auto& request : Requests()) {
        EXPECT_NE(request, "09 00");
    }
}

TEST_F(SyncEngineTest, FactoryResetTellsARefusedResetFromAFailedReRead) {
    StartupRead();
    state->image.lightEffect = 1;
    const ConfigImage snapshot = state->snapshot;
    keyboard.FailTransfersAfter(0);
    EXPECT_EQ(engine.RestoreFactorySettings(), FactoryResetOutcome::NotTaken);
    EXPECT_EQ(state->snapshot, snapshot);
    EXPECT_EQ(state->image.lightEffect, 1);

    keyboard.Replug();
    reader.Start();
    keyboard.FailTransfersAfter(2);  // the reset and the first follow-up
    EXPECT_EQ(engine.RestoreFactorySettings(), FactoryResetOutcome::ReReadFailed);
    EXPECT_EQ(keyboard.Memory().lightEffect, 3);
    EXPECT_NE(DescribeFactoryReset(FactoryResetOutcome::ReReadFailed, LanguageId::English),
              DescribeFactoryReset(FactoryResetOutcome::NotTaken, LanguageId::English));
}

}  // namespace
}  // namespace zentrik

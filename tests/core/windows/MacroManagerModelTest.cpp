// The macro manager as a window: opening, the macro list, New and Delete, the options, names,
// OK and Cancel with what the main window saves afterwards, hover and paint.

#include <gtest/gtest.h>

#include "MacroManagerFixture.h"
#include "base/Bytes.h"
#include "config/KeyRecord.h"
#include "support/Files.h"
#include "support/RecordingCanvas.h"
#include "support/TempFolder.h"
#include "windows/OpenMacroManager.h"

namespace zentrik::testing {
namespace {

using MacroManagerModelTest = MacroManagerFixture;

// Returns the first KeyLayout index whose virtual-key code matches, or -1 when no key has it.
int KeyIndexOf(std::uint8_t vk) {
    for (int key = 0; key < KeyCount; ++key) {
        if (KeyLayout[static_cast<std::size_t>(key)].vk == vk) {
            return key;
        }
    }
    return -1;
}

TEST_F(MacroManagerModelTest, OpeningShowsTheFirstMacroAndItsLoopCountEvenZero) {
    // Copy gets loop count 0 and recordDelays 1, and Paste gets 3 and 0, so moving between them
    // flips both options.
    PutMacro(state->macroStore, u"Copy", {Dn(VkA), Dn(VkB, 50)}, 0, 1);
    PutMacro(state->macroStore, u"Paste", {Dn(VkC)}, 3);
    model.Open();

    EXPECT_EQ(host.items, (LineList{u"Copy", u"Paste"}));
    EXPECT_EQ(host.macroSelection, 0u);
    EXPECT_EQ(host.loopText, u"0");
    EXPECT_EQ(LoopCount(Draft(0)), 0);
    EXPECT_FALSE(model.LoopOption());
    EXPECT_FALSE(host.loopBoxEnabled);
    EXPECT_TRUE(model.DelayOption());
    // B's delay of 50 shows as a row of its own before B, while A's default delay of 1 adds no
    // row.
    EXPECT_EQ(host.eventRows, (std::vector<MacroListRow>{{u"A  dn", MacroListIcon::Press},
                                                         {u"50 ms", MacroListIcon::Delay},
                                                         {u"B  dn", MacroListIcon::Press}}));
    // Open starts the timer that keeps the names in step with the list box.
    EXPECT_TRUE(host.timerRunning);

    model.MacroSelected(1);
    EXPECT_TRUE(model.LoopOption());
    EXPECT_TRUE(host.loopBoxEnabled);
    EXPECT_EQ(host.loopText, u"3");
    EXPECT_FALSE(model.DelayOption());
    EXPECT_EQ(Lines(), LineList{u"C  dn"});

    // Selected later, loop count 0 shows and stores 1.
    model.MacroSelected(0);
    EXPECT_EQ(host.loopText, u"1");
    EXPECT_EQ(LoopCount(Draft(0)), 1);
    EXPECT_EQ(LoopCount(state->macroStore[0]), 0);  // only the draft changes
}

TEST_F(MacroManagerModelTest, AnEmptyStoreAsksForAMacroInTheWindowsLanguage) {
    struct Case {
        LanguageId language;
        std::u16string record, recordCaption, confirm, confirmCaption, remove, removeCaption;
    };
    const Case cases[] = {
        {LanguageId::English, u"Please select a Macro file to record \n", u"Macro Manager",
         u"Confirm to delete?", u"Macro Manager", u"Please select a Macro file to delete\n",
         u"Macro Manager"},
        {LanguageId::Chinese, u"请选择一个宏指令文件录制\n", u"宏管理器", u"确认删除吗？",
         u"宏管理", u"请选择一个宏指令文件删除\n", u"宏管理"},
    };
    for (const auto& c : cases) {
        // The dialogs are reset each round so that questions and messages belong to this language
        // alone; the host and the model carry over, and Open is called again.
        dialogs = FakeDialogs{};
        state->languageId = c.language;
        model.Open();
        EXPECT_TRUE(host.items.empty());
        EXPECT_TRUE(host.eventRows.empty());
        EXPECT_FALSE(model.DelayOption() || model.LoopOption());

        // With nothing selected, Record only shows a message and starts no key capture.
        Click(RecordButton);
        EXPECT_FALSE(model.Recorder().recordButtonOn);
        EXPECT_TRUE(host.captureModes.empty());
        dialogs.answers = {Answer::Ok};
        // Delete still asks for confirmation with the Ok answer, then reports that a macro must be
        // selected, so that message follows Record's.
        Click(DeleteButton);
        using Box = std::pair<std::u16string, std::u16string>;
        EXPECT_EQ(dialogs.questions, (std::vector<Box>{{c.confirm, c.confirmCaption}}));
        EXPECT_EQ(dialogs.messages,
                  (std::vector<Box>{{c.record, c.recordCaption}, {c.remove, c.removeCaption}}));
    }
}

TEST_F(MacroManagerModelTest, NewTakesTheFirstFreeNumberAndStopsAt32) {
    model.Open();
    for (int i = 0; i < 3; ++i) {
        Click(NewButton);
    }
    // Names are numbered from 001 with three digits, and the newest macro is selected.
    EXPECT_EQ(host.items, (LineList{u"Macro_001", u"Macro_002", u"Macro_003"}));
    EXPECT_EQ(host.macroSelection, 2u);
    EXPECT_EQ(host.loopText, u"1");
    EXPECT_EQ(LoopCount(Draft(2)), 1);  // a new macro plays once

    model.MacroSelected(1);
    dialogs.answers = {Answer::Cancel};
    // A Cancel answer to the confirmation deletes nothing.
    Click(DeleteButton);
    EXPECT_EQ(host.items.size(), 3u);
    dialogs.answers = {Answer::Ok};
    Click(DeleteButton);
    EXPECT_EQ(host.items, (LineList{u"Macro_001", u"Macro_003"}));
    EXPECT_EQ(host.macroSelection, 1u);  // the macro that moved into the deleted one's place

    // Number 2 is free again after the delete, so the next New reuses it, although the macro is
    // placed at the end of the list.
    Click(NewButton);
    EXPECT_EQ(host.items, (LineList{u"Macro_001", u"Macro_003", u"Macro_002"}));
    EXPECT_EQ(MacroName(Draft(2)), u"Macro_002");

    while (host.items.size() < 32) {
        Click(NewButton);
    }
    // At 32 macros one more New adds nothing, either to the list or to the draft.
    Click(NewButton);
    EXPECT_EQ(host.items.size(), 32u);
    EXPECT_EQ(NamedMacroCount(model.Draft()), 32u);
}

TEST_F(MacroManagerModelTest, DeletingTheOnlyMacroLeavesBothListsEmpty) {
    PutMacro(state->macroStore, u"Only", {Dn(VkA), Up(VkA)});
    model.Open();
    // Recording is started first so that deleting the macro being recorded can be seen to stop
    // capture and turn the Record button off.
    Click(RecordButton);
    ASSERT_TRUE(host.capturing);
    dialogs.answers = {Answer::Ok};
    Click(DeleteButton);
    EXPECT_TRUE(host.items.empty());
    EXPECT_EQ(host.macroSelection, std::nullopt);
    EXPECT_TRUE(host.eventRows.empty());
    EXPECT_EQ(NamedMacroCount(model.Draft()), 0u);
    EXPECT_FALSE(host.capturing);
    EXPECT_FALSE(model.Recorder().recordButtonOn);
    // No key played this macro, so no message about changed keys is shown.
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(MacroManagerModelTest, DeleteTellsWhichKeysNowPlayAnotherMacro) {
    for (const auto* name : {u"M0", u"M1", u"M2"}) {
        PutMacro(state->macroStore, name, {Dn(VkA)});
    }
    // The third value in a key's entry is the index of the macro it plays.
    const auto bind = [&](std::uint8_t vk, std::uint8_t macro) {
        KeyMapEntryOf(state->image, KeyIndexOf(vk)) = {
            static_cast<std::uint8_t>(EntryType::MacroPlay), 1, macro, 0};
    };
    bind(VkA, 1);
    bind(VkB, 2);
    bind(VkC, 0);  // before the deleted macro: unchanged
    model.Open();
    model.MacroSelected(1);
    dialogs.answers = {Answer::Ok};
    // Deleting M1 at index 1 moves M2 up to 1: A, bound to 1, now plays M2; B, bound to 2, finds
    // no macro there; C, bound to 0, is not mentioned.
    Click(DeleteButton);

    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].first,
              u"Keys play macros by number, and the macros after the deleted one move up by "
              u"one.\nKey A now plays \"M2\" instead of \"M1\".\nKey B now plays no macro "
              u"instead of \"M2\".");
}

TEST_F(MacroManagerModelTest, TheLoopOptionStoresTheTypedCountOrOne) {
    PutMacro(state->macroStore, u"Copy", {Dn(VkA)});
    model.Open();
    Click(LoopTick);
    EXPECT_TRUE(model.LoopOption());
    EXPECT_TRUE(host.loopBoxEnabled);
    // Only the tick's area is redrawn.
    EXPECT_EQ(host.redrawn.back(), MacroManagerModel::AreaLoopTick);
    model.LoopTextChanged(u"5");
    EXPECT_EQ(LoopCount(Draft(0)), 5);

    // Unticking resets the count to 1, both in the box and in the draft.
    Click(LoopTick);
    EXPECT_FALSE(host.loopBoxEnabled);
    EXPECT_EQ(host.loopText, u"1");
    EXPECT_EQ(LoopCount(Draft(0)), 1);
}

TEST_F(MacroManagerModelTest, ALoopCountAbove999IsShownAndKeptWhole) {
    // Counts the box could not hold when typed, written by an older file or another tool.
    PutMacro(state->macroStore, u"Spam", {Dn(VkA)}, 1234);
    PutMacro(state->macroStore, u"Flood", {Dn(VkB)}, 65535);
    model.Open();
    EXPECT_EQ(host.loopText, u"1234");
    EXPECT_EQ(LoopCount(Draft(0)), 1234);
    model.MacroSelected(1);
    EXPECT_EQ(host.loopText, u"65535");
    EXPECT_EQ(LoopCount(Draft(1)), 65535);
    model.MacroSelected(0);
    EXPECT_EQ(host.loopText, u"1234");

    // Recording writes the window's settings into the record; the count goes with them.
    Click(RecordButton);
    Press(VkC, 10);
    Click(RecordButton);
    EXPECT_EQ(LoopCount(Draft(0)), 1234);
    // OK copies the draft into the store, and Flood, which was never edited, keeps 65535.
    Click(OkButton);
    EXPECT_EQ(LoopCount(state->macroStore[0]), 1234);
    EXPECT_EQ(LoopCount(state->macroStore[1]), 65535);
}

TEST_F(MacroManagerModelTest, RenamesReachTheDraftButAnEmptyNameIsRefused) {
    PutMacro(state->macroStore, u"Copy", {Dn(VkA)});
    PutMacro(state->macroStore, u"Paste", {Dn(VkB)});
    model.Open();
    host.items[1] = u"Paste all";
    model.SyncNames();
    EXPECT_EQ(MacroName(Draft(1)), u"Paste all");
    EXPECT_TRUE(dialogs.messages.empty());

    // An empty name is refused with one message, the list box gets the old name back, and the
    // draft keeps both macros named.
    host.items[0] = u"";
    model.SyncNames();
    EXPECT_EQ(MacroName(Draft(0)), u"Copy");
    EXPECT_EQ(host.items, (LineList{u"Copy", u"Paste all"}));  // the old name is back
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(NamedMacroCount(model.Draft()), 2u);
}

// The main window's side: what the macro manager's result writes.
class MacroManagerCloseTest : public MacroManagerFixture {
  protected:
    // The store starts with a single macro, Copy, every macro block is filled with 0xAA, and the
    // store is saved to the temp file; copies of the file, the store and the blocks let tests see
    // exactly what OK or Cancel changed.
    MacroManagerCloseTest() {
        PutMacro(state->macroStore, u"Copy", {Dn(VkA), Up(VkA)}, 2);
        for (auto& block : state->image.macroBlocks) {
            block.fill(0xAA);
        }
        EXPECT_EQ(SaveMacroFile(macroFile, state->macroStore), FileWriteResult::Written);
        fileBefore = ReadAll(macroFile);
        storeBefore = std::make_unique<MacroTable>(state->macroStore);
        blocksBefore = state->image.macroBlocks;
    }

    // Opens the window, edits everything there is to edit, and closes it with `button`.
    MacroManagerOutcome EditAndClose(Point button) {
        // OpenMacroManager runs the lambda as the window's session and turns its close result into
        // an outcome. The session adds Macro_001, records B down and then up 10 ms later, renames
        // Copy to Copy all, and clicks button; if the click did not close the window, Cancel is
        // returned.
        return OpenMacroManager(
            *state,
            [&] {
                model.Open();
                Click(NewButton);
                Click(RecordButton);
                Press(VkB, 0);
                Release(VkB, 10);
                host.items[0] = u"Copy all";
                model.SyncNames();
                Click(button);
                return host.closed.value_or(MacroManagerClose::Cancel);
            },
            [&](const ConfigImage&, const KeyRecordTable&) { ++keymapSaves; }, macroFile);
    }

    // The folder is declared before macroFile, which is built from it.
    TempFolder folder;
    std::filesystem::path macroFile = folder / "MacroDefine.bin";
    std::vector<std::uint8_t> fileBefore;
    std::unique_ptr<MacroTable> storeBefore;
    std::array<MacroBlock, MacroBlockCount> blocksBefore{};
    int keymapSaves = 0;
};

TEST_F(MacroManagerCloseTest, CancelLeavesTheStoreTheBlocksAndTheFilesAlone) {
    EXPECT_EQ(EditAndClose(CancelButton), MacroManagerOutcome::Cancelled);
    EXPECT_EQ(host.closed, MacroManagerClose::Cancel);
    // Closing stops the capture that Record started and the timer that Open started.
    EXPECT_FALSE(host.capturing);
    EXPECT_FALSE(host.timerRunning);
    EXPECT_TRUE(state->macroStore == *storeBefore);
    EXPECT_EQ(state->image.macroBlocks, blocksBefore);
    EXPECT_EQ(ReadAll(macroFile), fileBefore);
    EXPECT_EQ(keymapSaves, 0);

    model.Open();  // the next opening shows the old macros
    EXPECT_EQ(host.items, LineList{u"Copy"});
    EXPECT_EQ(Lines(), (LineList{u"A  dn", u"A  up"}));
}

TEST_F(MacroManagerCloseTest, OkCommitsTheDraftExportsTheBlocksAndWritesBothFiles) {
    EXPECT_EQ(EditAndClose(OkButton), MacroManagerOutcome::Saved);
    EXPECT_FALSE(host.capturing);
    const auto& store = state->macroStore;
    ASSERT_EQ(NamedMacroCount(store), 2u);
    EXPECT_EQ(MacroName(store[0]), u"Copy all");
    // The new macro comes second, after the renamed Copy all.
    EXPECT_EQ(MacroName(store[1]), u"Macro_001");
    EXPECT_EQ(MacroLines(store[1].vkEvents), (LineList{u"B  dn", u"B  up"}));
    EXPECT_EQ(keymapSaves, 1);
    const auto bytes = BytesOf(store);
    // The file holds exactly the store's bytes.
    EXPECT_EQ(ReadAll(macroFile), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    // Block 1 belongs to the new macro, and its first six bytes are checked against fixed values;
    // block 2, past the last macro, keeps the constructor's fill.
    const auto& block = state->image.macroBlocks[1];
    EXPECT_EQ(std::vector<std::uint8_t>(block.begin(), block.begin() + 6),
              (std::vector<std::uint8_t>{0x00, 0x01, 0x01, 0x05, 0x81, 0x05}));
    EXPECT_EQ(state->image.macroBlocks[2], blocksBefore[2]);
}

TEST_F(MacroManagerModelTest, AnUnwritableMacroFileIsReportedAfterKeymapIsSaved) {
    TempFolder folder;
    int keymapSaves = 0;
    // The folder named missing is never created, so the macro file cannot be written; the session
    // returns Ok at once without opening the model.
    EXPECT_EQ(OpenMacroManager(
                  *state, [] { return MacroManagerClose::Ok; },
                  [&](const ConfigImage&, const KeyRecordTable&) { ++keymapSaves; },
                  folder / "missing" / "MacroDefine.bin"),
              MacroManagerOutcome::MacroFileUnwritable);
    EXPECT_EQ(keymapSaves, 1);
}

TEST_F(MacroManagerModelTest, HoverLightsOneButtonAndTheBackgroundDragsTheWindow) {
    model.Open();
    // The third argument says whether the button is held; here it is not, so the move only changes
    // hover.
    model.MouseMove(NewButton.x, NewButton.y, false);
    EXPECT_EQ(host.redrawn, std::vector<int>{MacroManagerModel::AreaNew});
    EXPECT_EQ(model.HotAreaOf(MacroManagerModel::AreaNew).state, 1);

    host.redrawn.clear();  // straight onto Delete: New is drawn unlit too
    model.MouseMove(DeleteButton.x, DeleteButton.y, false);
    EXPECT_EQ(host.redrawn,
              (std::vector<int>{MacroManagerModel::AreaNew, MacroManagerModel::AreaDelete}));

    host.redrawn.clear();
    // Over the background, each of the five buttons is redrawn in this order.
    model.MouseMove(Background.x, Background.y, false);
    EXPECT_EQ(host.redrawn,
              (std::vector<int>{MacroManagerModel::AreaRecord, MacroManagerModel::AreaNew,
                                MacroManagerModel::AreaDelete, MacroManagerModel::AreaOk,
                                MacroManagerModel::AreaCancel}));
    // A move without the button held starts no drag; the next move, with it held, starts one.
    model.MouseMove(Background.x + 1, Background.y, false);
    EXPECT_EQ(host.drags, 0);
    model.MouseMove(Background.x + 2, Background.y, true);
    EXPECT_EQ(host.drags, 1);
    model.MouseMove(DelayTick.x, DelayTick.y, true);  // a tick box shows its option, not hover
    EXPECT_EQ(model.HotAreaOf(MacroManagerModel::AreaDelayTick).state, 0);
}

TEST_F(MacroManagerModelTest, PaintsTheWindowForItsState) {
    PutMacro(state->macroStore, u"Copy", {Dn(VkA)}, 3, 1);
    model.Open();
    Click(RecordButton);
    // Record is on and the pointer rests on OK before painting.
    model.MouseMove(OkButton.x, OkButton.y, false);

    RecordingCanvas canvas;
    model.Paint(canvas);
    // Record being on changes its caption to Stop Recording, loop count 3 draws the loop tick, OK
    // uses the over image from the hover, and recordDelays 1 draws the delay tick last.
    EXPECT_EQ(canvas.calls, (std::vector<std::string>{
                                "text Macro Manager 16,9 h18",
                                "text Select Macro 39,60 h15",
                                "text Keystrobe Sequence 151,60 h15",
                                "text Options 311,60 h15",
                                "image Record-normal.png 290,100",
                                "text Stop Recording 291,103 h15",
                                "text Record Delay 290,153 h15",
                                "text between 290,168 h15",
                                "text keystrokes 290,183 h15",
                                "image PaneMakingTick.png 296,315",
                                "text Number of Loops 295,300 h15",
                                "image button-new-normal.png 20,368",
                                "text New 35,372 h15",
                                "image button-new-normal.png 80,368",
                                "text Delete 92,372 h15",
                                "image button-new-over.png 280,400",
                                "text OK 300,404 h15",
                                "image button-new-normal.png 340,400",
                                "text Cancel 352,404 h15",
                                "image PaneMakingTick.png 368,168",
                            }));

    // Only the language changes. PaintArea for Record draws the Record image and the four button
    // captions in Chinese, and some x positions differ from English: 310 instead of 291, 95
    // instead of 92.
    state->languageId = LanguageId::Chinese;
    RecordingCanvas area;
    model.PaintArea(area, MacroManagerModel::AreaRecord);
    EXPECT_EQ(area.calls, (std::vector<std::string>{
                              "image Record-normal.png 290,100",
                              "text 停止录制 310,103 h15",
                              "text 新建 35,372 h15",
                              "text 删除 95,372 h15",
                              "text 确定 300,404 h15",
                              "text 取消 352,404 h15",
                          }));
}

}  // namespace
}  // namespace zentrik::testing

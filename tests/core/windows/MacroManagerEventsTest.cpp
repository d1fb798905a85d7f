// The macro manager's event list: recording through the window, the context menu's commands and
// the pause edit. The selected macro's record in the draft always matches the list.

#include <gtest/gtest.h>

#include "MacroManagerFixture.h"

namespace zentrik::testing {
namespace {

using MacroManagerEventsTest = MacroManagerFixture;

// Copies the first n bytes for comparison; n must not be larger than the list.
std::vector<std::uint8_t> Head(const MacroEventList& list, std::size_t n) {
    return {list.begin(), list.begin() + static_cast<std::ptrdiff_t>(n)};
}

// Searches depth-first: each item is checked before its submenu, and the first match is returned.
// The pointer points into items and stays valid only while that vector lives.
const MenuItem* FindItem(const std::vector<MenuItem>& items, int command) {
    for (const auto& item : items) {
        if (item.command == command) {
            return &item;
        }
        if (const auto* inner = FindItem(item.submenu, command)) {
            return inner;
        }
    }
    return nullptr;
}

// Record clears the macro's old events at once and writes the draft after every key. With the
// delay tick on, a press at 1000 and a release at 1200 add a "200 ms" line between the dn and up
// lines, and the selection follows to the last line, 2.
TEST_F(MacroManagerEventsTest, RecordingWritesTheDraftAfterEveryKey) {
    PutMacro(state->macroStore, u"Copy", {Dn(VkC), Up(VkC)});
    model.Open();
    Click(DelayTick);
    Click(RecordButton);
    EXPECT_EQ(host.captureModes, std::vector<int>{MacroCaptureMode});
    EXPECT_EQ(host.redrawn.back(), MacroManagerModel::AreaRecord);
    EXPECT_EQ(Draft(0).vkEvents, MacroEventList{});  // the old events are gone at once
    EXPECT_TRUE(host.eventRows.empty());

    Press(VkA, 1000);
    EXPECT_EQ(Head(Draft(0).vkEvents, 2), (std::vector<std::uint8_t>{0x01, VkA}));
    EXPECT_EQ(Draft(0).recordDelays, 1);
    Release(VkA, 1200);
    EXPECT_EQ(Head(Draft(0).vkEvents, 6),
              (std::vector<std::uint8_t>{0x01, VkA, 0xFF, VkA, 0, 200}));
    EXPECT_EQ(Head(Draft(0).deviceEvents, 6),
              (std::vector<std::uint8_t>{0x01, 4, 0xFF, 4, 0, 200}));
    EXPECT_EQ(Lines(), (LineList{u"A  dn", u"200 ms", u"A  up"}));
    EXPECT_EQ(host.eventSelection, 2u);

    // The second click ends capture, so a key the hook delivers later adds no line.
    Click(RecordButton);
    EXPECT_FALSE(host.capturing);
    Press(VkB, 1300);  // a key the hook still had on its way
    EXPECT_EQ(Lines().size(), 3u);
}

// From the delay line or from the key line of C, the keys go in before C's pause.
TEST_F(MacroManagerEventsTest, InsertBeforeAnEventWithAPausePutsTheKeysBeforeThePause) {
    // C's 300 ms pause belongs to C. Inserting before the pause line (1) or before C's own line
    // (2) puts B's press and release ahead of that pause, and capture ends after the release.
    PutMacro(state->macroStore, u"Copy", {Dn(VkA), Dn(VkC, 300)});
    for (const std::size_t line : {1u, 2u}) {
        SCOPED_TRACE(line);
        model.Open();
        Menu(line, MenuInsertBefore);
        EXPECT_TRUE(host.capturing);
        Press(VkB, 0);
        Release(VkB, 5000);  // no pause is taken in insert mode
        EXPECT_EQ(Lines(), (LineList{u"A  dn", u"B  dn", u"B  up", u"300 ms", u"C  dn"}));
        EXPECT_FALSE(host.capturing);
        EXPECT_FALSE(model.Recorder().insertPending);
        EXPECT_EQ(Head(Draft(0).vkEvents, 12),
                  (std::vector<std::uint8_t>{0x01, VkA, 0x01, VkB, 0x81, VkB, 0x7F, VkC, 0x01, 0x2C,
                                             0, 0}));
    }
}

// In insert mode, capture ends after the release of A, the first key that is not a modifier. The
// LShift release that comes later is therefore dropped.
TEST_F(MacroManagerEventsTest, InsertAfterTheLastLineTakesShiftAAndNotTheLateShiftRelease) {
    PutMacro(state->macroStore, u"Copy", {Dn(VkC), Up(VkC)});
    model.Open();
    Menu(1, MenuInsertAfter);
    Press(VkLShift);
    Press(VkA);
    Release(VkA);
    EXPECT_FALSE(host.capturing);
    Release(VkLShift);  // after the hook was removed
    EXPECT_EQ(Lines(), (LineList{u"C  dn", u"C  up", u"LShift  dn", u"A  dn", u"A  up"}));
    EXPECT_EQ(MacroLines(Draft(0).vkEvents), Lines());
    EXPECT_EQ(host.eventSelection, 1u);  // insertions after it leave the selection alone
}

TEST_F(MacroManagerEventsTest, InsertDelayGivesTheNextEvent50Ms) {
    struct Case {
        std::size_t line;
        LineList lines;
        std::size_t messages;
    };
    const Case cases[] = {
        {4, {u"A  dn", u"A  up", u"20 ms", u"B  dn", u"B  up"}, 0},  // the last line: nothing
        {2, {u"A  dn", u"A  up", u"20 ms", u"B  dn", u"B  up"}, 1},  // a delay line: a message
        {1, {u"A  dn", u"A  up", u"50 ms", u"B  dn", u"B  up"}, 0},  // replaces the 20 ms
        {0, {u"A  dn", u"50 ms", u"A  up", u"20 ms", u"B  dn", u"B  up"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The store and the dialogs are reset so each case starts from the same macro and no
        // messages.
        state->macroStore.fill(MacroRecord{});
        dialogs = FakeDialogs{};
        PutMacro(state->macroStore, u"Copy", {Dn(VkA), Up(VkA), Dn(VkB, 20), Up(VkB)});
        model.Open();
        Menu(c.line, MenuInsertDelay);
        EXPECT_EQ(Lines(), c.lines);
        EXPECT_EQ(MacroLines(Draft(0).vkEvents), c.lines);
        ASSERT_EQ(dialogs.messages.size(), c.messages);
        if (c.messages == 1) {
            EXPECT_EQ(dialogs.messages[0].first, u"Please edit current delay\n");
        }
    }
}

// Delete on the event list drops the pending insert but not the hook: later keys are appended
// although the button says Start Recording.
TEST_F(MacroManagerEventsTest, DeleteAfterInsertBeforeLeavesKeysAppending) {
    // Deleting a line clears the pending insert and the record button flag but leaves the hook
    // running. The next press is then appended at the end, and draft and list stay equal.
    PutMacro(state->macroStore, u"Copy", {Dn(VkA), Up(VkA)});
    model.Open();
    Menu(0, MenuInsertBefore);
    Menu(0, MenuDeleteLine);
    EXPECT_EQ(Lines(), LineList{u"A  up"});
    EXPECT_TRUE(host.capturing);
    EXPECT_FALSE(model.Recorder().insertPending);
    EXPECT_FALSE(model.Recorder().recordButtonOn);

    Press(VkB, 0);
    EXPECT_EQ(Lines(), (LineList{u"A  up", u"B  dn"}));
    EXPECT_EQ(MacroLines(Draft(0).vkEvents), Lines());
}

// A mouse command puts its dn and up lines after the selected event and ahead of the next event's
// pause, and the selection stays at 0. On the delay line (3), the lines go after A up, the key
// line that the pause belongs to.
TEST_F(MacroManagerEventsTest, MouseButtonsGoInAfterTheSelectedEvent) {
    PutMacro(state->macroStore, u"Copy", {Dn(VkA), Up(VkA, 30)});
    model.Open();
    Menu(0, MenuLeftClick);
    EXPECT_EQ(Lines(), (LineList{u"A  dn", u"MsLB dn", u"MsLB up", u"30 ms", u"A  up"}));
    EXPECT_EQ(host.eventSelection, 0u);
    Menu(3, MenuRightUp);  // on a delay line: after its key line
    EXPECT_EQ(Lines(),
              (LineList{u"A  dn", u"MsLB dn", u"MsLB up", u"30 ms", u"A  up", u"MsRB up"}));
    EXPECT_EQ(Head(Draft(0).deviceEvents, 10),
              (std::vector<std::uint8_t>{0x01, 4, 0x01, 0xF0, 0x81, 0xF0, 0x9E, 4, 0x81, 0xF1}));
}

TEST_F(MacroManagerEventsTest, PauseEditsStoreTheClampedValueAndShowIt) {
    PutMacro(state->macroStore, u"Copy", {Dn(VkA), Dn(VkB, 20)});
    model.Open();
    // A typed 1 is stored as 2 ms, the lowest pause the edit keeps, and the line shows what was
    // stored.
    model.EventDelayEdited(1, 1);
    EXPECT_EQ(Lines(), (LineList{u"A  dn", u"2 ms", u"B  dn"}));
    model.EventDelayEdited(1, 300);
    EXPECT_EQ(Head(Draft(0).vkEvents, 6), (std::vector<std::uint8_t>{0x01, VkA, 0x7F, VkB, 1, 44}));
    EXPECT_EQ(Lines(), (LineList{u"A  dn", u"300 ms", u"B  dn"}));
}

// Fills a macro's 190 bytes with 95 short events: A down and up by turns, the second with a
// 20 ms pause. Its pause cannot grow to 127 ms or more: the long form needs 2 more bytes.
void PutFullMacro(MacroTable& store, std::u16string_view name) {
    // AddMacro's result is dereferenced without a check, so the store must have room for the new
    // macro.
    auto& record = store[*AddMacro(store, name)];
    SetLoopCount(record, 1);
    for (std::size_t i = 0; i < 95; ++i) {
        const KeyMotion motion = i % 2 == 0 ? KeyMotion::Press : KeyMotion::Release;
        const std::uint16_t delay = i == 1 ? 20 : 1;
        const auto vk = EncodeMacroEvent(motion, delay, VkA);
        const auto device = EncodeMacroEvent(motion, delay, VkNames()[VkA].hidUsage);
        // Each of the 95 events must encode to exactly 2 bytes, so the vk list and the device list
        // (using the HID usage of A) are both filled to 190 bytes.
        ASSERT_EQ(vk.length, 2u);
        for (std::size_t b = 0; b < 2; ++b) {
            record.vkEvents[2 * i + b] = vk.bytes[b];
            record.deviceEvents[2 * i + b] = device.bytes[b];
        }
    }
}

// Pause edits on Copy are stored as typed. In Full, 300 ms is refused with a message and the old
// 20 ms is shown, while 100 ms is accepted without a new message (the count stays at 1). In every
// case the edited line stays selected.
TEST_F(MacroManagerEventsTest, APauseEditKeepsItsLineSelectedAndShowsWhatWasStored) {
    PutMacro(state->macroStore, u"Copy", {Dn(VkA), Up(VkA, 20), Dn(VkB)});
    PutFullMacro(state->macroStore, u"Full");
    struct Case {
        std::size_t macro;
        int typed;
        std::u16string shown;
        std::size_t messages;
    };
    const Case cases[] = {
        {0, 300, u"300 ms", 0},
        {0, 90, u"90 ms", 0},
        {1, 300, u"20 ms", 1},  // refused: the old pause stays
        {1, 100, u"100 ms", 1},
    };
    model.Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        model.MacroSelected(c.macro);
        model.EventLineSelected(1);
        model.EventDelayEdited(1, c.typed);
        ASSERT_GT(Lines().size(), 1u);
        EXPECT_EQ(Lines()[1], c.shown);
        EXPECT_EQ(model.Recorder().selectedLine, 1u);
        EXPECT_EQ(host.eventSelection, 1u);
        EXPECT_EQ(model.Recorder().lines, Lines());
        EXPECT_EQ(dialogs.messages.size(), c.messages);
    }
    // 95 event lines plus the one pause line.
    EXPECT_EQ(model.Recorder().lines.size(), 95u + 1u);
}

// Starting an edit in the event list ends capture, clears the record button and redraws the record
// area.
TEST_F(MacroManagerEventsTest, AnEditBeginningEndsCapture) {
    PutMacro(state->macroStore, u"Copy", {Dn(VkA)});
    model.Open();
    Click(RecordButton);
    model.ListEditBegins();
    EXPECT_FALSE(host.capturing);
    EXPECT_FALSE(model.Recorder().recordButtonOn);
    EXPECT_EQ(host.redrawn.back(), MacroManagerModel::AreaRecord);
}

TEST_F(MacroManagerEventsTest, TheMenuShowsOnlyOverTheEventListAndGreysWhatCannotRun) {
    PutMacro(state->macroStore, u"Copy", {Dn(VkA), Up(VkA)});
    model.Open();
    // These two points lie outside the event list, so no menu opens; the point at 150,80 lies
    // inside it.
    model.RightButtonDown(149, 200);
    model.RightButtonDown(200, 355);
    EXPECT_TRUE(host.menus.empty());

    model.RightButtonDown(150, 80);  // no line selected
    ASSERT_EQ(host.menus.size(), 1u);
    // With no line selected, the menu still has five top-level items, but the insert commands and
    // the mouse clicks are greyed.
    EXPECT_EQ(host.menus[0].size(), 5u);
    EXPECT_FALSE(FindItem(host.menus[0], MenuInsertBefore)->enabled);
    EXPECT_FALSE(FindItem(host.menus[0], MenuMiddleClick)->enabled);

    model.EventLineSelected(1);
    const auto last = model.ContextMenu();
    EXPECT_TRUE(FindItem(last, MenuInsertAfter)->enabled);
    EXPECT_TRUE(FindItem(last, MenuRightDown)->enabled);
    EXPECT_FALSE(FindItem(last, MenuInsertDelay)->enabled);
    model.EventLineSelected(0);
    EXPECT_TRUE(FindItem(model.ContextMenu(), MenuInsertDelay)->enabled);

    state->languageId = LanguageId::Chinese;
    // The menu texts are built per call in the current language.
    EXPECT_EQ(FindItem(model.ContextMenu(), MenuInsertBefore)->text, u"在之前开始录入");
}

}  // namespace
}  // namespace zentrik::testing

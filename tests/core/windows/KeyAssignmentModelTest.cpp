// The key assignment window: opening on each kind of record, key capture, the tabs and what they
// do to the key's record, Save on each page, Default and Cancel, the tick box, hover and the
// keyboard filter.

#include <gtest/gtest.h>

#include "KeyAssignmentFixture.h"
#include "config/MacroStore.h"

namespace zentrik::testing {
namespace {

using KeyAssignmentModelTest = KeyAssignmentFixture;
using Model = KeyAssignmentModel;

constexpr PageControls KeyFields{true, false, false}, MacroList{false, true, false},
    Tree{false, false, true}, NoControls{};

// Opening with no stored assignment lands on the Single/Combine page with both fields empty and
// the focus on Single. Save with no captured key sets pendingKind to RestoreKind rather than
// storing an empty Single key, and keeps the key enabled.
TEST_F(KeyAssignmentModelTest, AnUnassignedKeyOpensEmptyAndSaveAsksForItsDefault) {
    model.Open();
    EXPECT_EQ(model.CurrentPage(), Model::PageSingleCombine);
    EXPECT_EQ(host.shown, KeyFields);
    EXPECT_EQ(host.singleField, u"");
    EXPECT_EQ(host.combineField, u"");
    EXPECT_EQ(host.focusRequests, std::vector<KeyField>{KeyField::Single});
    // A pendingKind of 0 follows the Single focus; the capture test below shows that a Combine
    // focus sets it to 1.
    EXPECT_EQ(Assign().pendingKind, 0);
    EXPECT_EQ(Assign().disableTicked, 0);
    EXPECT_EQ(host.captureModes, std::vector<int>{KeyAssignmentCaptureMode});
    // The fixture's hook works by default, so key-downs are swallowed; with hookWorks false the
    // route becomes FocusedControl, as a later test shows.
    EXPECT_EQ(model.RouteKeyDown(), KeyDownRoute::Swallow);

    Click(SaveButton);
    EXPECT_EQ(Assign().capturedCount, 0);
    EXPECT_EQ(Assign().pendingKind, RestoreKind);
    EXPECT_EQ(Assign().keyEnabledFlag, 1);
    EXPECT_EQ(host.closed, KeyAssignmentClose::Ok);

    // Destroyed has to leave the capture mode that Open entered, or the host would go on capturing
    // after the window is gone.
    model.Destroyed();
    EXPECT_FALSE(host.capturing);
}

// Each case rebuilds the same state (key A selected, two macros named Copy and Paste) and then
// overwrites the record's key list with its own bytes, so only the kind and those bytes differ.
// Open then chooses the page, the shown controls, pendingKind, the field texts, the focus and the
// macro row.
TEST_F(KeyAssignmentModelTest, OpensOnThePageOfTheStoredKind) {
    struct Case {
        const char* name;
        AssignKind kind;
        std::vector<std::uint8_t> list;
        std::int32_t page;
        PageControls controls;
        std::uint8_t pendingKind;
        std::u16string single, combine;
        std::vector<KeyField> focus;
        std::optional<std::size_t> listSelection;
    };
    // The three macro cases differ only in their list bytes. One opens the macro page on row 1,
    // one opens it with nothing selected because only two macros exist, and one falls back to the
    // key fields.
    const Case cases[] = {
        {"single", AssignKind::Single, {VkB}, 0, KeyFields, 0, u"B ", u"", {KeyField::Single}, {}},
        {"combine",
         AssignKind::Combine,
         {VkLCtrl, 0, VkC},
         0,
         KeyFields,
         1,
         u"",
         u"LCtrl + C ",
         {KeyField::Combine},
         {}},
        {"macro 1", AssignKind::Macro, {4, 1, 1, 0}, 1, MacroList, 2, u"", u"", {}, 1},
        {"macro past the list", AssignKind::Macro, {4, 1, 5, 0}, 1, MacroList, 2, u"", u"", {}, {}},
        {"macro record without its entry",
         AssignKind::Macro,
         {3, 1, 1, 0},
         0,
         KeyFields,
         2,
         u"",
         u"",
         {},
         {}},
        {"pending", AssignKind::Pending, {}, 0, KeyFields, 255, u"", u"", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        *state = *std::make_unique<AppState>();  // the model keeps its reference
        ResetKeyRecords(state->keyRecords);
        state->assign.selectedKey = KeyA;
        ASSERT_TRUE(AddMacro(state->macroStore, u"Copy"));
        ASSERT_TRUE(AddMacro(state->macroStore, u"Paste"));
        // Resetting the host means that focusRequests and listItems hold only what this case's
        // Open produced.
        host = FakeKeyAssignmentHost{};
        Store(c.kind, {});
        // The case's bytes are copied over the start of keyList after Store has written it, so
        // they replace what Store put there.
        std::copy(c.list.begin(), c.list.end(), Record().keyList.begin());
        model.Open();
        EXPECT_EQ(model.CurrentPage(), c.page);
        EXPECT_EQ(host.shown, c.controls);
        EXPECT_EQ(Assign().pendingKind, c.pendingKind);
        EXPECT_EQ(host.singleField, c.single);
        EXPECT_EQ(host.combineField, c.combine);
        EXPECT_EQ(host.focusRequests, c.focus);
        // The macro list is filled on every Open, whatever page is chosen, and the names come
        // straight from the store.
        EXPECT_EQ(host.listItems, (std::vector<std::u16string>{u"Copy", u"Paste"}));
        EXPECT_EQ(host.listSelection, c.listSelection);
        EXPECT_EQ(model.MacroSelection(), c.listSelection);
        // A disabled key opens with the box ticked.
        EXPECT_EQ(Assign().disableTicked, 1);
        // keyEnabledFlag 0 goes with the ticked box here, whereas an untouched unassigned key
        // saves it as 1.
        EXPECT_EQ(Assign().keyEnabledFlag, 0);
    }
}

// The same stored record selects the same function in both languages: only the tree's texts are
// translated, so the choice of item does not depend on the language.
TEST_F(KeyAssignmentModelTest, AStoredCopyOpensOnBasicWithCopySelectedUnderShortcut) {
    struct Case {
        LanguageId language;
        std::u16string function, heading;
    };
    for (const auto& c : {Case{LanguageId::English, u"Copy", u"Shortcut"},
                          Case{LanguageId::Chinese, u"复制", u"快捷健"}}) {
        state->languageId = c.language;
        Store(AssignKind::Function, {0, 0xE0, 0x06, 0});
        model.Open();
        EXPECT_EQ(model.CurrentPage(), Model::PageBasic);
        EXPECT_EQ(host.shown, Tree);
        EXPECT_EQ(PendingFunction(), c.function);
        ASSERT_EQ(SelectedTreeText(), c.function);
        const auto heading = *model.Tree().Parent(*model.Tree().Selected());
        EXPECT_EQ(model.Tree().Text(heading), c.heading);
        EXPECT_TRUE(model.Tree().IsExpanded(heading));
        EXPECT_EQ(model.Tree().VisibleRows().size(), 5u + 7u);  // only Shortcut shows its items

        // Saving with a sub item selected keeps the Function kind and that function, and closes
        // with Ok.
        Click(SaveButton);
        EXPECT_EQ(Assign().pendingKind, static_cast<std::uint8_t>(AssignKind::Function));
        EXPECT_EQ(PendingFunction(), c.function);
        EXPECT_EQ(host.closed, KeyAssignmentClose::Ok);
    }
}

// A Function record that names no entry opens with nothing selected in the tree. Save then shows a
// message and leaves the window open, both with nothing selected and with a heading selected.
TEST_F(KeyAssignmentModelTest, BasicSaveOnAHeadingOrNothingAsksForASubItemAndStaysOpen) {
    Store(AssignKind::Function, {3, 0, 0x77, 0x77});  // no function has this entry
    model.Open();
    EXPECT_EQ(PendingFunction(), u"");
    EXPECT_EQ(model.Tree().Selected(), std::nullopt);
    Click(SaveButton);

    // The Windows heading is reached by counting seven rows from the end; the assertion stops the
    // test if the tree's order changes.
    const auto windows = model.Tree().Rows()[model.Tree().Rows().size() - 7].item;
    ASSERT_EQ(model.Tree().Text(windows), u"Windows");
    model.TreeItemSelected(windows);
    Click(SaveButton);

    EXPECT_EQ(dialogs.messages,
              (std::vector<std::pair<std::u16string, std::u16string>>{
                  {u"Please select Sub item", u""}, {u"Please select Sub item", u""}}));
    // nullopt means the window reported neither Ok nor Cancel.
    EXPECT_EQ(host.closed, std::nullopt);

    // The message is looked up at Save time, so a language change after Open still shows in it.
    state->languageId = LanguageId::Chinese;
    Click(SaveButton);
    EXPECT_EQ(dialogs.messages.back().first, u"请选择子项");
}

// The Combine field keeps up to three key-downs, and the key names are joined with " + ". A fourth
// press starts the combination afresh, with that key as the only one.
TEST_F(KeyAssignmentModelTest, AFourthKeyStartsANewCombination) {
    model.Open();
    model.FieldFocused(KeyField::Combine);
    // Focusing the Combine field sets pendingKind to 1, the value that a Combine save keeps.
    EXPECT_EQ(Assign().pendingKind, 1);

    for (const auto vk : {VkLCtrl, VkLAlt, VkDelete}) {
        Press(vk);
        model.HookKey(vk, KeyMotion::Release);  // releases never count
    }
    EXPECT_EQ(host.combineField, u"LCtrl + LAlt + Del ");
    EXPECT_EQ(Assign().capturedCount, 3);

    Press(VkA);
    EXPECT_EQ(host.combineField, u"A ");
    // The count drops from 3 to 1, and every slot after the first is cleared, so no stale key of
    // the old combination survives.
    EXPECT_EQ(Assign().capturedCount, 1);
    EXPECT_EQ(Assign().capturedKeys[0], VkA);
    EXPECT_TRUE(std::all_of(Assign().capturedKeys.begin() + 1, Assign().capturedKeys.end(),
                            [](std::uint8_t b) { return b == 0; }));

    // The Single field takes one key and empties the other field.
    model.FieldFocused(KeyField::Single);
    EXPECT_EQ(host.combineField, u"");
    // The Single field keeps only the latest key: after B and then C it shows "C " and holds C
    // alone.
    Press(VkB);
    Press(VkC);
    EXPECT_EQ(host.singleField, u"C ");
    Click(SaveButton);
    EXPECT_EQ(Assign().pendingKind, 0);
    EXPECT_EQ(Assign().capturedCount, 1);
    EXPECT_EQ(Assign().capturedKeys[0], VkC);
}

// A stored combination of two keys must come back intact through Open and the first focus, and be
// replaced at the first key pressed after a fresh Open.
TEST_F(KeyAssignmentModelTest, AStoredCombinationSurvivesTheFirstFocusAndGoesAtTheFirstKey) {
    Store(AssignKind::Combine, {VkLCtrl, VkC}, 2);
    model.Open();
    // The focus request's own notification reset the count before the keys were put back.
    EXPECT_EQ(Assign().capturedCount, 0);
    EXPECT_TRUE(model.KeepsStoredKeys());
    // The first focus after Open only clears the keep flag; the stored keys stay in capturedKeys.
    model.FieldFocused(KeyField::Combine);  // the window is shown
    EXPECT_FALSE(model.KeepsStoredKeys());
    EXPECT_EQ(Assign().capturedKeys[1], VkC);

    Click(SaveButton);
    // Save still reports two keys, although the count read 0 right after Open.
    EXPECT_EQ(Assign().capturedCount, 2);
    EXPECT_EQ(Assign().pendingKind, 1);

    model.Open();
    model.FieldFocused(KeyField::Combine);
    // After a fresh Open and focus, the first press replaces the whole combination: the second
    // slot is zeroed and the count is 1.
    Press(VkB);
    EXPECT_EQ(host.combineField, u"B ");
    EXPECT_EQ(Assign().capturedCount, 1);
    EXPECT_EQ(Assign().capturedKeys[1], 0);

    // A second focus chooses the field afresh.
    model.FieldFocused(KeyField::Combine);
    // The second focus clears even the first slot, which the pressed B had filled.
    EXPECT_EQ(Assign().capturedKeys[0], 0);
}

TEST_F(KeyAssignmentModelTest, AnImpossibleStoredCountStartsANewCombination) {
    // A count of 254 is more than the three keys a combination can hold.
    Store(AssignKind::Combine, {VkLCtrl, VkC}, 254);
    model.Open();  // an opening whose field never got the focus again leaves the keys kept
    ASSERT_TRUE(model.KeepsStoredKeys());
    // The second Open comes while the keys are still kept, so the stored count of 254 comes back
    // unchanged.
    model.Open();
    EXPECT_EQ(Assign().capturedCount, 254);
    Press(VkB);
    // The first press discards the impossible count and starts over with one key.
    EXPECT_EQ(Assign().capturedCount, 1);
    EXPECT_EQ(host.combineField, u"B ");
}

// Without the hook, key-downs are routed to the focused control, and the model neither writes the
// field text nor fills capturedKeys.
TEST_F(KeyAssignmentModelTest, WithoutTheHookKeysReachTheFieldsAndAreNotCaptured) {
    host.hookWorks = false;
    model.Open();
    EXPECT_EQ(model.RouteKeyDown(), KeyDownRoute::FocusedControl);
    Press(VkB);
    EXPECT_EQ(host.singleField, u"");
    EXPECT_EQ(Assign().capturedKeys[0], 0);
}

TEST_F(KeyAssignmentModelTest, DeleteAllEmptiesTheCombination) {
    model.Open();
    model.FieldFocused(KeyField::Combine);
    Press(VkLCtrl);
    Press(VkC);
    // The Combine field's context menu has one command, Delete All. It clears the field text, the
    // count and the key slots, so the next press starts again at the first slot.
    const auto menu = model.CombineFieldMenu();
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_EQ(menu[0].text, u"Delete All");
    EXPECT_EQ(menu[0].command, DeleteAllCommand);
    model.MenuCommand(menu[0].command);
    EXPECT_EQ(host.combineField, u"");
    EXPECT_EQ(Assign().capturedCount, 0);
    EXPECT_EQ(Assign().capturedKeys[0], 0);
    Press(VkB);
    EXPECT_EQ(host.combineField, u"B ");

    state->languageId = LanguageId::Chinese;
    // The menu text is built on each call, so it follows the language at that moment.
    EXPECT_EQ(model.CombineFieldMenu()[0].text, u"全部删除");
}

// Tabs change only the model's working copy of the key record. Close with Cancel leaves the stored
// record as it was, and Save with Ok writes the copy into the table.
TEST_F(KeyAssignmentModelTest, TabSwitchesChangeOnlyTheWindowsCopyOfTheRecord) {
    Store(AssignKind::Combine, {VkLCtrl, VkC}, 2);
    // The action path is set so that the return to Single/Combine can be shown to keep it.
    ASSERT_TRUE(SetActionPath(Record(), u"/music/ding.mp3"));
    const KeyRecord stored = Record();
    model.Open();
    EXPECT_EQ(model.WorkingRecord(), stored);

    // Advance marks the copy pending; closing drops it.
    Click(TabAdvance);
    EXPECT_EQ(model.CurrentPage(), Model::PageAdvance);
    EXPECT_EQ(host.shown, NoControls);
    // The Advance tab marks the copy with kind 255, clears its first key and empties the Combine
    // field.
    EXPECT_EQ(model.WorkingRecord().assignKind, 255);
    EXPECT_EQ(model.WorkingRecord().keyList[0], 0);
    EXPECT_EQ(host.combineField, u"");
    EXPECT_EQ(Assign().pendingKind, RestoreKind);  // the tab's own click chose no row
    Click(CloseButton);
    EXPECT_EQ(host.closed, KeyAssignmentClose::Cancel);
    EXPECT_EQ(Record(), stored);

    // Back to Single/Combine from another page resets the copy and starts a Single capture.
    model.Open();
    EXPECT_EQ(model.WorkingRecord(), stored);  // the copy is taken afresh
    Click(TabMacro);
    EXPECT_EQ(host.shown, MacroList);
    EXPECT_EQ(Assign().pendingKind, 1);
    // Clearing the list lets the next check see only the focus request made by the Single/Combine
    // tab.
    host.focusRequests.clear();
    Click(TabSingleCombine);
    EXPECT_EQ(model.WorkingRecord().assignKind, 0);
    EXPECT_EQ(model.WorkingRecord().keyCount, 0);
    EXPECT_EQ(model.WorkingRecord().keyList[0], 0);
    // The copy's kind, count and keys are reset, but its keyVk (key A) and its action path are
    // kept.
    EXPECT_EQ(model.WorkingRecord().keyVk, VkA);
    EXPECT_EQ(ActionPathOf(model.WorkingRecord()), u"/music/ding.mp3");
    EXPECT_EQ(Record(), stored);
    EXPECT_EQ(host.focusRequests, std::vector<KeyField>{KeyField::Single});
    EXPECT_EQ(host.shown, KeyFields);
    EXPECT_EQ(Assign().pendingKind, 0);

    // The tab of the page shown changes nothing.
    model.Open();
    ASSERT_EQ(model.CurrentPage(), Model::PageSingleCombine);
    Click(TabSingleCombine);
    EXPECT_EQ(model.WorkingRecord(), stored);

    // Basic selects the first item.
    Click(TabBasic);
    // The Basic tab selects the tree's first item, Search, and sets pendingKind to 2.
    EXPECT_EQ(SelectedTreeText(), u"Search");
    EXPECT_EQ(Assign().pendingKind, 2);

    // Ending with OK hands the copy to the table for the commit.
    Click(TabAdvance);
    // The Advance tab has changed the copy, so the equality after Save shows that the copy was
    // written, not the old record.
    EXPECT_NE(model.WorkingRecord(), stored);
    Click(SaveButton);
    EXPECT_EQ(host.closed, KeyAssignmentClose::Ok);
    EXPECT_EQ(Record(), model.WorkingRecord());
}

// On the Macro page, Save with no macro selected falls back to the restore and ignores the ticked
// box, so the key stays enabled. Once a macro is selected, the same tick disables the key.
TEST_F(KeyAssignmentModelTest, MacroSaveWithoutASelectionRestoresAndKeepsTheKeyEnabled) {
    ASSERT_TRUE(AddMacro(state->macroStore, u"Copy"));
    ASSERT_TRUE(AddMacro(state->macroStore, u"Paste"));
    model.Open();
    Click(TabMacro);
    Click(TickBox);
    Click(SaveButton);
    EXPECT_EQ(Assign().pendingKind, RestoreKind);
    EXPECT_EQ(Assign().pendingMacro, -1);
    EXPECT_EQ(Assign().keyEnabledFlag, 1);

    model.Open();
    Click(TabMacro);
    Click(TickBox);
    model.MacroItemSelected(1);
    Click(SaveButton);
    EXPECT_EQ(Assign().pendingKind, static_cast<std::uint8_t>(AssignKind::Macro));
    EXPECT_EQ(Assign().pendingMacro, 1);
    EXPECT_EQ(Assign().keyEnabledFlag, 0);
}

TEST_F(KeyAssignmentModelTest, DefaultAsksForTheRestoreAndCancelDropsTheKeys) {
    model.Open();
    Press(VkB);
    // Default closes with Ok and sets capturedCount to the RestoreDefaultRequest marker, in place
    // of the key that was pressed.
    Click(DefaultButton);
    EXPECT_EQ(Assign().capturedCount, RestoreDefaultRequest);
    EXPECT_EQ(host.closed, KeyAssignmentClose::Ok);

    model.Open();
    Press(VkB);
    // Cancel clears the captured count and keys before it closes with Cancel.
    Click(CancelButton);
    EXPECT_EQ(Assign().capturedCount, 0);
    EXPECT_EQ(Assign().capturedKeys[0], 0);
    EXPECT_EQ(host.closed, KeyAssignmentClose::Cancel);
}

TEST_F(KeyAssignmentModelTest, TheTickBoxReactsUpToFivePixelsOutside) {
    struct Case {
        Point at;
        std::uint8_t button;
    };
    // The hits run from x 14 to 34 and y 246 to 265, both ends included, and each one-pixel step
    // past an edge (13, 35, 245, 266) misses. The painter draws the box image at 19,251, five
    // pixels inside the lower corner.
    const Case cases[] = {
        {{14, 246}, Model::ButtonDisable}, {{34, 265}, Model::ButtonDisable},
        {{24, 255}, Model::ButtonDisable}, {{13, 255}, Model::NoButton},
        {{35, 255}, Model::NoButton},      {{24, 245}, Model::NoButton},
        {{24, 266}, Model::NoButton},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(model.HitButton(c.at.x, c.at.y), c.button) << c.at.x << "," << c.at.y;
    }

    model.Open();
    // A click on the far corner of the reach still ticks the box, and only the tick box is
    // redrawn, once.
    Click({34, 265});
    EXPECT_EQ(Assign().disableTicked, 1);
    EXPECT_EQ(host.tickBoxRedraws, 1);
    Press(VkB);
    Click(SaveButton);
    // After the tick, saving a Single key stores keyEnabledFlag 0.
    EXPECT_EQ(Assign().keyEnabledFlag, 0);
}

// Hovering lights a button by setting its state to 1, and moving onto the background clears every
// state. Nothing repaints at once, and moves without the mouse button held never drag.
TEST_F(KeyAssignmentModelTest, LeavingAButtonForTheBackgroundUnlightsEveryButton) {
    model.Open();
    Move(SaveButton);
    EXPECT_EQ(model.ButtonAt(Model::ButtonSave).state, 1);
    Move({275, 255});    // still Save: nothing happens, nor does the window follow
    Move(CancelButton);  // straight from one to the other
    EXPECT_EQ(model.ButtonAt(Model::ButtonSave).state, 0);
    EXPECT_EQ(model.ButtonAt(Model::ButtonCancel).state, 1);
    Move(TickBox);
    // The tick box is a button for hit testing, but hovering it never lights it.
    EXPECT_EQ(model.ButtonAt(Model::ButtonDisable).state, 0);  // it shows its tick instead
    Move(DefaultButton);
    Move(Background);
    for (const auto& button : model.Buttons()) {
        EXPECT_EQ(button.state, 0);
    }
    EXPECT_EQ(model.HoveredButton(), Model::NoButton);
    EXPECT_EQ(host.repaints, 0);  // hover shows at the next full paint
    EXPECT_EQ(host.drags, 0);

    // Moves with the button held drag the window, except within one button.
    Move(Background, true);
    // The held move over the background drags, and the first held move onto Save drags too. The
    // second held move inside Save does not, which gives 2.
    Move(SaveButton, true);
    Move(SaveButton, true);
    EXPECT_EQ(host.drags, 2);
}

// On the Advance page, each move that leaves a button redraws all four browse buttons unlit. Save
// to Browse 2 gives four unlit and then row 2 lit; Browse 2 to Close and Close to Background give
// four unlit each. The first move, onto Save, redraws nothing.
TEST_F(KeyAssignmentModelTest, LeavingAButtonOnAdvanceRedrawsTheBrowseButtons) {
    model.Open();
    Click(TabAdvance);
    Move(SaveButton);
    Move(AdvanceBrowse(2));
    Move(CloseButton);
    Move(Background);
    using Redraw = FakeKeyAssignmentHost::BrowseRedraw;
    EXPECT_EQ(host.browseRedraws, (std::vector<Redraw>{{0, false},
                                                       {1, false},
                                                       {2, false},
                                                       {3, false},
                                                       {2, true},
                                                       {0, false},
                                                       {1, false},
                                                       {2, false},
                                                       {3, false},
                                                       {0, false},
                                                       {1, false},
                                                       {2, false},
                                                       {3, false}}));
}

}  // namespace
}  // namespace zentrik::testing

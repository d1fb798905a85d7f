/*
 * Sets up a KeyAssignmentModel over a heap-allocated AppState, a FakeKeyAssignmentHost and
 * FakeDialogs, with every key enabled. The fake host records each repaint, control change,
 * key-capture call and chooser request. It answers file and folder choosers from one queue in call
 * order, and a missing answer counts as a cancel. Tests act through Click, Move and Press, which
 * go straight to the model's mouse and hook handlers at the window points declared here. They read
 * the outcome from AssignState, key 63's record and the host's counters.
 */
#pragma once
// The key assignment model with a scripted window around it, on key 63 (A) of a keyboard as the
// factory left it.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/KeyRecord.h"
#include "keymap/Utf16Buffer.h"
#include "support/FakePlatform.h"
#include "windows/KeyAssignmentModel.h"

namespace zentrik::testing {

class FakeKeyAssignmentHost final : public KeyAssignmentHost {
  public:
    void Repaint() override { ++repaints; }
    void RedrawPage() override { ++pageRedraws; }
    void RedrawTickBox() override { ++tickBoxRedraws; }
    void RedrawBrowseButton(int row, bool hovered) override {
        browseRedraws.push_back({row, hovered});
    }
    void ShowControls(PageControls controls) override { shown = controls; }
    // Any field other than Single writes the combine text.
    void SetFieldText(KeyField field, std::u16string_view text) override {
        (field == KeyField::Single ? singleField : combineField) = text;
    }
    void FocusField(KeyField field) override { focusRequests.push_back(field); }
    void SetMacroItems(const std::vector<std::u16string>& items) override { listItems = items; }
    void SelectMacroItem(std::optional<std::size_t> item) override { listSelection = item; }
    void FocusMacroList() override { ++listFocusRequests; }
    void TreeChanged() override { ++treeChanges; }
    // Records the mode asked for; both capturing and the return value follow hookWorks, so a test
    // can make capture fail.
    bool StartKeyCapture(int mode) override {
        captureModes.push_back(mode);
        capturing = hookWorks;
        return hookWorks;
    }
    void StopKeyCapture() override { capturing = false; }
    std::optional<std::u16string> ChooseFile(const FileChooserRequest& request) override {
        fileRequests.push_back(request);
        return NextAnswer();
    }
    std::optional<std::u16string> ChooseFolder(std::u16string_view title) override {
        folderTitles.emplace_back(title);
        return NextAnswer();
    }
    void StartWindowDrag() override { ++drags; }
    void Close(KeyAssignmentClose result) override { closed = result; }

    // Takes the oldest queued answer. An empty queue gives nullopt, a cancelled chooser, while a
    // queued empty string is an answer with an empty path.
    std::optional<std::u16string> NextAnswer() {
        if (chooserAnswers.empty()) {
            return std::nullopt;
        }
        auto answer = chooserAnswers.front();
        chooserAnswers.pop_front();
        return answer;
    }

    struct BrowseRedraw {
        int row;
        bool hovered;
        bool operator==(const BrowseRedraw&) const = default;
    };

    int repaints = 0, pageRedraws = 0, tickBoxRedraws = 0, listFocusRequests = 0, treeChanges = 0,
        drags = 0;
    std::vector<BrowseRedraw> browseRedraws;
    std::optional<PageControls> shown;
    std::u16string singleField, combineField;
    std::vector<KeyField> focusRequests;
    std::vector<std::u16string> listItems;
    std::optional<std::size_t> listSelection;
    bool hookWorks = true;
    bool capturing = false;
    std::vector<int> captureModes;
    std::deque<std::optional<std::u16string>> chooserAnswers;  // files and folders, in turn
    std::vector<FileChooserRequest> fileRequests;
    std::vector<std::u16string> folderTitles;
    std::optional<KeyAssignmentClose> closed;
};

// Window points inside the buttons, the "Advance" rows and the background.
// In a namespace of their own: another window's fixture has points of the same names, and
// inline variables of one name must be one variable.
namespace key_window {
// Click sends only a button-up, so each point must fall inside the control the model hit-tests
// there.
inline constexpr Point CloseButton{310, 10}, TabSingleCombine{40, 45}, TabMacro{120, 45},
    TabBasic{200, 45}, TabAdvance{280, 45}, TickBox{24, 255}, DefaultButton{150, 260},
    CancelButton{220, 260}, SaveButton{280, 260}, Background{150, 235};
}  // namespace key_window
using namespace key_window;
// Tick boxes are hit at x 20 and browse buttons at x 280, just below each row's top from
// AdvanceRowTop; row must index that table.
inline Point AdvanceTick(int row) {
    return {20, KeyAssignmentModel::AdvanceRowTop[static_cast<std::size_t>(row)] + 4};
}
inline Point AdvanceBrowse(int row) {
    return {280, KeyAssignmentModel::AdvanceRowTop[static_cast<std::size_t>(row)] + 3};
}

constexpr int KeyA = 63;
constexpr std::uint8_t VkA = 0x41, VkB = 0x42, VkC = 0x43, VkDelete = 0x2E, VkLCtrl = 0xA2,
                       VkLAlt = 0xA4;
constexpr std::uint8_t RestoreKind = static_cast<std::uint8_t>(AssignKind::Restore);

class KeyAssignmentFixture : public ::testing::Test {
  protected:
    // ResetKeyRecords gives every record its factory state, and the all-0xFF mask enables every
    // key. Selecting key 63 with code 0x41 points the model at the record that Record() returns.
    KeyAssignmentFixture() {
        ResetKeyRecords(state->keyRecords);
        state->image.keyEnableMask.fill(0xFF);
        state->assign.selectedKey = KeyA;
        state->assign.currentKeyVk = VkA;
    }

    KeyRecord& Record() { return state->keyRecords[KeyA]; }
    AssignState& Assign() { return state->assign; }
    // Gives key A a stored assignment of `kind` with these first keyList bytes.
    void Store(AssignKind kind, std::initializer_list<std::uint8_t> list, std::uint8_t count = 0) {
        Record().assignKind = static_cast<std::uint8_t>(kind);
        std::copy(list.begin(), list.end(), Record().keyList.begin());
        Record().keyCount = count;
    }
    void Click(Point at) { model.LeftButtonUp(at.x, at.y); }
    void Move(Point at, bool held = false) { model.MouseMove(at.x, at.y, held); }
    void Press(std::uint8_t vk) { model.HookKey(vk, KeyMotion::Press); }
    std::u16string PendingPath() const { return std::u16string(TextOf(state->assign.pendingPath)); }
    std::u16string PendingFunction() const {
        return std::u16string(TextOf(state->assign.pendingFunction));
    }
    // Returns "(none)" when nothing is selected, so a test can compare text either way.
    std::u16string SelectedTreeText() const {
        const auto item = model.Tree().Selected();
        return item ? model.Tree().Text(*item) : u"(none)";
    }

    std::unique_ptr<AppState> state = std::make_unique<AppState>();
    FakeKeyAssignmentHost host;
    FakeDialogs dialogs;
    // Declared after state, host and dialogs, so they are built before the model takes references
    // to them and are destroyed after it.
    KeyAssignmentModel model{*state, host, dialogs};
};

}  // namespace zentrik::testing

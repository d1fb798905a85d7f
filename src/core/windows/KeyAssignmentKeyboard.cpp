// The key assignment window from the keyboard: its areas in reading order with their names, Tab
// between them, Space as a click on the focused drawn area, and Ctrl+Tab as the way out of a key
// field, which records every other key pressed in it.

#include <algorithm>

#include "keymap/Utf16Buffer.h"
#include "windows/KeyAssignmentModel.h"

namespace zentrik {

namespace {

// Tab as FieldKey receives it; it is only acted on while Ctrl is held.
constexpr std::uint8_t VkTab = 0x09;

// The codes counted as Shift (and, in IsCtrl, as Ctrl) are the ones FieldKey may take back from
// the capture before Ctrl+Tab moves on.
bool IsShift(std::uint8_t vk) {
    return vk == 0x10 || vk == 0xA0 || vk == 0xA1;
}

bool IsCtrl(std::uint8_t vk) {
    return vk == 0x11 || vk == 0xA2 || vk == 0xA3;
}

// The two key fields, the macro list and the function tree: Space on these is left to the control
// itself.
bool IsControlId(int id) {
    return id == SingleFieldId || id == CombineFieldId || id == MacroListId || id == FunctionTreeId;
}

struct Names {
    std::u16string_view english, chinese;
};

// In page order.
constexpr std::array<Names, KeyAssignmentModel::PageCount> TabNames{{
    {u"Single/Combine", u"单键/组合键"},
    {u"Macro", u"宏"},
    {u"Basic", u"基本功能"},
    {u"Advance", u"高级功能"},
}};

// In the order of the "Advance" rows.
constexpr std::array<Names, KeyAssignmentModel::AdvanceRowCount> RowNames{{
    {u"Play Sound", u"播放声音"},
    {u"Startup", u"启动程序"},
    {u"Open File", u"打开文件"},
    {u"Open Folder", u"打开目录"},
}};

}  // namespace

// Lists the areas in reading order: Close, the page tabs as radio buttons with the current page
// checked, the current page's controls, then the Disable tick box and the Default, Cancel and Save
// buttons.
std::vector<AccessibleArea> KeyAssignmentModel::Areas() const {
    const bool zh = Chinese();
    const auto say = [zh](const Names& names) {
        return std::u16string(zh ? names.chinese : names.english);
    };
    std::vector<AccessibleArea> areas;
    // Returns a reference into areas; each caller sets its fields at once, before the next add can
    // reallocate the vector.
    const auto add = [&](int id, std::u16string name, AreaRole role,
                         const Rect& rect) -> AccessibleArea& {
        return areas.emplace_back(MakeArea(id, std::move(name), role, rect));
    };
    const auto button = [&](Button id, Names name, AreaRole role) -> AccessibleArea& {
        return add(id, say(name), role, buttons_[id].rect);
    };

    button(ButtonClose, {u"Close", u"关闭"}, AreaRole::Button);
    for (std::int32_t page = PageSingleCombine; page < PageCount; ++page) {
        button(TabOf(page), TabNames[static_cast<std::size_t>(page)], AreaRole::RadioButton)
            .checked = currentPage_ == page;
    }
    switch (currentPage_) {
        case PageSingleCombine:
            add(SingleFieldId, say({u"Single", u"单键"}), AreaRole::Text, SingleFieldPlacement)
                .valueText = singleText_;
            add(CombineFieldId, say({u"Combine", u"组合键"}), AreaRole::Text, CombineFieldPlacement)
                .valueText = combineText_;
            break;
        case PageMacro:
            add(MacroListId, say({u"Macro", u"宏"}), AreaRole::List, MacroListPlacement).valueText =
                macroSelection_ && *macroSelection_ < macroItems_.size()
                    ? macroItems_[*macroSelection_]
                    : std::u16string();
            break;
        case PageBasic: {
            const auto item = tree_.Selected();
            add(FunctionTreeId, say({u"Basic", u"基本功能"}), AreaRole::List, FunctionTreePlacement)
                .valueText = item ? tree_.Text(*item) : std::u16string();
            break;
        }
        // Each Advance row gives two stops, its tick and its Browse button. The tick is checked
        // for the chosen row and for the row the tick alone marks; only the chosen row carries the
        // pending path as its value.
        case PageAdvance: {
            const std::u16string_view path = TextOf(state_.assign.pendingPath);
            for (int row = 0; row < AdvanceRowCount; ++row) {
                const auto r = static_cast<std::size_t>(row);
                auto& option = add(AdvanceAreaId(row, PartTick), say(RowNames[r]),
                                   AreaRole::RadioButton, AdvancePartRect(row, PartTick));
                option.checked = advanceRow_ == row || advanceTickRow_ == row;
                if (advanceRow_ == row) {
                    option.valueText = path;
                }
                add(AdvanceAreaId(row, PartBrowse),
                    (zh ? u"浏览: " : u"Browse: ") + say(RowNames[r]), AreaRole::Button,
                    AdvancePartRect(row, PartBrowse));
            }
            break;
        }
        default:
            break;
    }
    button(ButtonDisable, {u"Disable", u"禁用按钮"}, AreaRole::CheckBox).checked =
        state_.assign.disableTicked != 0;
    button(ButtonDefault, {u"Default", u"初始值"}, AreaRole::Button);
    button(ButtonCancel, {u"Cancel", u"取消"}, AreaRole::Button);
    button(ButtonSave, {u"Save", u"保存"}, AreaRole::Button);
    return areas;
}

// Moving to another area drops the recorded presses, so a later Ctrl+Tab cannot restore a capture
// from a field that was left earlier.
void KeyAssignmentModel::FocusArea(int id) {
    if (focusedArea_ != id) {
        recentPresses_.clear();  // presses in another field are not taken back
    }
    focusedArea_ = id;
}

bool KeyAssignmentModel::KeyPress(NavKey key) {
    const auto areas = Areas();
    const AccessibleArea* focused = FindArea(areas, focusedArea_);
    switch (key) {
        case NavKey::Tab:
        case NavKey::BackTab:
            // A focus that is no longer among the areas, such as a control of the page just left,
            // counts as none.
            FocusArea(
                *NextAreaId(areas, focused ? focusedArea_ : std::nullopt, key == NavKey::Tab));
            host_.Repaint();
            return true;
        case NavKey::Space:
            if (focused == nullptr || IsControlId(focused->id)) {
                return false;  // the fields, the list and the tree take their own keys
            }
            // Space goes through LeftButtonUp at the area's centre, so tabs, tick box and buttons
            // act as if clicked, and Save, Default or Cancel can close the window.
            LeftButtonUp(focused->CentreX(), focused->CentreY());
            host_.Repaint();
            return true;
        default:
            return false;
    }
}

// Takes each key pressed in a key field. Each press is snapshotted before HookKey records it,
// keeping the last two, so that Ctrl+Tab can undo the Ctrl and Shift presses that led to it and
// then move the focus.
bool KeyAssignmentModel::FieldKey(std::uint8_t vk, bool ctrlHeld, bool shiftHeld) {
    AssignState& assign = state_.assign;
    if (vk == VkTab && ctrlHeld) {
        // Ctrl and Shift were recorded as they went down; at most one press of each goes back.
        bool ctrl = true, shift = shiftHeld;
        // Example: in the Combine field Shift and then Ctrl go down, then Tab. The newest
        // snapshot, taken before Ctrl, is restored first, then the one taken before Shift; the
        // loop ends with both flags spent or no snapshots left.
        while (!recentPresses_.empty()) {
            const CaptureBefore& before = recentPresses_.back();
            if (ctrl && IsCtrl(before.vk)) {
                ctrl = false;
            } else if (shift && IsShift(before.vk)) {
                shift = false;
            } else {
                break;
            }
            assign.capturedKeys = before.keys;
            assign.capturedCount = before.count;
            SetField(KeyField::Single, before.single);
            SetField(KeyField::Combine, before.combine);
            recentPresses_.pop_back();
        }
        // The focus moves only after the capture is restored, and FocusArea then clears the
        // snapshots if the area changed.
        KeyPress(shiftHeld ? NavKey::BackTab : NavKey::Tab);
        return true;
    }
    // Two snapshots are enough for one Ctrl and one Shift press.
    if (recentPresses_.size() == 2) {
        recentPresses_.erase(recentPresses_.begin());
    }
    recentPresses_.push_back(
        {vk, assign.capturedKeys, assign.capturedCount, singleText_, combineText_});
    HookKey(vk, KeyMotion::Press);
    // Every key other than Ctrl+Tab answers false, after it has gone to the capture.
    return false;
}

}  // namespace zentrik

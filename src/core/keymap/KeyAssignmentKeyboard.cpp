// The key assignment window from the keyboard: its areas in reading order with their names, Tab
// between them, Space as a click on the focused drawn area, and Ctrl+Tab as the way out of a key
// field, which records every other key pressed in it.

#include <algorithm>

#include "keymap/KeyAssignmentModel.h"
#include "keymap/Utf16Buffer.h"

namespace zentrik {

namespace {

// The Windows virtual-key code for Tab, as the hook reports it.
constexpr std::uint8_t VkTab = 0x09;

// The generic Shift code and the left and right Shift codes, since the hook may report any of
// them.
bool IsShift(std::uint8_t vk) {
    return vk == 0x10 || vk == 0xA0 || vk == 0xA1;
}

// The generic Ctrl code and the left and right Ctrl codes.
bool IsCtrl(std::uint8_t vk) {
    return vk == 0x11 || vk == 0xA2 || vk == 0xA3;
}

// The areas that are real child controls. Space is left to them rather than turned into a click.
bool IsControlId(int id) {
    return id == SingleFieldId || id == CombineFieldId || id == MacroListId || id == FunctionTreeId;
}

struct Names {
    std::u16string_view english, chinese;
};

// Indexed by tab number 0..3, in the order ButtonTabSingleCombine through ButtonTabAdvance.
constexpr std::array<Names, 4> TabNames{{
    {u"Single/Combine", u"单键/组合键"},
    {u"Macro", u"宏"},
    {u"Basic", u"基本功能"},
    {u"Advance", u"高级功能"},
}};

// Indexed by "Advance" row, in the order of AdvanceRowTop.
constexpr std::array<Names, 4> RowNames{{
    {u"Play Sound", u"播放声音"},
    {u"Startup", u"启动程序"},
    {u"Open File", u"打开文件"},
    {u"Open Folder", u"打开目录"},
}};

}  // namespace

// Rebuilt on every call from the current page and state. The order in which areas are added is the
// Tab order.
std::vector<AccessibleArea> KeyAssignmentModel::Areas() const {
    const bool zh = Chinese();
    const auto say = [zh](const Names& names) {
        return std::u16string(zh ? names.chinese : names.english);
    };
    std::vector<AccessibleArea> areas;
    const auto add = [&](int id, std::u16string name, AreaRole role, int left, int top, int right,
                         int bottom) -> AccessibleArea& {
        return areas.emplace_back(MakeArea(id, std::move(name), role, left, top, right, bottom));
    };
    const auto button = [&](int id, Names name, AreaRole role) -> AccessibleArea& {
        const auto& b = buttons[static_cast<std::size_t>(id)];
        // Button bounds are inclusive, so +1 gives the far edge, the same form as x + width in
        // `placed`. Left 10 and right 20 become 10 to 21, which is 11 pixels.
        return add(id, say(name), role, b.left, b.top, b.right + 1, b.bottom + 1);  // inclusive
    };
    const auto placed = [&](int id, Names name, AreaRole role,
                            const Placement& place) -> AccessibleArea& {
        return add(id, say(name), role, place.x, place.y, place.x + place.width,
                   place.y + place.height);
    };

    button(ButtonClose, {u"Close", u"关闭"}, AreaRole::Button);
    for (int tab = 0; tab < 4; ++tab) {
        // The id is ButtonTabSingleCombine + tab, so tab 2 is ButtonTabBasic. Only the current
        // page's tab is checked.
        button(ButtonTabSingleCombine + tab, TabNames[static_cast<std::size_t>(tab)],
               AreaRole::RadioButton)
            .checked = currentPage == tab;
    }
    switch (currentPage) {
        case PageSingleCombine:
            placed(SingleFieldId, {u"Single", u"单键"}, AreaRole::Text, SingleFieldPlacement)
                .valueText = singleText;
            placed(CombineFieldId, {u"Combine", u"组合键"}, AreaRole::Text, CombineFieldPlacement)
                .valueText = combineText;
            break;
        case PageMacro:
            placed(MacroListId, {u"Macro", u"宏"}, AreaRole::List, MacroListPlacement).valueText =
                macroSelection && *macroSelection < macroItems.size() ? macroItems[*macroSelection]
                                                                      : std::u16string();
            break;
        case PageBasic: {
            const auto item = tree.Selected();
            placed(FunctionTreeId, {u"Basic", u"基本功能"}, AreaRole::List, FunctionTreePlacement)
                .valueText = item ? tree.Text(*item) : std::u16string();
            break;
        }
        case PageAdvance: {
            const std::u16string_view path = TextOf(state_.assign.pendingPath);
            for (int row = 0; row < AdvanceRowCount; ++row) {
                const auto r = static_cast<std::size_t>(row);
                // A row's areas are offset by its top. Row 1's tick covers 15..26 by 102..112.
                const int y0 = AdvanceRowTop[r];
                const auto span = [&](AdvancePart part) { return AdvanceParts[part]; };
                const auto tick = span(PartTick);
                auto& option =
                    add(AdvanceAreaId(row, PartTick), say(RowNames[r]), AreaRole::RadioButton,
                        tick.left, y0 + tick.top, tick.right + 1, y0 + tick.bottom + 1);
                option.checked =
                    advanceRow == row || (advanceTickRow != NoRow && advanceTickRow / 4 == row);
                if (advanceRow == row) {
                    option.valueText = path;
                }
                const auto browse = span(PartBrowse);
                // The row name is added so a reader can tell the four browse buttons apart.
                add(AdvanceAreaId(row, PartBrowse),
                    (zh ? u"浏览: " : u"Browse: ") + say(RowNames[r]), AreaRole::Button,
                    browse.left, y0 + browse.top, browse.right + 1, y0 + browse.bottom + 1);
            }
            break;
        }
        default:
            break;
    }
    // The tick box, Default, Cancel and Save close the Tab order on every page.
    button(ButtonDisable, {u"Disable", u"禁用按钮"}, AreaRole::CheckBox).checked =
        state_.assign.disableTicked != 0;
    button(ButtonDefault, {u"Default", u"初始值"}, AreaRole::Button);
    button(ButtonCancel, {u"Cancel", u"取消"}, AreaRole::Button);
    button(ButtonSave, {u"Save", u"保存"}, AreaRole::Button);
    return areas;
}

void KeyAssignmentModel::FocusArea(int id) {
    // The take-back history belongs to one area. Refocusing the same area keeps it.
    if (focusedArea_ != id) {
        recentPresses_.clear();  // presses in another field are not taken back
    }
    focusedArea_ = id;
}

bool KeyAssignmentModel::KeyPress(NavKey key) {
    // Areas are rebuilt so the search sees the current page. If the focused id is no longer among
    // them, for example after a page switch, the search starts from none.
    const auto areas = Areas();
    const AccessibleArea* focused = FindArea(areas, focusedArea_);
    switch (key) {
        case NavKey::Tab:
        case NavKey::BackTab:
            FocusArea(
                *NextAreaId(areas, focused ? focusedArea_ : std::nullopt, key == NavKey::Tab));
            host_.Repaint();
            return true;
        case NavKey::Space:
            // With no focus, or with a control focused, Space returns false so the control handles
            // the key.
            if (focused == nullptr || IsControlId(focused->id)) {
                return false;  // the fields, the list and the tree take their own keys
            }
            // A click at the area's centre goes the same way as a mouse click, so the button hit
            // test decides the effect.
            LeftButtonUp(focused->CentreX(), focused->CentreY());
            host_.Repaint();
            return true;
        default:
            return false;
    }
}

bool KeyAssignmentModel::FieldKey(std::uint8_t vk, bool ctrlHeld, bool shiftHeld) {
    AssignState& assign = state_.assign;
    // Tab with Ctrl held is the field's way out. That Tab is never recorded.
    if (vk == VkTab && ctrlHeld) {
        // Ctrl and Shift were recorded as they went down; at most one press of each goes back.
        bool ctrl = true, shift = shiftHeld;
        // Undoes from the newest press: at most one Ctrl, one Shift only when Shift is held, and
        // it stops at any other key. After A, Ctrl and then Ctrl+Tab, the capture from before Ctrl
        // is restored and A stays.
        while (!recentPresses_.empty()) {
            const CaptureBefore& before = recentPresses_.back();
            if (ctrl && IsCtrl(before.vk)) {
                ctrl = false;
            } else if (shift && IsShift(before.vk)) {
                shift = false;
            } else {
                break;
            }
            // Restores the captured keys and both field texts to what they were before that press.
            assign.capturedKeys = before.keys;
            assign.capturedCount = before.count;
            SetField(KeyField::Single, before.single);
            SetField(KeyField::Combine, before.combine);
            recentPresses_.pop_back();
        }
        // Moving the focus clears the history, so the restore above has to come first.
        KeyPress(shiftHeld ? NavKey::BackTab : NavKey::Tab);
        return true;
    }
    // Keeps only the two newest snapshots, which is enough for one Ctrl and one Shift.
    if (recentPresses_.size() == 2) {
        recentPresses_.erase(recentPresses_.begin());
    }
    // The snapshot is taken before HookKey changes the capture, so it holds the state from before
    // this press.
    recentPresses_.push_back(
        {vk, assign.capturedKeys, assign.capturedCount, singleText, combineText});
    HookKey(vk, KeyMotion::Press);
    // False tells the caller the key was captured, not used for navigation.
    return false;
}

}  // namespace zentrik

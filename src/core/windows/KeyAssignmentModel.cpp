// The key assignment window: opening, the key fields and their capture, hover and dragging.

#include "windows/KeyAssignmentModel.h"

#include <algorithm>

#include "config/KeyRecord.h"
#include "keyboard/VkNameTable.h"
#include "keymap/FunctionCatalogue.h"
#include "keymap/Utf16Buffer.h"

namespace zentrik {

namespace {

using Model = KeyAssignmentModel;

// In Button order.
constexpr std::array<Model::KeyMapButton, Model::ButtonCount> InitialButtons{{
    {RectThrough(303, 2, 318, 17), "button-close-normal.png", "button-close-over.png"},
    {RectThrough(0, 31, 81, 57), "large_button.png", "large_button.png"},
    {RectThrough(81, 31, 162, 57), "large_button.png", "large_button.png"},
    {RectThrough(162, 31, 243, 57), "large_button.png", "large_button.png"},
    {RectThrough(243, 31, 324, 57), "large_button.png", "large_button.png"},
    {RectThrough(0, 30, 325, 36), "single_combine_option.png", "single_combine_option.png"},
    {RectThrough(19, 251, 29, 260), "Disable.png", "Enable.png"},
    {RectThrough(130, 246, 187, 276), "button-cancel-normal.png", "button-cancel-over.png"},
    {RectThrough(195, 246, 252, 276), "button-cancel-normal.png", "button-cancel-over.png"},
    {RectThrough(260, 246, 317, 276), "button-save-normal.png", "button-save-over.png"},
}};

// The tick box reacts this far outside its picture.
constexpr int TickBoxMargin = 5;

// Display name of a key code, used for every key shown in the Single and Combine fields.
std::u16string_view NameOf(std::uint8_t vk) {
    return VkNames()[vk].name;
}

// The byte form of a kind, as the records and the assign state store it.
constexpr std::uint8_t Kind(AssignKind kind) {
    return static_cast<std::uint8_t>(kind);
}

}  // namespace

// Open copies the fixed button table again, so hover states from an earlier opening are dropped.
KeyAssignmentModel::KeyAssignmentModel(AppState& state, KeyAssignmentHost& host, Dialogs& dialogs)
    : state_(state), host_(host), dialogs_(dialogs), buttons_(InitialButtons) {}

// A selected key at or past KeyCount has no record: Open then starts from an empty record and End
// stores nothing.
KeyRecord* KeyAssignmentModel::SelectedRecord() {
    const std::size_t key = state_.assign.selectedKey;
    return key < static_cast<std::size_t>(KeyCount) ? &state_.keyRecords[key] : nullptr;
}

void KeyAssignmentModel::Open() {
    AssignState& assign = state_.assign;
    const KeyRecord* stored = SelectedRecord();
    // The window edits a copy; the stored record changes only when End closes with Ok.
    workingRecord_ = stored != nullptr ? *stored : KeyRecord{};
    const KeyRecord& record = workingRecord_;
    const auto& list = record.keyList;

    buttons_ = InitialButtons;
    currentPage_ = PageSingleCombine;

    // A function key's label is looked up from its four-byte entry; an entry the catalogue lacks
    // gives an empty label to fill the tree with.
    if (record.assignKind == Kind(AssignKind::Function)) {
        const CatalogueFunction* function =
            FindFunctionByEntry(KeyMapEntry{list[0], list[1], list[2], list[3]});
        StoreUtf16(assign.pendingFunction,
                   function != nullptr ? LabelOf(*function, state_.languageId) : u"");
    }
    FillFunctionTree(tree_, state_.languageId, TextOf(assign.pendingFunction));
    host_.TreeChanged();

    macroItems_.clear();
    macroSelection_.reset();
    // The macro list shows at most MacroLimit named macros and starts with none selected.
    for (std::size_t i = 0; i < NamedMacroCount(state_.macroStore) && i < MacroLimit; ++i) {
        macroItems_.push_back(MacroName(state_.macroStore[i]));
    }
    host_.SetMacroItems(macroItems_);
    host_.SelectMacroItem(macroSelection_);
    ShowPageControls();

    assign.capturedKeys.fill(0);
    assign.capturedCount = 0;
    advanceRow_ = NoRow;
    advanceTickRow_ = NoRow;
    assign.pendingKind = record.assignKind;
    assign.capturedCount = record.keyCount;

    switch (record.assignKind) {
        case Kind(AssignKind::Single):
        case Kind(AssignKind::Combine): {
            const bool single = record.assignKind == Kind(AssignKind::Single);
            std::u16string text(NameOf(list[0]));
            if (single) {
                assign.capturedKeys[0] = list[0];
                assign.capturedCount = 1;
            } else {
                // A combination's text joins the names of the non-zero keys in slots 1 and 2 to
                // slot 0's with "+ ": keys A, 0, C give "A+ C".
                for (std::size_t i = 1; i < 3; ++i) {
                    if (list[i] != 0) {
                        text += u"+ ";
                        text += NameOf(list[i]);
                    }
                }
            }
            const KeyField field = single ? KeyField::Single : KeyField::Combine;
            SetField(field, text);
            // The focus notification runs at once, before the stored keys are put back, so unless
            // an earlier opening left them marked to keep it resets the capture; the field's next
            // focus then keeps them.
            RequestFocus(field);
            // All the stored keys go into the capture after the focus has reset it, and
            // keepStoredKeys_ lets the field's next focus keep them.
            assign.capturedKeys = list;
            keepStoredKeys_ = true;
            break;
        }
        case Kind(AssignKind::Macro):
            // Only a macro-play entry opens the Macro page; its third byte is the macro's index,
            // kept only when that macro is in the list.
            if (list[0] == static_cast<std::uint8_t>(EntryType::MacroPlay)) {
                currentPage_ = PageMacro;
                ShowPageControls();
                host_.FocusMacroList();
                if (list[2] < macroItems_.size()) {
                    macroSelection_ = list[2];
                }
                host_.SelectMacroItem(macroSelection_);
            }
            break;
        case Kind(AssignKind::Function):
            currentPage_ = PageBasic;
            break;
        case Kind(AssignKind::PlaySound):
        case Kind(AssignKind::Startup):
        case Kind(AssignKind::OpenFile):
        case Kind(AssignKind::OpenFolder):
            currentPage_ = PageAdvance;
            // A foreign record without a terminator is cut to what pendingPath can hold.
            StoreUtf16(assign.pendingPath, ActionPathOf(record), TooLong::Truncate);
            // The row is the kind minus PlaySound, the inverse of the Advance page's PlaySound +
            // row.
            advanceRow_ =
                static_cast<std::uint8_t>(record.assignKind - Kind(AssignKind::PlaySound));
            break;
        default:  // the first page with empty fields
            break;
    }
    ShowPageControls();

    // The stored check comes first, so KeyLayout is never indexed with an out-of-range key; such a
    // key counts as disabled.
    const bool enabled =
        stored != nullptr && IsEnableBitSet(state_.image, KeyLayout[assign.selectedKey].enableBit);
    assign.disableTicked = enabled ? 0 : 1;
    assign.keyEnabledFlag = enabled ? 1 : 0;

    // HookKey ignores every key, and Destroyed stops nothing, unless this capture started.
    hookInstalled_ = host_.StartKeyCapture(KeyAssignmentCaptureMode);
}

void KeyAssignmentModel::Destroyed() {
    if (hookInstalled_) {
        host_.StopKeyCapture();
        hookInstalled_ = false;
    }
}

// The text is kept here as well as in the host: Areas reads it and FieldKey snapshots it.
void KeyAssignmentModel::SetField(KeyField field, std::u16string_view text) {
    (field == KeyField::Single ? singleText_ : combineText_) = text;
    host_.SetFieldText(field, text);
}

void KeyAssignmentModel::RequestFocus(KeyField field) {
    host_.FocusField(field);
    // The choice is also applied here, not only from FieldFocused, so it holds even if the host
    // sends no focus notification.
    ApplyFieldChoice(field);
}

void KeyAssignmentModel::FieldFocused(KeyField field) {
    ApplyFieldChoice(field);
}

// Focus on a field chooses its kind and starts an empty capture, except for the first focus
// after the window opened on that kind, which keeps the stored keys.
void KeyAssignmentModel::ApplyFieldChoice(KeyField field) {
    AssignState& assign = state_.assign;
    const std::uint8_t kind =
        field == KeyField::Single ? Kind(AssignKind::Single) : Kind(AssignKind::Combine);
    // Example: opened on a Single record, the capture holds its keys and keepStoredKeys_ is set;
    // the next focus on Single finds pendingKind Single, keeps the keys and clears the flag, and
    // any later focus starts empty.
    if (keepStoredKeys_ && assign.pendingKind == kind) {
        keepStoredKeys_ = false;
        return;
    }
    assign.pendingKind = kind;
    assign.capturedCount = 0;
    assign.capturedKeys.fill(0);
    // The other field is emptied so only the chosen kind shows keys.
    SetField(field == KeyField::Single ? KeyField::Combine : KeyField::Single, u"");
}

void KeyAssignmentModel::HookKey(std::uint8_t vk, KeyMotion motion) {
    // Releases, a zero code and any key while no capture is installed change nothing.
    if (!hookInstalled_ || motion != KeyMotion::Press || vk == 0) {
        return;
    }
    AssignState& assign = state_.assign;
    // A Single capture holds one key: each press replaces it.
    if (assign.pendingKind == Kind(AssignKind::Single)) {
        assign.capturedKeys[0] = vk;
        assign.capturedCount = 1;
        SetField(KeyField::Single, NameOf(vk));
    } else if (assign.pendingKind == Kind(AssignKind::Combine)) {
        // A fourth key starts a new combination. So does any count that a combination cannot
        // have (a foreign record's), which would otherwise index past the captured keys.
        if (assign.capturedCount < 1 || assign.capturedCount >= 3) {
            assign.capturedKeys.fill(0);
            assign.capturedCount = 0;
            SetField(KeyField::Combine, u"");
        }
        // Example: with A and B captured and a count of 2, C goes into slot 2, the field reads "A+
        // B+ C" and the count becomes 3, so the next press starts a new combination.
        assign.capturedKeys[static_cast<std::size_t>(assign.capturedCount)] = vk;
        std::u16string text;
        for (std::int32_t i = 0; i <= assign.capturedCount; ++i) {
            if (i > 0) {
                text += u"+ ";
            }
            text += NameOf(assign.capturedKeys[static_cast<std::size_t>(i)]);
        }
        SetField(KeyField::Combine, text);
        // The count rises after the text is built, which is why the loop runs through index
        // capturedCount.
        ++assign.capturedCount;
    }
}

void KeyAssignmentModel::DeleteAll() {
    SetField(KeyField::Combine, u"");
    state_.assign.capturedCount = 0;
    state_.assign.capturedKeys.fill(0);
}

// An index past the list becomes no selection, which Save then treats as restoring the key's
// default.
void KeyAssignmentModel::MacroItemSelected(std::optional<std::size_t> item) {
    if (item && *item >= macroItems_.size()) {
        item.reset();
    }
    macroSelection_ = item;
}

void KeyAssignmentModel::TreeItemSelected(std::optional<std::size_t> item) {
    tree_.Select(item);
}

void KeyAssignmentModel::TreeItemExpanded(std::size_t item, bool expanded) {
    tree_.SetExpanded(item, expanded);
}

// The Combine field's context menu has one item, whose command MenuCommand turns into DeleteAll.
std::vector<MenuItem> KeyAssignmentModel::CombineFieldMenu() const {
    MenuItem deleteAll;
    deleteAll.text = Chinese() ? u"全部删除" : u"Delete All";
    deleteAll.command = DeleteAllCommand;
    return {deleteAll};
}

void KeyAssignmentModel::MenuCommand(int command) {
    if (command == DeleteAllCommand) {
        DeleteAll();
    }
}

// The tick box is tested first, with TickBoxMargin added on each side. The other buttons are tried
// in table order and the first match wins: (100, 33) lies in both the second tab and the strip
// picture listed after the tabs, and returns the tab.
std::uint8_t KeyAssignmentModel::HitButton(int x, int y) const {
    const Rect& tick = buttons_[ButtonDisable].rect;
    const Rect reach{tick.left - TickBoxMargin, tick.top - TickBoxMargin,
                     tick.right + TickBoxMargin, tick.bottom + TickBoxMargin};
    if (reach.Contains(x, y)) {
        return ButtonDisable;
    }
    for (std::size_t b = 0; b < buttons_.size(); ++b) {
        if (buttons_[b].rect.Contains(x, y)) {
            return static_cast<std::uint8_t>(b);
        }
    }
    return NoButton;
}

std::optional<KeyAssignmentModel::AdvanceArea> KeyAssignmentModel::HitAdvanceArea(int x,
                                                                                  int y) const {
    // Rows are tried in order, and within a row the tick, label, path and browse parts; the first
    // rectangle holding the point answers.
    for (int row = 0; row < AdvanceRowCount; ++row) {
        for (const AdvancePart part : {PartTick, PartLabel, PartPath, PartBrowse}) {
            if (AdvancePartRect(row, part).Contains(x, y)) {
                return AdvanceArea{row, part};
            }
        }
    }
    return std::nullopt;
}

void KeyAssignmentModel::MouseMove(int x, int y, bool leftButtonHeld) {
    const std::uint8_t h = HitButton(x, y);
    // Staying over the same button returns here, before the drag check, so a held button over it
    // starts no window drag.
    if (h == lastHoverButton_ && h != NoButton) {
        return;
    }
    if (h != lastHoverButton_) {
        // Only the button under the pointer is lit, also when the pointer jumped straight from
        // one button to another. The tick box's state is its tick.
        for (std::size_t b = 0; b < buttons_.size(); ++b) {
            if (b != ButtonDisable) {
                buttons_[b].state = 0;
            }
        }
        lastHoverButton_ = h;
        // No button, or the tick box, leaves everything unlit.
        if (h != ButtonDisable && h != NoButton) {
            buttons_[h].state = 1;
        }
        // On the Advance page only the Browse button under the pointer is lit; anywhere else,
        // every row's Browse button is redrawn unlit.
        if (currentPage_ == PageAdvance) {
            const auto area = HitAdvanceArea(x, y);
            if (area && area->part == PartBrowse) {
                host_.RedrawBrowseButton(area->row, true);
            } else {
                for (int row = 0; row < AdvanceRowCount; ++row) {
                    host_.RedrawBrowseButton(row, false);
                }
            }
        }
    }
    // A move with the left button down lets the window follow the mouse.
    if (leftButtonHeld) {
        host_.StartWindowDrag();
    }
}

}  // namespace zentrik

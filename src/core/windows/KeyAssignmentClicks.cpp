// The key assignment window's clicks: the tabs, the tick box, Default, Cancel and Save, and the
// rows of the "Advance" page with their file and folder choosers.

#include <algorithm>

#include "config/KeyRecord.h"
#include "keymap/FunctionTree.h"
#include "keymap/Utf16Buffer.h"
#include "windows/KeyAssignmentModel.h"

namespace zentrik {

namespace {

constexpr std::uint8_t Kind(AssignKind kind) {
    return static_cast<std::uint8_t>(kind);
}

// For the rows from "Play Sound" to "Open File"; "Open Folder" chooses a folder.
constexpr std::array<FileChooserRequest, KeyAssignmentModel::RowOpenFolder> FileChoosers{{
    {u".mp3", u"*.mp3", u"mp3 Files(*.mp3)", u"*.mp3"},
    // Programs have no common extension; a `.desktop` launcher is offered as a second filter.
    {u"", u"*", u"Programs (*);;Desktop entries (*.desktop)", u"*"},
    {u".txt", u"*.txt", u"txt Files(*.txt)", u"*.txt"},
}};

constexpr std::u16string_view FolderChooserTitle = u"modification path";

}  // namespace

const FileChooserRequest& KeyAssignmentModel::ChooserOf(int row) {
    return FileChoosers.at(static_cast<std::size_t>(row));
}

std::uint8_t KeyAssignmentModel::TickBoxFlag() const {
    return state_.assign.disableTicked == 0 ? 1 : 0;
}

void KeyAssignmentModel::Message(std::u16string_view english, std::u16string_view chinese) {
    dialogs_.Message(std::u16string(Chinese() ? chinese : english), u"");
}

void KeyAssignmentModel::LeftButtonUp(int x, int y) {
    const std::optional<KeyAssignmentClose> close = ClickButton(HitButton(x, y));
    // The "Advance" page looks at every click, the one that chose it included, so a Save or
    // Default there without a chosen row asks for the key's default.
    if (currentPage_ == PageAdvance) {
        AdvanceClick(x, y);
    }
    if (close) {
        End(*close);
    }
}

void KeyAssignmentModel::End(KeyAssignmentClose result) {
    if (result == KeyAssignmentClose::Ok) {
        if (KeyRecord* record = SelectedRecord()) {
            *record = workingRecord_;
        }
    }
    host_.Close(result);
}

std::optional<KeyAssignmentClose> KeyAssignmentModel::ClickButton(std::uint8_t button) {
    AssignState& assign = state_.assign;
    switch (button) {
        case ButtonClose:
            return KeyAssignmentClose::Cancel;
        case ButtonTabSingleCombine: {
            advanceTickRow_ = NoRow;
            const bool switching = currentPage_ != PageSingleCombine;
            currentPage_ = PageSingleCombine;
            advanceRow_ = NoRow;
            ShowPageControls();  // before the focus: a hidden field cannot take it
            if (switching) {
                assign.capturedKeys[0] = 0;
                assign.capturedCount = 0;
                SetField(KeyField::Single, u"");
                SetField(KeyField::Combine, u"");
                ResetRecord(workingRecord_);
                assign.pendingKind = Kind(AssignKind::Single);
                RequestFocus(KeyField::Single);
            }
            host_.RedrawPage();
            return std::nullopt;
        }
        case ButtonTabMacro:
            currentPage_ = PageMacro;
            assign.pendingKind = Kind(AssignKind::Combine);
            advanceRow_ = NoRow;
            advanceTickRow_ = NoRow;
            ShowPageControls();
            host_.RedrawPage();
            return std::nullopt;
        case ButtonTabBasic:
            if (currentPage_ != PageBasic) {
                tree_.Select(tree_.FirstTopLevel());
                host_.TreeChanged();
            }
            currentPage_ = PageBasic;
            assign.pendingKind = Kind(AssignKind::Macro);
            advanceRow_ = NoRow;
            advanceTickRow_ = NoRow;
            ShowPageControls();
            host_.RedrawPage();
            return std::nullopt;
        case ButtonTabAdvance:
            advanceTickRow_ = NoRow;
            if (currentPage_ != PageAdvance) {
                assign.capturedKeys[0] = 0;
                assign.capturedCount = 0;
                workingRecord_.assignKind = Kind(AssignKind::Pending);
                workingRecord_.keyList.fill(0);
                SetField(KeyField::Single, u"");
                SetField(KeyField::Combine, u"");
                assign.pendingKind = 0xFF;
                advanceRow_ = NoRow;
            }
            currentPage_ = PageAdvance;
            ShowPageControls();
            host_.RedrawPage();
            return std::nullopt;
        case ButtonDisable:
            assign.disableTicked = 1 - assign.disableTicked;
            host_.RedrawTickBox();
            return std::nullopt;
        case ButtonDefault:
            assign.capturedCount = RestoreDefaultRequest;
            return KeyAssignmentClose::Ok;
        case ButtonCancel:
            assign.capturedKeys.fill(0);
            assign.capturedCount = 0;
            return KeyAssignmentClose::Cancel;
        case ButtonSave:
            return Save();
        default:  // the tab strip picture, or no button
            return std::nullopt;
    }
}

std::optional<KeyAssignmentClose> KeyAssignmentModel::Save() {
    AssignState& assign = state_.assign;
    switch (currentPage_) {
        case PageSingleCombine: {
            assign.keyEnabledFlag = TickBoxFlag();
            const auto keys = assign.capturedKeys;
            assign.capturedCount = static_cast<std::int32_t>(
                std::find(keys.begin(), keys.end(), std::uint8_t{0}) - keys.begin());
            if (assign.capturedCount == 0) {
                assign.pendingKind = Kind(AssignKind::Restore);
            }
            return KeyAssignmentClose::Ok;
        }
        case PageMacro:
            assign.pendingKind = Kind(AssignKind::Macro);
            assign.pendingMacro =
                macroSelection_ ? static_cast<std::int32_t>(*macroSelection_) : -1;
            if (!macroSelection_) {
                assign.keyEnabledFlag = 1;
                assign.pendingKind = Kind(AssignKind::Restore);
            } else {
                assign.keyEnabledFlag = TickBoxFlag();
            }
            return KeyAssignmentClose::Ok;
        case PageBasic: {
            assign.pendingKind = Kind(AssignKind::Function);
            const auto item = tree_.Selected();
            // Nothing selected is treated as a heading: an empty label would mark the key as a
            // function without giving it one.
            if (!item || IsFunctionGroupHeading(tree_.Text(*item), state_.languageId)) {
                Message(u"Please select Sub item", u"请选择子项");
                return std::nullopt;
            }
            StoreUtf16(assign.pendingFunction, tree_.Text(*item), TooLong::Truncate);
            assign.keyEnabledFlag = TickBoxFlag();
            return KeyAssignmentClose::Ok;
        }
        default:
            assign.keyEnabledFlag = TickBoxFlag();
            return KeyAssignmentClose::Ok;
    }
}

void KeyAssignmentModel::AdvanceClick(int x, int y) {
    AssignState& assign = state_.assign;
    const auto area = HitAdvanceArea(x, y);
    if (!area) {
        if (advanceRow_ == NoRow) {
            advanceTickRow_ = NoRow;
            assign.pendingKind = Kind(AssignKind::Restore);
        }
        host_.Repaint();
        return;
    }
    const int row = area->row;
    const auto chosen = static_cast<std::uint8_t>(row);
    switch (area->part) {
        case PartTick:
            // The row is chosen without a path; the kind stays what the last chooser gave.
            advanceTickRow_ = chosen;
            advanceRow_ = chosen;
            StoreUtf16(assign.pendingPath, u"");
            host_.Repaint();
            break;
        case PartBrowse:
            // "Play Sound" and "Startup" move the tick before their chooser runs, so a cancelled
            // chooser there still moves it at the next paint.
            if (row <= RowStartup) {
                advanceTickRow_ = chosen;
            }
            if (Choose(row)) {
                advanceTickRow_ = chosen;
                advanceRow_ = chosen;
                assign.pendingKind = static_cast<std::uint8_t>(Kind(AssignKind::PlaySound) + row);
                host_.Repaint();
            }
            break;
        default:  // the label and the path field
            break;
    }
}

bool KeyAssignmentModel::Choose(int row) {
    if (row != RowOpenFolder) {
        const auto path = host_.ChooseFile(ChooserOf(row));
        return path && !path->empty() && TakePath(*path);
    }
    const auto folder = host_.ChooseFolder(FolderChooserTitle);
    if (!folder || !TakePath(*folder)) {
        return false;
    }
    if (folder->empty()) {
        Message(u"Please select a folder\n", u"请选择文件夹\n");
        return false;
    }
    return true;
}

// A path the key's record cannot hold is refused; pendingPath keeps what it had.
bool KeyAssignmentModel::TakePath(std::u16string_view path) {
    if (!StoreUtf16(state_.assign.pendingPath, path)) {
        Message(u"The path is too long: at most 255 characters can be kept.\n",
                u"路径太长：最多只能保存 255 个字符。\n");
        return false;
    }
    return true;
}

}  // namespace zentrik

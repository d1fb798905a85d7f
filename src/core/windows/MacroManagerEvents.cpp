// The macro manager's event list: keys from the hook, the context menu's commands and the pause
// edit. Each change is written into the selected macro's record at once, and the list is refilled
// from the events, so the two never disagree.

#include <algorithm>

#include "windows/MacroManagerModel.h"

namespace zentrik {

namespace {

// Room for a press and its release in the short form.
constexpr std::size_t ClickBytes = 4;

}  // namespace

void MacroManagerModel::EventLineSelected(std::optional<std::size_t> line) {
    recorder_.selectedLine = line && *line < recorder_.lines.size() ? line : std::nullopt;
}

void MacroManagerModel::EventDelayEdited(std::size_t line, int milliseconds) {
    if (!selectedMacro_) {
        return;
    }
    const auto delay = static_cast<std::uint16_t>(std::clamp(milliseconds, 2, 60000));
    const MacroEdit edit = recorder_.lists.SetDelayAtLine(line, delay);
    recorder_.CancelInsert();
    StoreWorkLists();
    // The edited line stays selected and shows what the events hold: the new pause, or the old
    // one when the macro had no room for it.
    recorder_.Load(draft_[*selectedMacro_]);
    if (line < recorder_.lines.size()) {
        recorder_.selectedLine = line;
    }
    PushEventRows();
    if (edit == MacroEdit::NoRoom) {
        TellMacroFull();
    }
}

void MacroManagerModel::HookKey(std::uint8_t vk, KeyMotion motion, std::int64_t timeMicroseconds) {
    switch (recorder_.Key(vk, motion, timeMicroseconds, delayOption_)) {
        case KeyOutcome::NotCapturing:
            return;
        case KeyOutcome::RecordingLimit:
            host_.RedrawArea(AreaRecord);
            break;
        case KeyOutcome::NoRoom:
            TellMacroFull();
            break;
        default:
            break;
    }
    PushEventRows();
}

void MacroManagerModel::StoreWorkLists() {
    if (!selectedMacro_) {
        return;
    }
    const std::size_t k = *selectedMacro_;
    recorder_.lists.StoreWorkLists(draft_[k], macroNames_[k], loopOption_, loopText_, delayOption_);
}

void MacroManagerModel::RightButtonDown(int x, int y) {
    if (!EventListPlacement.Contains(x, y)) {
        return;
    }
    if (const auto command = host_.ShowContextMenu(ContextMenu())) {
        RunMenuCommand(*command);
    }
}

void MacroManagerModel::RunMenuCommand(int command) {
    // Every command works on a line of the selected macro.
    if (!selectedMacro_ || !recorder_.selectedLine) {
        return;
    }
    const std::size_t s = *recorder_.selectedLine;
    switch (command) {
        case MenuInsertBefore:
            InsertBefore(s);
            break;
        case MenuInsertAfter:
            InsertAfter(s);
            break;
        case MenuInsertDelay:
            InsertDelay(s);
            break;
        case MenuLeftDown:
            InsertMouse(MouseLeftCode, MouseInsert::Down, s);
            break;
        case MenuLeftUp:
            InsertMouse(MouseLeftCode, MouseInsert::Up, s);
            break;
        case MenuLeftClick:
            InsertMouse(MouseLeftCode, MouseInsert::Click, s);
            break;
        case MenuRightDown:
            InsertMouse(MouseRightCode, MouseInsert::Down, s);
            break;
        case MenuRightUp:
            InsertMouse(MouseRightCode, MouseInsert::Up, s);
            break;
        case MenuRightClick:
            InsertMouse(MouseRightCode, MouseInsert::Click, s);
            break;
        case MenuMiddleDown:
            InsertMouse(MouseMiddleCode, MouseInsert::Down, s);
            break;
        case MenuMiddleUp:
            InsertMouse(MouseMiddleCode, MouseInsert::Up, s);
            break;
        case MenuMiddleClick:
            InsertMouse(MouseMiddleCode, MouseInsert::Click, s);
            break;
        case MenuDeleteLine:
            DeleteLine(s);
            break;
        default:
            break;
    }
}

// Insert mode starts at the first line of the event that line s belongs to: its delay line when
// s is the key line after one.
void MacroManagerModel::InsertBefore(std::size_t s) {
    recorder_.BeginInsert(s > 0 && recorder_.IsDelayLine(s - 1) ? s - 1 : s);
}

// Insert mode starts at the line after the event that line s belongs to.
void MacroManagerModel::InsertAfter(std::size_t s) {
    if (s + 1 == recorder_.lines.size()) {
        recorder_.BeginInsert(s + 1);
    } else if (recorder_.IsDelayLine(s)) {
        recorder_.BeginInsert(s + 2);
    } else {
        recorder_.BeginInsert(s + 1);
    }
}

void MacroManagerModel::InsertDelay(std::size_t s) {
    if (s + 1 >= recorder_.lines.size()) {
        return;
    }
    if (recorder_.IsDelayLine(s)) {
        Message(u"Please edit current delay\n", u"请编辑当前延时\n");
        return;
    }
    recorder_.lists.SetDelayAtLine(s + 1, 50);  // the event after the key line waits 50 ms
    recorder_.CancelInsert();
    StoreWorkLists();
    ReloadSelected();
}

void MacroManagerModel::InsertMouse(std::uint8_t code, MouseInsert kind, std::size_t s) {
    auto& lists = recorder_.lists;
    // A click goes in whole or not at all.
    if (kind == MouseInsert::Click && lists.Walk().end + ClickBytes > MacroEventBytes) {
        TellMacroFull();
        return;
    }
    const std::size_t downLine = recorder_.IsDelayLine(s) ? s + 2 : s + 1;
    const MacroEdit edit = lists.InsertEventAfterLine(
        s, kind == MouseInsert::Up ? MacroReleaseFlag : MacroPressFlag, code);
    recorder_.CancelInsert();
    StoreWorkLists();
    if (edit == MacroEdit::Applied && kind == MouseInsert::Click) {
        lists.InsertEventAfterLine(downLine, MacroReleaseFlag, code);
        StoreWorkLists();
    }
    recorder_.Relist();  // the selected line stays: everything went in after it
    PushEventRows();
    if (edit == MacroEdit::NoRoom) {
        TellMacroFull();
    }
}

void MacroManagerModel::DeleteLine(std::size_t s) {
    recorder_.lists.DeleteAtLine(s);
    recorder_.CancelInsert();
    StoreWorkLists();
    ReloadSelected();
}

void MacroManagerModel::ReloadSelected() {
    if (selectedMacro_) {
        recorder_.Load(draft_[*selectedMacro_]);
    }
    PushEventRows();
}

std::vector<MacroListRow> MacroManagerModel::EventRows() const {
    std::vector<MacroListRow> rows;
    for (const auto& line : recorder_.lines) {
        const MacroListIcon icon = line.ends_with(u" dn")   ? MacroListIcon::Press
                                   : line.ends_with(u" up") ? MacroListIcon::Release
                                                            : MacroListIcon::Delay;
        rows.push_back({line, icon});
    }
    return rows;
}

void MacroManagerModel::PushEventRows() {
    host_.SetEventRows(EventRows(), recorder_.selectedLine);
}

void MacroManagerModel::TellMacroFull() {
    Message(u"The macro is full: no more events fit into it.", u"宏已满，无法再添加事件。");
}

}  // namespace zentrik

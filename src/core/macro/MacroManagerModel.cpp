/*
 * Drives the macro manager window: it hit-tests the drawn areas, lights buttons, and turns clicks
 * into edits of a draft copy of the macro table. Ok writes the draft back and Cancel drops it. The
 * host shows the list rows and the loop box and does the redrawing. macroNames mirrors the names
 * shown, and SyncNames brings it in line with the host's edited list text before New, Delete and
 * Ok. Selecting a macro reloads the recorder and both options from the draft, and each loop text
 * change writes the loop count straight into the draft.
 */
#include "macro/MacroManagerModel.h"

#include <algorithm>
#include <memory>

#include "macro/MacroBindings.h"

namespace zentrik {

namespace {

// Indexed by area id, as inclusive left, top, right, bottom, with the unlit and lit images;
// entries 1 and 2 are the tick boxes.
constexpr std::array<MacroManagerModel::HotArea, MacroManagerModel::AreaCount> InitialHotAreas{{
    {290, 100, 379, 124, "Record-normal.png", "Record-over.png"},
    {368, 168, 382, 182, "Pane.png", "PaneMakingTick.png"},
    {296, 315, 310, 329, "Pane.png", "PaneMakingTick.png"},
    {20, 368, 77, 392, "button-new-normal.png", "button-new-over.png"},
    {80, 368, 137, 392, "button-new-normal.png", "button-new-over.png"},
    {280, 400, 337, 424, "button-new-normal.png", "button-new-over.png"},
    {340, 400, 397, 424, "button-new-normal.png", "button-new-over.png"},
}};

// The areas that light up under the pointer; the tick boxes show their options instead.
constexpr std::array<int, 5> ButtonAreas{0, 3, 4, 5, 6};

std::u16string Decimal(unsigned value) {
    const std::string digits = std::to_string(value);
    return {digits.begin(), digits.end()};
}

}  // namespace

MacroManagerModel::MacroManagerModel(AppState& state, MacroManagerHost& host, Dialogs& dialogs)
    : hotAreas(InitialHotAreas), state_(state), host_(host), dialogs_(dialogs) {}

void MacroManagerModel::Open() {
    // Resets every field and copies the stored table into the draft, so Cancel only has to close.
    hotAreas = InitialHotAreas;
    lastArea = NoArea;
    recorder.Reset();
    delayOption = false;
    loopOption = false;
    loopText.clear();
    selectedMacro.reset();
    state_.macroDraft = state_.macroStore;
    const auto& draft = state_.macroDraft;
    macroNames.clear();
    for (std::size_t i = 0; i < NamedMacroCount(draft); ++i) {
        macroNames.push_back(MacroName(draft[i]));
    }
    if (!macroNames.empty()) {
        selectedMacro = 0;
    }
    PushMacroRows();
    if (selectedMacro) {
        const auto& first = draft[0];
        // The first macro shows its loop count as it is, even 0.
        SetLoopOption(LoopCount(first) > 1);
        // Unlike SelectionChanged, this shows the count as stored: 0 stays "0" here, but shows as
        // "1" after the macro is selected again.
        SetLoopText(Decimal(LoopCount(first)));
        SetDelayOption((first.recordDelays & 1) != 0);
        recorder.Load(first);
    } else {
        SetLoopOption(false);
        SetLoopText(u"");
    }
    PushEventRows();
    host_.StartNameSyncTimer();
}

void MacroManagerModel::Destroyed() {
    recorder.EndCapture();
    host_.StopNameSyncTimer();
}

// Areas are tried in id order, so the lowest id wins where rectangles overlap.
int MacroManagerModel::HitTest(int x, int y) const {
    for (int area = 0; area < AreaCount; ++area) {
        if (hotAreas[static_cast<std::size_t>(area)].Contains(x, y)) {
            return area;
        }
    }
    return NoArea;
}

void MacroManagerModel::MouseMove(int x, int y, bool leftButtonHeld) {
    const int area = HitTest(x, y);
    // Repeated moves within one area redraw nothing.
    if (area == lastArea) {
        if (area == NoArea && leftButtonHeld) {
            host_.StartWindowDrag();  // the background drags the window
        }
        return;
    }
    lastArea = area;
    if (area == AreaDelayTick || area == AreaLoopTick) {
        return;  // their state is their option
    }
    for (const int button : ButtonAreas) {
        auto& hot = hotAreas[static_cast<std::size_t>(button)];
        const int state = button == area ? 1 : 0;
        // Besides the area under the pointer, one that was lit is drawn unlit again, also when
        // the pointer jumped straight from it to another.
        const bool redraw = button == area || area == NoArea || hot.state != state;
        hot.state = state;
        if (redraw) {
            host_.RedrawArea(button);
        }
    }
}

void MacroManagerModel::LeftButtonUp(int x, int y) {
    const int area = HitTest(x, y);
    // Sets the area here so that a following MouseMove in the same area redraws nothing.
    lastArea = area;
    switch (area) {
        case AreaRecord:
            RecordClick();
            break;
        case AreaDelayTick:
            SetDelayOption(!delayOption);
            host_.RedrawArea(AreaDelayTick);
            break;
        case AreaLoopTick:
            LoopTickClick();
            break;
        case AreaNew:
            NewMacro();
            break;
        case AreaDelete:
            DeleteMacro();
            break;
        case AreaOk:
            Ok();
            break;
        case AreaCancel:
            Cancel();
            break;
        default:
            break;
    }
}

void MacroManagerModel::RecordClick() {
    if (!selectedMacro) {
        Message(u"Please select a Macro file to record \n", u"请选择一个宏指令文件录制\n",
                u"宏管理器");
        return;
    }
    // The record button toggles; starting records into the selected draft macro and refreshes the
    // event rows.
    if (recorder.recordButtonOn) {
        recorder.StopRecording();
    } else {
        recorder.StartRecording(state_.macroDraft[*selectedMacro]);
        PushEventRows();
    }
    host_.RedrawArea(AreaRecord);
}

void MacroManagerModel::LoopTickClick() {
    SetLoopOption(!loopOption);
    host_.RedrawArea(AreaLoopTick);
    // Unticking resets the box to "1", which through LoopTextChanged also stores loop count 1 in
    // the selected macro.
    if (!loopOption) {
        SetLoopText(u"1");
    }
}

void MacroManagerModel::NewMacro() {
    SyncNames();  // a default name must differ from what the list shows now
    if (macroNames.size() >= MacroLimit) {
        return;  // the keyboard holds no more
    }
    const std::u16string name = MakeMacroName(macroNames);
    // A refused add leaves macroNames and the selection untouched.
    if (!AddMacro(state_.macroDraft, name)) {
        return;
    }
    macroNames.push_back(name);
    selectedMacro = macroNames.size() - 1;
    PushMacroRows();
    recorder.Clear();
    recorder.recordButtonOn = false;
    SetLoopText(u"1");  // the new macro plays once
    recorder.EndCapture();
    host_.RedrawArea(AreaRecord);
    SetDelayOption(false);
    host_.RedrawArea(AreaDelayTick);
    SetLoopOption(false);
    host_.RedrawArea(AreaLoopTick);
    PushEventRows();
}

void MacroManagerModel::DeleteMacro() {
    if (dialogs_.AskOkCancel(Chinese() ? u"确认删除吗？" : u"Confirm to delete?",
                             Chinese() ? u"宏管理" : u"Macro Manager") != Answer::Ok) {
        return;
    }
    if (!selectedMacro) {
        Message(u"Please select a Macro file to delete\n", u"请选择一个宏指令文件删除\n");
        return;
    }
    SyncNames();
    const std::size_t k = *selectedMacro;
    // The table is copied before removal so TellRenumberedKeys can name each key's old and new
    // macro.
    const auto before = std::make_unique<MacroTable>(state_.macroDraft);
    macroNames.erase(macroNames.begin() + static_cast<std::ptrdiff_t>(k));
    recorder.Clear();
    RemoveMacro(state_.macroDraft, k);
    selectedMacro.reset();
    if (!macroNames.empty()) {
        // The selection keeps its index, or moves to the new last macro; removing index 2 of 3
        // selects index 1.
        selectedMacro = std::min(k, macroNames.size() - 1);
    }
    PushMacroRows();
    SelectionChanged();
    recorder.EndCapture();
    recorder.recordButtonOn = false;
    host_.RedrawArea(AreaRecord);
    PushEventRows();
    TellRenumberedKeys(*before, k);
}

void MacroManagerModel::Ok() {
    SyncNames();
    recorder.EndCapture();
    // The loop count is written from the box text before the draft is copied back; an unticked
    // option keeps the count already stored.
    if (loopOption && selectedMacro) {
        SetLoopCount(state_.macroDraft[*selectedMacro], ParseLoopText(loopText));
    }
    state_.macroStore = state_.macroDraft;
    host_.StopNameSyncTimer();
    host_.Close(MacroManagerClose::Ok);
}

void MacroManagerModel::Cancel() {
    recorder.EndCapture();
    host_.StopNameSyncTimer();
    host_.Close(MacroManagerClose::Cancel);
}

void MacroManagerModel::MacroSelected(std::optional<std::size_t> item) {
    // An index past the shown names is ignored; an empty item clears the selection, and
    // SelectionChanged then does nothing.
    if (item && *item >= macroNames.size()) {
        return;
    }
    selectedMacro = item;
    SelectionChanged();
}

// A recording goes on into the newly selected macro.
void MacroManagerModel::SelectionChanged() {
    if (!selectedMacro) {
        return;
    }
    const std::size_t k = *selectedMacro;
    recorder.Clear();
    SetDelayOption((state_.macroDraft[k].recordDelays & 1) != 0);
    const std::uint16_t loops = LoopCount(state_.macroDraft[k]);
    SetLoopOption(loops > 1);
    SetLoopText(loops > 1 ? Decimal(loops) : u"1");  // 0 and 1 show, and store, 1
    recorder.Load(state_.macroDraft[k]);
    host_.RedrawArea(AreaDelayTick);
    host_.RedrawArea(AreaLoopTick);
    PushEventRows();
}

void MacroManagerModel::ListEditBegins() {
    // Editing the list text stops any capture and turns the record button off.
    recorder.EndCapture();
    recorder.recordButtonOn = false;
    host_.RedrawArea(AreaRecord);
}

void MacroManagerModel::LoopTextChanged(std::u16string_view text) {
    loopText = text;
    if (selectedMacro) {
        SetLoopCount(state_.macroDraft[*selectedMacro], ParseLoopText(loopText));
    }
}

void MacroManagerModel::SyncNames() {
    const auto texts = host_.MacroItemTexts();
    bool refused = false;
    // Compares only rows that both the host and macroNames have; a refused rename leaves the old
    // name in macroNames.
    for (std::size_t i = 0; i < std::min(texts.size(), macroNames.size()); ++i) {
        if (texts[i] == macroNames[i]) {
            continue;
        }
        if (RenameMacro(state_.macroDraft, i, texts[i]) == MacroRename::Renamed) {
            macroNames[i] = texts[i];
        } else {
            refused = true;
        }
    }
    if (refused) {
        // Pushing the rows puts the kept names back on screen.
        PushMacroRows();
        Message(u"A macro name has 1 to 254 characters; the old name is kept.",
                u"宏名称须为 1 到 254 个字符，已保留原名称。");
    }
}

void MacroManagerModel::SetLoopText(std::u16string_view text) {
    host_.SetLoopText(text);
    LoopTextChanged(text);  // as the box reports a change the program made
}

void MacroManagerModel::SetLoopOption(bool on) {
    loopOption = on;
    // The tick box draws its option through the hot area's state.
    hotAreas[AreaLoopTick].state = on ? 1 : 0;
    host_.EnableLoopBox(on);
}

void MacroManagerModel::SetDelayOption(bool on) {
    delayOption = on;
    hotAreas[AreaDelayTick].state = on ? 1 : 0;
}

std::vector<MacroListRow> MacroManagerModel::MacroRows() const {
    std::vector<MacroListRow> rows;
    for (const auto& name : macroNames) {
        rows.push_back({name, MacroListIcon::None});
    }
    return rows;
}

void MacroManagerModel::PushMacroRows() {
    host_.SetMacroRows(MacroRows(), selectedMacro);
}

void MacroManagerModel::TellRenumberedKeys(const MacroTable& before, std::size_t removed) {
    const auto keys = KeysRenumberedByRemoval(state_.image, before, removed);
    // No message is shown when no key's binding moved.
    if (keys.empty()) {
        return;
    }
    const auto quoted = [](const std::u16string& name) { return u"\"" + name + u"\""; };
    std::u16string english =
        u"Keys play macros by number, and the macros after the deleted one move up by one.";
    std::u16string chinese = u"按键按编号播放宏，被删除的宏之后的宏编号前移一位。";
    for (const auto& key : keys) {
        // Each key adds one line per language, naming the macro it now plays, or saying that none
        // does.
        english += u"\nKey " + key.label + u" now plays " +
                   (key.nowPlays ? quoted(*key.nowPlays) : u"no macro") + u" instead of " +
                   quoted(key.wasPlaying) + u".";
        chinese += u"\n按键 " + key.label +
                   (key.nowPlays ? u" 现在播放 " + quoted(*key.nowPlays) : u" 现在不播放任何宏") +
                   u"（原为 " + quoted(key.wasPlaying) + u"）。";
    }
    Message(english, chinese);
}

void MacroManagerModel::Message(std::u16string_view english, std::u16string_view chinese,
                                std::u16string_view chineseCaption) {
    // Chinese messages use the given caption, while English ones always use "Macro Manager".
    dialogs_.Message(std::u16string(Chinese() ? chinese : english),
                     std::u16string(Chinese() ? chineseCaption : u"Macro Manager"));
}

}  // namespace zentrik

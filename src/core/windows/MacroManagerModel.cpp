/*
 * Runs the macro manager window against draft_, a copy of state_.macroStore taken by Open. Clicks
 * are located through the hot-area table and sent by LeftButtonUp to the Record, option, New,
 * Delete, OK and Cancel handlers, and a new selection reloads the options and the recorder from
 * the draft. Every edit goes into draft_ at once, and only Ok copies it back to the store; Cancel
 * and Destroyed just end capture and the timer. SyncNames runs before New, Delete and OK so that
 * in-place renames reach the draft first, and each change is pushed back to the host as list rows
 * or area redraws.
 */
#include "windows/MacroManagerModel.h"

#include <algorithm>
#include <memory>

#include "macro/MacroBindings.h"

namespace zentrik {

namespace {

using Model = MacroManagerModel;

// Image names shared by the four text buttons and by the two tick boxes.
constexpr std::string_view ButtonNormal = "button-new-normal.png";
constexpr std::string_view ButtonOver = "button-new-over.png";
constexpr std::string_view Tick = "Pane.png";
constexpr std::string_view Ticked = "PaneMakingTick.png";

// In the order of the Area codes, each through its first and last pixels.
constexpr Model::HotAreaTable InitialHotAreas{{
    {RectThrough(290, 100, 379, 124), "Record-normal.png", "Record-over.png"},  // AreaRecord
    {RectThrough(368, 168, 382, 182), Tick, Ticked},                            // AreaDelayTick
    {RectThrough(296, 315, 310, 329), Tick, Ticked},                            // AreaLoopTick
    {RectThrough(20, 368, 77, 392), ButtonNormal, ButtonOver},                  // AreaNew
    {RectThrough(80, 368, 137, 392), ButtonNormal, ButtonOver},                 // AreaDelete
    {RectThrough(280, 400, 337, 424), ButtonNormal, ButtonOver},                // AreaOk
    {RectThrough(340, 400, 397, 424), ButtonNormal, ButtonOver},                // AreaCancel
}};

// The areas that light up under the pointer; the tick boxes show their options instead.
constexpr std::array<Model::Area, 5> ButtonAreas{
    Model::AreaRecord, Model::AreaNew, Model::AreaDelete, Model::AreaOk, Model::AreaCancel};

// std::to_string yields ASCII digits, so copying them byte by byte into char16_t is exact; 12
// gives u"12".
std::u16string Decimal(unsigned value) {
    const std::string digits = std::to_string(value);
    return {digits.begin(), digits.end()};
}

}  // namespace

MacroManagerModel::MacroManagerModel(AppState& state, MacroManagerHost& host, Dialogs& dialogs)
    : state_(state), host_(host), dialogs_(dialogs), hotAreas_(InitialHotAreas) {}

// Resets every piece of window state, so nothing from an earlier opening carries over.
// selectedMacro_ is set before SetLoopText, because SetLoopText stores the parsed text into the
// selected macro through LoopTextChanged. In the empty branch nothing is selected, so nothing is
// stored.
void MacroManagerModel::Open() {
    hotAreas_ = InitialHotAreas;
    lastArea_ = NoArea;
    recorder_.Reset();
    delayOption_ = false;
    loopOption_ = false;
    loopText_.clear();
    selectedMacro_.reset();
    draft_ = state_.macroStore;
    const auto& draft = draft_;
    macroNames_.clear();
    for (std::size_t i = 0; i < NamedMacroCount(draft); ++i) {
        macroNames_.push_back(MacroName(draft[i]));
    }
    if (!macroNames_.empty()) {
        selectedMacro_ = 0;
    }
    PushMacroRows();
    if (selectedMacro_) {
        const auto& first = draft[0];
        // The first macro shows its loop count as it is, even 0.
        SetLoopOption(LoopCount(first) > 1);
        SetLoopText(Decimal(LoopCount(first)));
        // Bit 0 of recordDelays holds the delay option.
        SetDelayOption((first.recordDelays & 1) != 0);
        recorder_.Load(first);
    } else {
        SetLoopOption(false);
        SetLoopText(u"");
    }
    PushEventRows();
    host_.StartNameSyncTimer();
}

void MacroManagerModel::Destroyed() {
    recorder_.EndCapture();
    host_.StopNameSyncTimer();
}

// Returns the first table entry that contains the point; its index is the Area code. Otherwise
// returns NoArea.
int MacroManagerModel::HitTest(int x, int y) const {
    for (std::size_t area = 0; area < hotAreas_.size(); ++area) {
        if (hotAreas_[area].rect.Contains(x, y)) {
            return static_cast<int>(area);
        }
    }
    return NoArea;
}

// Acts only when the area under the pointer changes, except for a held left button over the
// background, which drags the window. For example, moving from New to OK redraws New as it goes
// dark and OK as it lights, and skips the unchanged Record. Reaching NoArea redraws all five
// buttons.
void MacroManagerModel::MouseMove(int x, int y, bool leftButtonHeld) {
    const int area = HitTest(x, y);
    if (area == lastArea_) {
        if (area == NoArea && leftButtonHeld) {
            host_.StartWindowDrag();  // the background drags the window
        }
        return;
    }
    lastArea_ = area;
    if (area == AreaDelayTick || area == AreaLoopTick) {
        return;  // their state is their option
    }
    for (const Area button : ButtonAreas) {
        auto& hot = Hot(button);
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

// Acts on the area under the release point, not the press point.
void MacroManagerModel::LeftButtonUp(int x, int y) {
    const int area = HitTest(x, y);
    lastArea_ = area;
    switch (area) {
        case AreaRecord:
            RecordClick();
            break;
        case AreaDelayTick:
            SetDelayOption(!delayOption_);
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

// A macro must be selected. Starting a recording loads that macro into the recorder and shows its
// events; stopping only ends the recording.
void MacroManagerModel::RecordClick() {
    if (!selectedMacro_) {
        Message(u"Please select a Macro file to record \n", u"请选择一个宏指令文件录制\n",
                u"宏管理器");
        return;
    }
    if (recorder_.recordButtonOn) {
        recorder_.StopRecording();
    } else {
        recorder_.StartRecording(draft_[*selectedMacro_]);
        PushEventRows();
    }
    host_.RedrawArea(AreaRecord);
}

// Turning the option off resets the text to 1, and SetLoopText stores that as the macro's loop
// count.
void MacroManagerModel::LoopTickClick() {
    SetLoopOption(!loopOption_);
    host_.RedrawArea(AreaLoopTick);
    if (!loopOption_) {
        SetLoopText(u"1");
    }
}

// AddMacro may refuse, and then nothing changes. The new macro is appended and selected before
// SetLoopText, so the stored count of 1 goes into the new macro.
void MacroManagerModel::NewMacro() {
    SyncNames();  // a default name must differ from what the list shows now
    if (macroNames_.size() >= MacroLimit) {
        return;  // the keyboard holds no more
    }
    const std::u16string name = MakeMacroName(macroNames_);
    if (!AddMacro(draft_, name)) {
        return;
    }
    macroNames_.push_back(name);
    selectedMacro_ = macroNames_.size() - 1;
    PushMacroRows();
    recorder_.Clear();
    recorder_.recordButtonOn = false;
    SetLoopText(u"1");  // the new macro plays once
    recorder_.EndCapture();
    host_.RedrawArea(AreaRecord);
    SetDelayOption(false);
    host_.RedrawArea(AreaDelayTick);
    SetLoopOption(false);
    host_.RedrawArea(AreaLoopTick);
    PushEventRows();
}

// The question comes before the selection check. The heap copy keeps the table as it was before
// the removal, for TellRenumberedKeys. The selection stays at the same index, clamped: deleting
// item 2 of 3 selects item 1, and deleting the only macro leaves none selected.
void MacroManagerModel::DeleteMacro() {
    if (dialogs_.AskOkCancel(Chinese() ? u"确认删除吗？" : u"Confirm to delete?",
                             Chinese() ? u"宏管理" : u"Macro Manager") != Answer::Ok) {
        return;
    }
    if (!selectedMacro_) {
        Message(u"Please select a Macro file to delete\n", u"请选择一个宏指令文件删除\n");
        return;
    }
    SyncNames();
    const std::size_t k = *selectedMacro_;
    const auto before = std::make_unique<MacroTable>(draft_);
    macroNames_.erase(macroNames_.begin() + static_cast<std::ptrdiff_t>(k));
    recorder_.Clear();
    RemoveMacro(draft_, k);
    selectedMacro_.reset();
    if (!macroNames_.empty()) {
        selectedMacro_ = std::min(k, macroNames_.size() - 1);
    }
    PushMacroRows();
    SelectionChanged();
    recorder_.EndCapture();
    recorder_.recordButtonOn = false;
    host_.RedrawArea(AreaRecord);
    PushEventRows();
    TellRenumberedKeys(*before, k);
}

// The loop text is stored once more while the option is on, then the whole draft replaces the
// store.
void MacroManagerModel::Ok() {
    SyncNames();
    recorder_.EndCapture();
    if (loopOption_ && selectedMacro_) {
        SetLoopCount(draft_[*selectedMacro_], ParseLoopText(loopText_));
    }
    state_.macroStore = draft_;
    host_.StopNameSyncTimer();
    host_.Close(MacroManagerClose::Ok);
}

void MacroManagerModel::Cancel() {
    recorder_.EndCapture();
    host_.StopNameSyncTimer();
    host_.Close(MacroManagerClose::Cancel);
}

// An out-of-range item is ignored. nullopt clears the selection, but SelectionChanged then returns
// early and leaves the recorder and the options as they were.
void MacroManagerModel::MacroSelected(std::optional<std::size_t> item) {
    if (item && *item >= macroNames_.size()) {
        return;
    }
    selectedMacro_ = item;
    SelectionChanged();
}

// A recording goes on into the newly selected macro.
void MacroManagerModel::SelectionChanged() {
    // A count of 5 turns the option on and shows u"5". A count of 0 or 1 shows u"1", and
    // SetLoopText writes 1 back into the draft.
    if (!selectedMacro_) {
        return;
    }
    const std::size_t k = *selectedMacro_;
    recorder_.Clear();
    SetDelayOption((draft_[k].recordDelays & 1) != 0);
    const std::uint16_t loops = LoopCount(draft_[k]);
    SetLoopOption(loops > 1);
    SetLoopText(loops > 1 ? Decimal(loops) : u"1");  // 0 and 1 show, and store, 1
    recorder_.Load(draft_[k]);
    host_.RedrawArea(AreaDelayTick);
    host_.RedrawArea(AreaLoopTick);
    PushEventRows();
}

void MacroManagerModel::ListEditBegins() {
    recorder_.EndCapture();
    recorder_.recordButtonOn = false;
    host_.RedrawArea(AreaRecord);
}

// Every change is stored at once into the selected macro of the draft, even while the loop option
// is off.
void MacroManagerModel::LoopTextChanged(std::u16string_view text) {
    loopText_ = text;
    if (selectedMacro_) {
        SetLoopCount(draft_[*selectedMacro_], ParseLoopText(loopText_));
    }
}

// Compares item texts and names pairwise up to the shorter list. A refused rename keeps the old
// entry in macroNames_, so PushMacroRows puts the old text back into the item. One message covers
// every refusal in a pass.
void MacroManagerModel::SyncNames() {
    const auto texts = host_.MacroItemTexts();
    bool refused = false;
    for (std::size_t i = 0; i < std::min(texts.size(), macroNames_.size()); ++i) {
        if (texts[i] == macroNames_[i]) {
            continue;
        }
        if (RenameMacro(draft_, i, texts[i]) == MacroRename::Renamed) {
            macroNames_[i] = texts[i];
        } else {
            refused = true;
        }
    }
    if (refused) {
        PushMacroRows();
        Message(u"A macro name has 1 to 254 characters; the old name is kept.",
                u"宏名称须为 1 到 254 个字符，已保留原名称。");
    }
}

void MacroManagerModel::SetLoopText(std::u16string_view text) {
    host_.SetLoopText(text);
    LoopTextChanged(text);  // as the box reports a change the program made
}

// Only the state changes here; callers redraw the tick box themselves.
void MacroManagerModel::SetLoopOption(bool on) {
    loopOption_ = on;
    Hot(AreaLoopTick).state = on ? 1 : 0;
    host_.EnableLoopBox(on);
}

void MacroManagerModel::SetDelayOption(bool on) {
    delayOption_ = on;
    Hot(AreaDelayTick).state = on ? 1 : 0;
}

std::vector<MacroListRow> MacroManagerModel::MacroRows() const {
    std::vector<MacroListRow> rows;
    for (const auto& name : macroNames_) {
        rows.push_back({name, MacroListIcon::None});
    }
    return rows;
}

void MacroManagerModel::PushMacroRows() {
    host_.SetMacroRows(MacroRows(), selectedMacro_);
}

// Writes one line per renumbered key in each language. A key now past the last macro reads "no
// macro".
void MacroManagerModel::TellRenumberedKeys(const MacroTable& before, std::size_t removed) {
    const auto keys = KeysRenumberedByRemoval(state_.image, before, removed);
    if (keys.empty()) {
        return;
    }
    const auto quoted = [](const std::u16string& name) { return u"\"" + name + u"\""; };
    std::u16string english =
        u"Keys play macros by number, and the macros after the deleted one move up by one.";
    std::u16string chinese = u"按键按编号播放宏，被删除的宏之后的宏编号前移一位。";
    for (const auto& key : keys) {
        english += u"\nKey " + key.label + u" now plays " +
                   (key.nowPlays ? quoted(*key.nowPlays) : u"no macro") + u" instead of " +
                   quoted(key.wasPlaying) + u".";
        chinese += u"\n按键 " + key.label +
                   (key.nowPlays ? u" 现在播放 " + quoted(*key.nowPlays) : u" 现在不播放任何宏") +
                   u"（原为 " + quoted(key.wasPlaying) + u"）。";
    }
    Message(english, chinese);
}

// The English caption is always "Macro Manager"; only the Chinese caption varies.
void MacroManagerModel::Message(std::u16string_view english, std::u16string_view chinese,
                                std::u16string_view chineseCaption) {
    dialogs_.Message(std::u16string(Chinese() ? chinese : english),
                     std::u16string(Chinese() ? chineseCaption : u"Macro Manager"));
}

}  // namespace zentrik

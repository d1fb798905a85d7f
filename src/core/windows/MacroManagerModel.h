#pragma once
// The macro manager window without its toolkit. It edits its draft, a copy of the macro store
// taken when the window opens (kept only while the window is): OK copies the draft back into the
// store, Cancel drops it. The view (CMacroRecordDlg) owns the two list boxes, the loop count box,
// the timer and the keyboard hook; it forwards mouse, list, timer and hook notifications here and
// does what MacroManagerHost asks.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Canvas.h"
#include "base/Geometry.h"
#include "base/Platform.h"
#include "config/AppState.h"
#include "controls/AccessibleAreas.h"
#include "controls/MenuItem.h"
#include "macro/MacroRecorder.h"

namespace zentrik {

enum class MacroManagerClose { Ok, Cancel };

enum class MacroListIcon { None, Press, Release, Delay };

// One row of a list box. `text` is the item's string; an event list's key lines end in " dn" or
// " up" and its delay lines in " ms", and a view that draws the icon shows a key line without
// that ending.
struct MacroListRow {
    std::u16string text;
    MacroListIcon icon = MacroListIcon::None;

    bool operator==(const MacroListRow&) const = default;
};

// Commands of the event list's context menu.
enum MacroMenuCommand : int {
    MenuInsertBefore = 32790,
    MenuInsertAfter = 32791,
    MenuInsertDelay = 32793,
    MenuLeftDown = 32800,
    MenuLeftUp = 32801,
    MenuLeftClick = 32802,
    MenuRightDown = 32804,
    MenuRightUp = 32806,
    MenuRightClick = 32807,
    MenuMiddleDown = 32811,
    MenuMiddleUp = 32812,
    MenuMiddleClick = 32813,
    MenuDeleteLine = 32815,
};

// What the model asks of the window that shows it.
class MacroManagerHost {
  public:
    virtual ~MacroManagerHost() = default;
    // The whole window: Paint.
    virtual void Repaint() = 0;
    // One hot area and the four button captions: PaintArea.
    virtual void RedrawArea(int area) = 0;
    // The list boxes' whole content and selection (none: no item selected). Setting them is not
    // a user's selection change and is not reported back.
    virtual void SetMacroRows(const std::vector<MacroListRow>& rows,
                              std::optional<std::size_t> selected) = 0;
    virtual void SetEventRows(const std::vector<MacroListRow>& rows,
                              std::optional<std::size_t> selected) = 0;
    // The macro list's item texts as they are now, in-place renames included.
    virtual std::vector<std::u16string> MacroItemTexts() const = 0;
    virtual void SetLoopText(std::u16string_view text) = 0;
    virtual void EnableLoopBox(bool enabled) = 0;
    // The keyboard hook for this window in `mode` (MacroCaptureMode); false when it failed.
    // While installed, every press and release goes to HookKey.
    virtual bool StartKeyCapture(int mode) = 0;
    virtual void StopKeyCapture() = 0;
    // The 100 ms timer that calls SyncNames.
    virtual void StartNameSyncTimer() = 0;
    virtual void StopNameSyncTimer() = 0;
    // The context menu at the cursor; the chosen command, or nothing.
    virtual std::optional<int> ShowContextMenu(const std::vector<MenuItem>& items) = 0;
    // Lets the window follow the mouse while the left button stays down.
    virtual void StartWindowDrag() = 0;
    // Ends the modal run with this result.
    virtual void Close(MacroManagerClose result) = 0;
};

class MacroManagerModel final : private MacroCaptureHost {
  public:
    // The drawn areas (their hot-area table runs from AreaRecord to AreaCancel), then the
    // window's own controls in the Tab order, beside the drawn areas.
    enum Area : int {
        NoArea = -1,
        AreaRecord = 0,
        AreaDelayTick = 1,
        AreaLoopTick = 2,
        AreaNew = 3,
        AreaDelete = 4,
        AreaOk = 5,
        AreaCancel = 6,
        AreaMacroList = 10,
        AreaEventList = 11,
        AreaLoopBox = 12,
    };
    static constexpr int AreaCount = AreaCancel + 1;  // the drawn areas
    struct HotArea {
        Rect rect;
        std::string_view normalImage;  // state 0
        std::string_view overImage;    // state 1
        int state = 0;

        std::string_view Image() const { return state != 0 ? overImage : normalImage; }
    };
    using HotAreaTable = std::array<HotArea, AreaCount>;
    // The list boxes and the loop count box, in window coordinates.
    static constexpr Rect MacroListPlacement{20, 80, 20 + 113, 80 + 275};
    static constexpr Rect EventListPlacement{150, 80, 150 + 113, 80 + 275};
    static constexpr Rect LoopBoxPlacement{296, 331, 296 + 84, 331 + 18};
    // What the user may type; a loaded count above 999 is still shown and kept whole.
    static constexpr int LoopBoxMaxDigits = 3;
    // Both list boxes: white items, the selected one cyan, in Arial of this height.
    static constexpr int ListFontHeight = 16;
    static constexpr Rgb ListTextColour = White;
    static constexpr Rgb ListSelectedTextColour{0x00, 0xFF, 0xFF};
    static constexpr int NameSyncMilliseconds = 100;

    MacroManagerModel(AppState& state, MacroManagerHost& host, Dialogs& dialogs);

    // The window opens: the draft is taken from the store, the lists and options are filled
    // from it, the first macro is selected and the name sync timer starts.
    void Open();
    // The window is destroyed: capture ends and the timer stops.
    void Destroyed();

    // Mouse, in window client coordinates.
    void MouseMove(int x, int y, bool leftButtonHeld);
    void LeftButtonUp(int x, int y);
    // A right press shows the context menu when it lies over the event list, and runs the chosen
    // command.
    void RightButtonDown(int x, int y);
    int HitTest(int x, int y) const;

    // The list boxes, as the user changes them.
    void MacroSelected(std::optional<std::size_t> item);
    void EventLineSelected(std::optional<std::size_t> line);
    // A double-click opened an in-place editor on either list: capture ends, so typing into the
    // editor is not recorded.
    void ListEditBegins();
    // The event list's editor closed on delay line `line` with `milliseconds` (2..60000).
    void EventDelayEdited(std::size_t line, int milliseconds);
    // The loop count box's text changed, by the user or by SetLoopText.
    void LoopTextChanged(std::u16string_view text);
    // Every 100 ms: the macro list's item texts become the macros' names. An empty or overlong
    // name is refused and its item gets the old name back.
    void SyncNames();
    // One key from the keyboard hook, with the time it arrived (a Clock's microseconds).
    void HookKey(std::uint8_t vk, KeyMotion motion, std::int64_t timeMicroseconds);

    // The context menu as it would show now, and its commands.
    std::vector<MenuItem> ContextMenu() const;
    void RunMenuCommand(int command);

    // Draws the whole window; the canvas starts as MacroManagement.png.
    void Paint(Canvas& canvas) const;
    // Draws what a single-area redraw shows: the area's image at its place (the Record button
    // with its caption) and the four button captions.
    void PaintArea(Canvas& canvas, Area area) const;

    // Keyboard access: the areas Tab visits in reading order (the two lists, Record, the options,
    // New, Delete, OK, Cancel), Tab and Shift+Tab moving the focus and Space clicking the focused
    // drawn area. FocusArea follows a control the view focused itself.
    std::vector<AccessibleArea> Areas() const;
    bool KeyPress(NavKey key);
    void FocusArea(int id) { focusedArea_ = id; }
    std::optional<int> FocusedArea() const { return focusedArea_; }

    bool Chinese() const { return state_.languageId == LanguageId::Chinese; }
    std::vector<MacroListRow> MacroRows() const;
    std::vector<MacroListRow> EventRows() const;

    // The window's state.
    const HotAreaTable& HotAreas() const { return hotAreas_; }
    const HotArea& HotAreaOf(Area area) const { return hotAreas_[static_cast<std::size_t>(area)]; }
    // The area the pointer was last over.
    int LastArea() const { return lastArea_; }
    bool DelayOption() const { return delayOption_; }
    bool LoopOption() const { return loopOption_; }
    const std::u16string& LoopText() const { return loopText_; }
    // The macro list's items as last synced.
    const std::vector<std::u16string>& MacroNames() const { return macroNames_; }
    // The macros as the window has them, before OK.
    const MacroTable& Draft() const { return draft_; }
    std::optional<std::size_t> SelectedMacro() const { return selectedMacro_; }
    // The key capture and the selected macro's event lines.
    const MacroRecorder& Recorder() const { return recorder_; }

  private:
    // MacroCaptureHost.
    bool InstallHook() override { return host_.StartKeyCapture(MacroCaptureMode); }
    void RemoveHook() override { host_.StopKeyCapture(); }
    void StoreWorkLists() override;

    void RecordClick();
    void DelayTickClick();
    void LoopTickClick();
    void NewMacro();
    void DeleteMacro();
    void Ok();
    void Cancel();
    void SelectionChanged();
    void InsertBefore(std::size_t line);
    void InsertAfter(std::size_t line);
    void InsertDelay(std::size_t line);
    enum class MouseInsert { Down, Up, Click };
    void InsertMouse(std::uint8_t code, MouseInsert kind, std::size_t line);
    void DeleteLine(std::size_t line);
    void ReloadSelected();
    void SetLoopText(std::u16string_view text);
    void SetLoopOption(bool on);
    void SetDelayOption(bool on);
    void PushMacroRows();
    void PushEventRows();
    void TellRenumberedKeys(const MacroTable& before, std::size_t removed);
    void TellMacroFull();
    // A message box; `chineseCaption` differs between the window's messages.
    void Message(std::u16string_view english, std::u16string_view chinese,
                 std::u16string_view chineseCaption = u"宏管理");
    void Text(Canvas& canvas, std::u16string_view english, std::u16string_view chinese, int x,
              int y, int height = 15) const;
    void DrawRecordCaption(Canvas& canvas, int x) const;
    void DrawButtonCaptions(Canvas& canvas) const;
    HotArea& Hot(Area area) { return hotAreas_[static_cast<std::size_t>(area)]; }

    AppState& state_;
    MacroManagerHost& host_;
    Dialogs& dialogs_;
    std::optional<int> focusedArea_;
    HotAreaTable hotAreas_;
    int lastArea_ = NoArea;
    bool delayOption_ = false;
    bool loopOption_ = false;
    std::u16string loopText_;
    std::vector<std::u16string> macroNames_;
    std::optional<std::size_t> selectedMacro_;
    MacroTable draft_{};
    MacroRecorder recorder_{*this};
};

}  // namespace zentrik

#pragma once
// The main window without its toolkit: the side panel's state, the clickable areas and their hit
// test, every command behind them, the sliders' values and the painter that draws the whole window
// on a Canvas. The view forwards mouse events here and implements MainWindowHost.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Canvas.h"
#include "base/Geometry.h"
#include "base/Platform.h"
#include "config/AppState.h"
#include "config/Backups.h"
#include "config/SettingsRules.h"
#include "controls/AccessibleAreas.h"
#include "controls/BitmapSlider.h"
#include "link/SyncEngine.h"
#include "windows/SidePanelLayout.h"

namespace zentrik {

// What the model asks of the window that shows it.
class MainWindowHost {
  public:
    virtual ~MainWindowHost() = default;
    virtual void Repaint() = 0;
    virtual void HideWindow() = 0;
    // Ends the program's window (the close button); keymap.bin is already written.
    virtual void CloseWindow() = 0;
    // Lets the window follow the mouse while the left button stays down.
    virtual void StartWindowDrag() = 0;
    virtual void SetWaitCursor(bool wait) = 0;
    // The colour chooser, with no colour preset; nothing when the user cancels.
    virtual std::optional<Colour> ChooseColour() = 0;
    // The sub-windows.
    virtual void OpenMacroManager() {}
    virtual void OpenProfileManager() {}
    virtual void OpenKeyAssignment(int /*keyIndex*/) {}
    // Puts the newest backup into the state (the session knows the files).
    virtual BackupLoad LoadNewestBackup() { return {}; }
    // Start at login: whether the user's autostart entry is there, and writing or removing it
    // (an empty answer when done, else what went wrong).
    virtual bool StartsAtLogin() { return false; }
    virtual std::string SetStartAtLogin(bool /*on*/) { return {}; }
};

// Control ids of the three sliders; each reports its id when it moves.
inline constexpr int SpeedSliderId = 1007;
inline constexpr int BrightnessSliderId = 1017;
inline constexpr int ReportRateSliderId = 1010;

inline constexpr int NoHit = -1;

// The keyboard picture's one stop in the Tab order; the arrows move between its keys.
inline constexpr int KeyboardAreaId = 40;

// Hit codes of the clickable areas.
enum HitCode : int {
    HitHelp = 0,
    HitMinimise = 1,
    HitClose = 2,
    HitEffectBox = 3,
    HitDirection1 = 4,  // .. 7, left to right
    HitMacroButton = 9,
    HitGameOn = 10,
    HitGameOff = 11,
    HitResponseBox = 12,
    HitProfile = 14,
    HitFactoryReset = 15,
    HitCancel = 16,
    HitSave = 17,
    HitLightHeader = 18,
    HitGameHeader = 19,
    HitResponseHeader = 20,
    HitReportHeader = 21,
    HitSwatch1 = 22,  // .. 29, left to right
    HitLogo = 30,
    HitWinLockOn = 31,
    HitWinLockOff = 32,
    HitKeymapRadio = 33,
    HitDiyRadio = 34,
};

// The areas that come in rows: four direction pictures and eight swatches (the eighth is
// multicolour), each numbered from its first hit code.
inline constexpr int DirectionAreaCount = 4;
inline constexpr int SwatchCount = 8;

// The drop-down lists: one row per effect, one per response time (2 to 20 ms).
inline constexpr int ListRowHeight = 20;
inline constexpr int ResponseTimeCount = 10;

// Where the help pop-up's first row leads.
inline constexpr std::string_view HomePageAddress = "https://www.velmora.example/";

class MainWindowModel final : public SyncView {
  public:
    // `updater` is the firmware updater program beside the executable.
    MainWindowModel(AppState& state, MainWindowHost& host, Dialogs& dialogs, Shell& shell,
                    std::filesystem::path updater);

    // The engine reports through the model (SyncView), so it is attached after both exist.
    void AttachEngine(SyncEngine& engine) { engine_ = &engine; }

    // Mouse, in window client coordinates. `leftButtonHeld` is the button's state as the move
    // arrived: a move with the button up ends what a press started.
    void MouseMove(int x, int y, bool leftButtonHeld);
    void LeftButtonDown(int x, int y);
    void LeftButtonUp(int x, int y);
    // The window lost the focus.
    void FocusLost() { host_.Repaint(); }

    // The area under (x, y): a hit code, or NoHit.
    int HitTestPanel(int x, int y) const;
    // The rectangle of the area with that hit code where the side panel places it now; an empty
    // rectangle for a code without one.
    Rect AreaRect(int hit) const;

    // Draws the whole window; the canvas starts as main.png.
    void Paint(Canvas& canvas) const;
    // The image takes what the side panel shows, as every frame of the window has made it: the
    // positions of the sliders drawn and a colour choice the swatches can show. Settings reach
    // the image from outside the panel too (keymap.bin, the keyboard, the other windows), so
    // the view calls this before each paint.
    void SyncImageWithPanel();

    // Sliders.
    const BitSlider& Slider(int id) const;
    // Where a slider's window lies and whether it shows, from what the side panel shows now.
    struct SliderWindow {
        Rect rect;
        bool visible = true;
    };
    SliderWindow SliderPlacement(int id) const;
    // A press on a slider jumps to the value under it; a move with the button down drags.
    void SliderPress(int id, int x);
    void SliderDrag(int id, int x);

    // The keyboard's settings are still being read at start: the panels take no input.
    bool ReadingKeyboard() const;

    // Commands.
    void Save();
    void Cancel();
    void FactoryReset();
    void Close();
    // The window menu's "Restore previous settings": after a confirmation, the newest backup
    // goes into the state and is saved to the keyboard.
    void RestorePreviousSettings();
    // The window menu's "Start at login": its tick shows whether the autostart entry is there;
    // choosing it writes or removes the entry, and a failure is told.
    bool StartsAtLogin() { return host_.StartsAtLogin(); }
    void ToggleStartAtLogin();

    // SyncView.
    void SetSliderPositions(std::uint8_t brightness, std::uint8_t speed,
                            std::uint8_t reportRate) override;
    void Repaint() override { host_.Repaint(); }
    void StartupReadFinished(StartupReadOutcome outcome) override;
    void StateFileUnwritable(const std::filesystem::path& file) override;

    // Keyboard access. The areas Tab visits, in the order a user reads the window: the side panel
    // top to bottom, the keyboard picture (one stop), the bottom buttons, then the window's own
    // buttons. Tab and Shift+Tab move the focus, Space does what a click on the focused area does,
    // the arrows, Home and End move a slider or, on the picture, the focused key. Keys the window
    // leaves alone answer false.
    std::vector<AccessibleArea> Areas() const;
    bool KeyPress(NavKey key);
    std::optional<int> FocusedArea() const { return focusedArea_; }
    int FocusedKey() const { return focusedKey_; }

    SidePanelLayout Layout() const { return ComputeSidePanelLayout(sections_); }
    bool Chinese() const { return state_.languageId == LanguageId::Chinese; }

    // What the window shows now.
    const SectionFlags& Sections() const { return sections_; }
    bool HelpOpen() const { return helpOpen_; }
    // The picture's keys paint colours (a DIY effect's "DIY" radio) instead of opening the key
    // window.
    bool DiyMode() const { return diyMode_; }
    bool EffectListOpen() const { return effectListOpen_; }
    bool ResponseListOpen() const { return responseListOpen_; }
    // The row under the mouse or chosen with the arrows; 0xFF for none.
    std::uint8_t EffectListHoverRow() const { return effectListHoverRow_; }
    std::uint8_t ResponseListHoverRow() const { return responseListHoverRow_; }
    // The rows of the drop-down lists, below the effect box and the response-time box.
    Rect EffectListRows() const;
    Rect ResponseListRows() const;

  private:
    // Lighting panel.
    void DrawLightSection(Canvas& canvas) const;
    void DrawEffectList(Canvas& canvas) const;
    void OpenEffectList();
    void EffectListHover(int x, int y);
    void EffectListClick(int x, int y);
    void SwatchClick(int k);
    void DirectionClick(int area);
    void PaintDiyKey(int key);
    // Performance panel.
    void DrawPerformanceSections(Canvas& canvas) const;
    void DrawResponseList(Canvas& canvas) const;
    void GameModeClick(bool on);
    void WinLockClick(bool on);
    void ResponseListHover(int x, int y);
    void ResponseListClick(int x, int y);
    // The hovered row of a list with those rows at (x, y), or 0xFF. The pixel row just below the
    // list counts as a row past the last, which lights none.
    static std::uint8_t HoverRow(const Rect& rows, int x, int y);
    // Window.
    void DrawMacroSection(Canvas& canvas) const;
    void DrawKeyboardOverlays(Canvas& canvas) const;
    void DrawLitKey(Canvas& canvas, int key) const;
    void DrawHelp(Canvas& canvas) const;
    void DrawSlider(Canvas& canvas, int id) const;
    void HelpClick(int x, int y);
    void RunCommand(int hit);
    void Text(Canvas& canvas, std::u16string_view english, std::u16string_view chinese, int x,
              int y, int height) const;
    int SliderIndex(int id) const;
    // A slider moved: an unchanged position does nothing; a new one goes into the image and the
    // window repaints.
    void OnSliderChanged(int id);
    // Moves a slider as a drag to `position` would.
    void MoveSlider(int id, int position);

    AppState& state_;
    MainWindowHost& host_;
    Dialogs& dialogs_;
    Shell& shell_;
    std::filesystem::path updater_;
    SyncEngine* engine_ = nullptr;
    // Each slider's thumb is kept where its position puts it.
    std::array<BitSlider, 3> sliders_;  // speed, brightness, report rate
    std::array<int, 3> lastSliderPositions_{};
    SectionFlags sections_;
    bool helpOpen_ = false;
    bool buttonDown_ = false;
    std::uint8_t hoverButton_ = 0xFF;
    std::uint8_t lastHoverKey_ = NoKey;
    bool diyMode_ = false;
    bool effectListOpen_ = false;
    std::uint8_t effectListHoverRow_ = 0xFF;
    bool responseListOpen_ = false;
    std::uint8_t responseListHoverRow_ = 0xFF;
    bool keymapUnwritable_ = false;  // told once
    // Keyboard focus: the focused area's id and, on the picture, the focused key.
    bool ListKeyPress(NavKey key);
    void ClickAt(int x, int y);
    void DrawFocus(Canvas& canvas) const;
    std::optional<int> focusedArea_;
    int focusedKey_ = 0;
};

}  // namespace zentrik

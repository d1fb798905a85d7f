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
#include "base/Platform.h"
#include "config/AppState.h"
#include "config/Backups.h"
#include "config/SettingsRules.h"
#include "controls/AccessibleAreas.h"
#include "controls/BitmapSlider.h"
#include "link/SyncEngine.h"
#include "mainwin/SidePanelLayout.h"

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
    HitDirection1 = 4,  // .. 7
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
    HitSwatch1 = 22,  // .. 29
    HitLogo = 30,
    HitWinLockOn = 31,
    HitWinLockOff = 32,
    HitKeymapRadio = 33,
    HitDiyRadio = 34,
};

struct ButtonRect {
    int left = 0, top = 0, right = 0, bottom = 0;  // inclusive
    bool Contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// The window's table of clickable rectangles. The records carry no pictures: the painter names
// every image it draws.
using ButtonTable = std::array<ButtonRect, 256>;
ButtonTable InitialButtonTable();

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

    int HitTestPanel(int x, int y);

    // Draws the whole window; the canvas starts as main.png. Also places and shows or hides the
    // sliders and copies their positions into the image, as the window has always done.
    void Paint(Canvas& canvas);

    // Sliders.
    BitSlider& Slider(int id);
    const BitSlider& Slider(int id) const;
    struct SliderWindow {
        int left = 0, top = 0, width = SliderTrackWidth, height = SliderTrackHeight;
        bool visible = true;
    };
    const SliderWindow& SliderPlacement(int id) const;
    // A press on a slider jumps to the value under it; a move with the button down drags.
    void SliderPress(int id, int x);
    void SliderDrag(int id, int x);
    // A slider moved or repainted: an unchanged position does nothing; a new one goes into the
    // image and the window repaints.
    void OnSliderChanged(int id);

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

    SidePanelLayout Layout() const { return ComputeSidePanelLayout(sections); }
    bool Chinese() const { return state_.languageId == LanguageId::Chinese; }

    // Window state, public for the view and the tests.
    SectionFlags sections;
    bool helpOpen = false;
    bool buttonDown = false;
    std::uint8_t hoverButton = 0xFF;
    std::uint8_t lastHoverKey = NoKey;
    bool diyMode = false;
    bool effectListOpen = false;
    std::uint8_t effectListHoverRow = 0xFF;
    bool responseListOpen = false;
    std::uint8_t responseListHoverRow = 0xFF;
    int reportSliderTop = 0;
    bool keymapUnwritable = false;  // told once

  private:
    // Lighting panel.
    void DrawLightSection(Canvas& canvas);
    void DrawEffectList(Canvas& canvas);
    void OpenEffectList();
    void EffectListHover(int x, int y);
    void EffectListClick(int x, int y);
    void SwatchClick(int k);
    void DirectionClick(int area);
    void PaintDiyKey(int key);
    // Performance panel.
    void DrawPerformanceSections(Canvas& canvas);
    void DrawResponseList(Canvas& canvas);
    void GameModeClick(bool on);
    void WinLockClick(bool on);
    void ResponseListHover(int x, int y);
    void ResponseListClick(int x, int y);
    // Window.
    void DrawMacroSection(Canvas& canvas);
    void DrawKeyboardOverlays(Canvas& canvas);
    void DrawLitKey(Canvas& canvas, int key);
    void DrawHelp(Canvas& canvas);
    void DrawSlider(Canvas& canvas, int id);
    void HelpClick(int x, int y);
    void RunCommand(int hit);
    void Text(Canvas& canvas, std::u16string_view english, std::u16string_view chinese, int x,
              int y, int height);
    int SliderIndex(int id) const;

    AppState& state_;
    MainWindowHost& host_;
    Dialogs& dialogs_;
    Shell& shell_;
    std::filesystem::path updater_;
    SyncEngine* engine_ = nullptr;
    ButtonTable buttons_;
    std::array<BitSlider, 3> sliders_;  // speed, brightness, report rate
    std::array<SliderWindow, 3> sliderWindows_;
    std::array<int, 3> lastSliderPositions_{};
    // Keyboard focus: the focused area's id and, on the picture, the focused key.
    bool ListKeyPress(NavKey key);
    void ClickAt(int x, int y);
    void DrawFocus(Canvas& canvas);
    std::optional<int> focusedArea_;
    int focusedKey_ = 0;
};

}  // namespace zentrik

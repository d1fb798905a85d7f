#pragma once
// The main window: the keyboard picture with the side panel of lighting and performance settings,
// Save, Cancel and the factory reset. A frameless window that paints the model's drawing in one
// go, forwards the mouse to the model and keeps the three slider widgets where the model places
// them.

#include <QWidget>
#include <array>
#include <filesystem>
#include <functional>
#include <optional>

#include "base/Platform.h"
#include "config/AppState.h"
#include "ui/controls/AccessibleWindow.h"
#include "ui/controls/CBitSlider.h"
#include "ui/controls/SkinImages.h"
#include "windows/MainWindowModel.h"

namespace zentrik::ui {

inline constexpr char16_t WindowTitle[] = u"Velmora Zentrik Gaming Keyboard";

class CTastrelDlg final : public QWidget,
                          public MainWindowHost,
                          public SliderInput,
                          public AccessibleAreaSource {
    Q_OBJECT

  public:
    CTastrelDlg(AppState& state, SkinImages& skins, QString skinFolder, Dialogs& dialogs,
                Shell& shell, std::filesystem::path updater);

    MainWindowModel& Model() { return model_; }
    // The whole window as the next paint draws it, at the window's pixel ratio or at
    // `pixelRatio`; a null image without main.png. The image first takes what the side panel
    // shows, as before every paint.
    QImage Render() { return Render(devicePixelRatioF()); }
    QImage Render(qreal pixelRatio);
    // Where no tray exists, the window minimises instead of hiding.
    void SetHideToTray(bool tray) { hideToTray_ = tray; }

    // MainWindowHost.
    void Repaint() override { update(); }
    void HideWindow() override;
    void CloseWindow() override {
        closing_ = true;
        emit closeRequested();
    }
    void StartWindowDrag() override;
    void SetWaitCursor(bool wait) override;
    std::optional<Colour> ChooseColour() override;

    // The sub-windows, opened by whoever owns them.
    std::function<void()> onOpenMacroManager;
    std::function<void()> onOpenProfileManager;
    std::function<void(int)> onOpenKeyAssignment;
    std::function<BackupLoad()> onLoadNewestBackup;
    void OpenMacroManager() override {
        if (onOpenMacroManager) {
            onOpenMacroManager();
        }
    }
    void OpenProfileManager() override {
        if (onOpenProfileManager) {
            onOpenProfileManager();
        }
    }
    void OpenKeyAssignment(int keyIndex) override {
        if (onOpenKeyAssignment) {
            onOpenKeyAssignment(keyIndex);
        }
    }
    BackupLoad LoadNewestBackup() override {
        return onLoadNewestBackup ? onLoadNewestBackup() : BackupLoad{};
    }
    // The user's autostart entry, for this program as it runs now.
    bool StartsAtLogin() override;
    std::string SetStartAtLogin(bool on) override;

    // SliderInput.
    void SliderPress(int id, int x) override { model_.SliderPress(id, x); }
    void SliderDrag(int id, int x) override { model_.SliderDrag(id, x); }

    // AccessibleAreaSource.
    std::vector<AccessibleArea> AccessibleAreas() const override { return model_.Areas(); }
    std::optional<int> FocusedAreaId() const override { return model_.FocusedArea(); }

  signals:
    // The close button: keymap.bin is written, the program ends.
    void closeRequested();
    void framePainted();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Tab and Shift+Tab move between the window's areas, never out of the window.
    bool focusNextPrevChild(bool next) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    // The model's drawing of the window, on the background, with the image first brought in line
    // with the panel.
    void Paint(Canvas& canvas);
    void PlaceSliders();
    void ShowAbout();

    MainWindowModel model_;
    SkinImages& skins_;
    QString skinFolder_;
    std::array<CBitSlider*, 3> sliders_{};
    bool hideToTray_ = true;
    bool closing_ = false;
};

}  // namespace zentrik::ui

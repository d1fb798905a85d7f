#pragma once
// The macro manager window: where the user records, edits and names the keyboard's macros. This
// is its view, a frameless modal window over its model, with the macro list, the event list, the
// loop count box, the 100 ms name sync and the keyboard hook while keys are captured.

#include <QDialog>
#include <QTimer>

#include "base/Platform.h"
#include "config/AppState.h"
#include "ui/controls/AccessibleWindow.h"
#include "ui/controls/SkinImages.h"
#include "windows/MacroManagerModel.h"

class QLineEdit;

namespace zentrik::ui {

class CTransparentListBox;

class CMacroRecordDlg final : public QDialog, public MacroManagerHost, public AccessibleAreaSource {
    Q_OBJECT

  public:
    CMacroRecordDlg(AppState& state, SkinImages& skins, QString skinFolder, Dialogs& dialogs,
                    QWidget* parent = nullptr);
    ~CMacroRecordDlg() override;

    // Opens the window modally and returns how it closed.
    MacroManagerClose Run();

    MacroManagerModel& Model() { return model_; }
    CTransparentListBox& MacroList() { return *macroList_; }
    CTransparentListBox& EventList() { return *eventList_; }
    QLineEdit& LoopBox() { return *loopBox_; }
    // The window as the next paint draws it.
    QImage Render();

    // MacroManagerHost.
    void Repaint() override { update(); }
    void RedrawArea(int) override { update(); }
    void SetMacroRows(const std::vector<MacroListRow>& rows,
                      std::optional<std::size_t> selected) override;
    void SetEventRows(const std::vector<MacroListRow>& rows,
                      std::optional<std::size_t> selected) override;
    std::vector<std::u16string> MacroItemTexts() const override;
    void SetLoopText(std::u16string_view text) override;
    void EnableLoopBox(bool enabled) override;
    bool StartKeyCapture(int mode) override;
    void StopKeyCapture() override;
    void StartNameSyncTimer() override { nameSync_.start(); }
    void StopNameSyncTimer() override { nameSync_.stop(); }
    std::optional<int> ShowContextMenu(const std::vector<MenuItem>& items) override;
    void StartWindowDrag() override;
    void Close(MacroManagerClose result) override;

    // AccessibleAreaSource.
    std::vector<AccessibleArea> AccessibleAreas() const override { return model_.Areas(); }
    std::optional<int> FocusedAreaId() const override { return model_.FocusedArea(); }

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Tab and Shift+Tab walk the drawn areas and the lists and loop box in one order.
    bool focusNextPrevChild(bool next) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void Paint(Canvas& canvas);
    void EndEdits();
    QWidget* ControlOf(std::optional<int> area) const;

    MacroManagerModel model_;
    SkinImages& skins_;
    QString skinFolder_;
    CTransparentListBox* macroList_ = nullptr;
    CTransparentListBox* eventList_ = nullptr;
    QLineEdit* loopBox_ = nullptr;
    QTimer nameSync_;
    bool capturing_ = false;
    bool closing_ = false;
};

}  // namespace zentrik::ui

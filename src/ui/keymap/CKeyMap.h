#pragma once
// The key assignment window: the frameless modal window the main window opens on one key to
// choose what the key does. This is its view over KeyAssignmentModel, with the Single and Combine
// fields, the macro list, the function tree and the keyboard hook that captures the keys for the
// fields.

#include <QDialog>

#include "base/Platform.h"
#include "config/AppState.h"
#include "ui/controls/AccessibleWindow.h"
#include "ui/controls/SkinImages.h"
#include "windows/KeyAssignmentModel.h"

class QLineEdit;
class QListWidget;

namespace zentrik::ui {

class VividTree;

class CKeyMap final : public QDialog, public KeyAssignmentHost, public AccessibleAreaSource {
    Q_OBJECT

  public:
    CKeyMap(AppState& state, SkinImages& skins, QString skinFolder, Dialogs& dialogs,
            QWidget* parent = nullptr);
    ~CKeyMap() override;

    // Opens the window modally on AssignState's key and returns how it closed.
    KeyAssignmentClose Run();

    KeyAssignmentModel& Model() { return model_; }
    QLineEdit& SingleField() { return *singleField_; }
    QLineEdit& CombineField() { return *combineField_; }
    QListWidget& MacroList() { return *macroList_; }
    VividTree& Tree() { return *tree_; }
    // The window as the next paint draws it, at the window's pixel ratio or at `pixelRatio`.
    QImage Render() { return Render(devicePixelRatioF()); }
    QImage Render(qreal pixelRatio);

    // KeyAssignmentHost.
    void Repaint() override { update(); }
    void RedrawPage() override { update(); }
    void RedrawTickBox() override { update(); }
    // The lit browse button stays lit over full paints until the pointer leaves it.
    void RedrawBrowseButton(int row, bool hovered) override;
    void ShowControls(PageControls controls) override;
    void SetFieldText(KeyField field, std::u16string_view text) override;
    void FocusField(KeyField field) override;
    void SetMacroItems(const std::vector<std::u16string>& items) override;
    void SelectMacroItem(std::optional<std::size_t> item) override;
    void FocusMacroList() override;
    void TreeChanged() override;
    // The hook is wanted from the window's opening to its end, but it is installed only while a
    // key field has the focus: the list, the tree and the drawn areas take their own keys.
    bool StartKeyCapture(int mode) override;
    void StopKeyCapture() override;
    std::optional<std::u16string> ChooseFile(const FileChooserRequest& request) override;
    std::optional<std::u16string> ChooseFolder(std::u16string_view title) override;
    void StartWindowDrag() override;
    void Close(KeyAssignmentClose result) override;

    // AccessibleAreaSource.
    std::vector<AccessibleArea> AccessibleAreas() const override { return model_.Areas(); }
    std::optional<int> FocusedAreaId() const override { return model_.FocusedArea(); }

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Tab and Shift+Tab walk the drawn areas, the fields, the list and the tree in one order.
    bool focusNextPrevChild(bool next) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    // The model's drawing of the window, on the background.
    void Paint(Canvas& canvas);
    QLineEdit* Field(KeyField field) const;
    QWidget* ControlOf(std::optional<int> area) const;
    // Gives the focus to the model's focused area: its control, or the window itself.
    void ShowFocus(bool next);
    void FocusChanged(QWidget* now);
    void UpdateCapture();
    void SetHoveredBrowseButton(int row);

    KeyAssignmentModel model_;
    SkinImages& skins_;
    QString skinFolder_;
    QMetaObject::Connection focusWatch_;  // the application's focus changes
    QLineEdit* singleField_ = nullptr;
    QLineEdit* combineField_ = nullptr;
    QListWidget* macroList_ = nullptr;
    VividTree* tree_ = nullptr;
    bool capturing_ = false;         // the hook is installed
    bool captureWanted_ = false;     // between the model's StartKeyCapture and StopKeyCapture
    bool captureSuspended_ = false;  // a chooser is open
    bool closing_ = false;
    bool focusRequested_ = false;   // the next focus-in is the model's own request
    int hoveredBrowseButton_ = -1;  // the "Advance" row whose browse button is under the pointer
};

}  // namespace zentrik::ui

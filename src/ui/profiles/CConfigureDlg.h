#pragma once
// The profile window: where the user keeps whole configurations as profile files, to make, copy,
// save, load, rename and delete them. This is its view, a frameless modal window over its model,
// placed over the main window, with the list of profiles, its context menu and the file dialogs.

#include <QDialog>

#include "base/Platform.h"
#include "config/AppState.h"
#include "ui/controls/AccessibleWindow.h"
#include "ui/controls/SkinImages.h"
#include "windows/ProfileManagerModel.h"

namespace zentrik::ui {

class CTransparentListBox;

class CConfigureDlg final : public QDialog, public ProfileManagerHost, public AccessibleAreaSource {
    Q_OBJECT

  public:
    CConfigureDlg(AppState& state, ProfileStore& profiles, std::filesystem::path dataFolder,
                  SkinImages& skins, QString skinFolder, Dialogs& dialogs,
                  QWidget* parent = nullptr);

    // Opens the window modally over the main window's screen rectangle; how it closed.
    ProfileManagerClose Run(const Rect& mainWindow);

    ProfileManagerModel& Model() { return model_; }
    CTransparentListBox& List() { return *list_; }
    // The window as the next paint draws it, at the window's pixel ratio or at `pixelRatio`.
    QImage Render() { return Render(devicePixelRatioF()); }
    QImage Render(qreal pixelRatio);

    // ProfileManagerHost.
    void SetProfileRows(const std::vector<std::u16string>& names,
                        std::optional<std::size_t> selected) override;
    void RedrawList() override;
    void MoveWindow(Point topLeft) override { move(topLeft.x, topLeft.y); }
    std::optional<int> ShowContextMenu(const std::vector<MenuItem>& items) override;
    std::optional<std::filesystem::path> ChooseSaveFile(const ProfileFileRequest& request) override;
    std::optional<std::filesystem::path> ChooseOpenFile(const ProfileFileRequest& request) override;
    void Close(ProfileManagerClose result) override;
    void RedrawWindow() override { update(); }

    // AccessibleAreaSource.
    std::vector<AccessibleArea> AccessibleAreas() const override { return model_.Areas(); }
    std::optional<int> FocusedAreaId() const override { return model_.FocusedArea(); }

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Tab and Shift+Tab walk the drawn areas and the list in one order.
    bool focusNextPrevChild(bool next) override;
    // The menu key on the list opens its context menu, as a right click does.
    void contextMenuEvent(QContextMenuEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void Paint(Canvas& canvas);
    std::optional<std::filesystem::path> ChooseFile(const ProfileFileRequest& request, bool save);

    ProfileManagerModel model_;
    SkinImages& skins_;
    QString skinFolder_;
    CTransparentListBox* list_ = nullptr;
    bool closing_ = false;
    std::optional<QPoint> menuAt_;  // where a menu opened from the keyboard shows, on the screen
};

}  // namespace zentrik::ui

/*
 * Implements the profile window's view: it builds the skinned list over the window's picture,
 * forwards mouse, key and list-edit events to ProfileManagerModel, and carries out the model's
 * requests for rows, menus, file dialogs and closing. Run clears closing_, lets the model open
 * against the main window's rectangle and blocks in exec until Close calls accept or reject.
 * closing_ tells a close the model asked for apart from one the desktop sent, which closeEvent
 * turns into a Cancel through Close. menuAt_ holds a point only while a menu opened from the
 * keyboard is showing, so ShowContextMenu otherwise places the menu at the cursor.
 */
#include "ui/profiles/CConfigureDlg.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include "ui/controls/CTransparentListBox.h"
#include "ui/controls/ListMessages.h"
#include "ui/controls/SkinnedWindow.h"

namespace zentrik::ui {

CConfigureDlg::CConfigureDlg(AppState& state, ProfileStore& profiles,
                             std::filesystem::path dataFolder, SkinImages& skins,
                             QString skinFolder, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      model_(state, profiles, std::move(dataFolder), *this, dialogs),
      skins_(skins),
      skinFolder_(std::move(skinFolder)) {
    // Tells Qt the widget paints every pixel itself, so the background is not erased before each
    // paintEvent.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowTitle(
        QStringLiteral("Profile Manager"));  // the frameless window's name for the desktop
    InstallAccessibleWindows();

    // Drawn over the window's own picture; the model keeps the ".bin" rule of the names.
    list_ = new CTransparentListBox(this, skins_, ListMode::OverParent);
    const auto& place = ProfileManagerModel::ProfileListPlacement;
    list_->setGeometry(place.left, place.top, place.Width(), place.Height());
    list_->SetAppearance(ProfileManagerModel::ListFontHeight, QStringLiteral("Arial"),
                         ToQColor(ProfileManagerModel::ListTextColour),
                         ToQColor(ProfileManagerModel::ListSelectedTextColour), true, 2,
                         QColor(0, 0, 0));
    // Both filters feed eventFilter: the viewport's for right clicks, which land on the viewport
    // rather than the list, and the list's own for focus-in.
    list_->viewport()->installEventFilter(this);
    list_->installEventFilter(this);
    // A row of -1 means nothing is selected and reaches the model as nullopt; row 2 reaches it as
    // index 2.
    connect(list_, &CTransparentListBox::selectionChanged, this, [this](int row) {
        model_.ProfileSelected(row < 0 ? std::nullopt
                                       : std::optional<std::size_t>(static_cast<std::size_t>(row)));
    });

    // The window takes the background picture's size; when that size is invalid, a fixed 264 by
    // 630 is used instead.
    const QSize size = PictureSize(SkinPath(skinFolder_, ProfileManagerModel::BackgroundImage));
    setFixedSize(size.isValid() ? size : QSize(264, 630));
}

ProfileManagerClose CConfigureDlg::Run(const Rect& mainWindow) {
    // Reset because an earlier Close leaves it true, and a reopened window would otherwise accept
    // a desktop close without going through Close.
    closing_ = false;
    model_.Open(mainWindow);
    // Accepted maps to Ok; any other result, including a reject, maps to Cancel.
    const int result = exec();
    return result == QDialog::Accepted ? ProfileManagerClose::Ok : ProfileManagerClose::Cancel;
}

QImage CConfigureDlg::Render(qreal pixelRatio) {
    return RenderSkinned(
        skins_, skinFolder_, ProfileManagerModel::BackgroundImage,
        [this](Canvas& canvas) { Paint(canvas); }, pixelRatio);
}

void CConfigureDlg::Paint(Canvas& canvas) {
    model_.Paint(canvas);
}

void CConfigureDlg::paintEvent(QPaintEvent* event) {
    // Only the damaged region is repainted, with the same Paint that Render uses, so a rendered
    // image matches the screen.
    PaintSkinned(*this, event->region(), skins_, skinFolder_, ProfileManagerModel::BackgroundImage,
                 [this](Canvas& canvas) { Paint(canvas); });
}

void CConfigureDlg::SetProfileRows(const std::vector<std::u16string>& names,
                                   std::optional<std::size_t> selected) {
    // Ends any edit in progress before the rows it belongs to are replaced.
    list_->EndEdit(false);
    QStringList texts;
    for (const auto& name : names) {
        texts << ToQString(name);
    }
    list_->SetRows(texts);
    // -1 clears the current row when the model has no selection.
    list_->SetCurrentRow(selected ? static_cast<int>(*selected) : -1);
}

void CConfigureDlg::RedrawList() {
    list_->viewport()->update();
}

std::optional<int> CConfigureDlg::ShowContextMenu(const std::vector<MenuItem>& items) {
    QMenu menu(this);
    for (const auto& item : items) {
        QAction* action = menu.addAction(ToQString(item.text));
        // The chosen action's data gives back the item's command; a disabled item is shown but
        // cannot be chosen.
        action->setData(item.command);
        action->setEnabled(item.enabled);
    }
    // A dismissed menu returns null and gives nullopt; menuAt_ is set only for a keyboard-opened
    // menu, otherwise the menu opens at the mouse.
    const QAction* chosen = menu.exec(menuAt_.value_or(QCursor::pos()));
    if (chosen == nullptr) {
        return std::nullopt;
    }
    return chosen->data().toInt();
}

std::optional<std::filesystem::path> CConfigureDlg::ChooseFile(const ProfileFileRequest& request,
                                                               bool save) {
    QFileDialog dialog(this, QString(), QString::fromStdString(request.initialFolder.string()),
                       ToQString(request.filterName));
    // The first character of the request's extension, such as the dot of ".bin", is removed, so
    // the dialog gets "bin" as its suffix.
    dialog.setDefaultSuffix(ToQString(request.defaultExtension).remove(0, 1));
    if (save) {
        // A new file may be named; an existing one is confirmed before it is replaced.
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    // A cancelled dialog or an empty selection gives nullopt; otherwise the first selected file is
    // returned, passed through UTF-16 into the path.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return std::filesystem::path(dialog.selectedFiles().first().toStdU16String());
}

std::optional<std::filesystem::path> CConfigureDlg::ChooseSaveFile(
    const ProfileFileRequest& request) {
    return ChooseFile(request, true);
}

std::optional<std::filesystem::path> CConfigureDlg::ChooseOpenFile(
    const ProfileFileRequest& request) {
    return ChooseFile(request, false);
}

void CConfigureDlg::Close(ProfileManagerClose result) {
    // Set first, so that a closeEvent arriving while the dialog closes is accepted instead of
    // starting another Cancel.
    closing_ = true;
    list_->EndEdit(false);
    if (result == ProfileManagerClose::Ok) {
        accept();
    } else {
        reject();
    }
}

bool CConfigureDlg::event(QEvent* event) {
    // An edited item arrives as a custom event with the row in wParam and, in lParam, the value
    // ItemText reads the new text from; a negative row never reaches the model.
    if (event->type() == WM_LIST_ITEM_EDITED) {
        const auto* edited = static_cast<ListMessageEvent*>(event);
        if (edited->wParam >= 0) {
            model_.ItemEdited(static_cast<std::size_t>(edited->wParam),
                              list_->ItemText(edited->lParam).toStdU16String());
        }
        // Returning true marks both list events handled, so QDialog never sees them.
        return true;
    }
    if (event->type() == WM_LIST_EDIT_BEGIN) {
        return true;
    }
    return QDialog::event(event);
}

bool CConfigureDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::FocusIn) {
        model_.FocusArea(ProfileManagerModel::AreaProfileList);  // the ring follows a click
        // Repaints the window so the drawn focus ring is shown on the list and no longer on the
        // area it left.
        update();
    }
    if (watched == list_->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            // The point is mapped from viewport to window coordinates, so the model gets the same
            // point as for a right click on the window itself; the event is consumed so the list
            // does not act on it.
            const QPoint at = list_->viewport()->mapTo(this, mouse->position().toPoint());
            model_.RightButtonDown(at.x(), at.y());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CConfigureDlg::mousePressEvent(QMouseEvent* event) {
    // Only right presses reach the model here; a left click is handled on release.
    if (event->button() == Qt::RightButton) {
        const QPoint at = event->position().toPoint();
        model_.RightButtonDown(at.x(), at.y());
    }
}

void CConfigureDlg::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // A release over the list is the list's own, passed on because the list leaves it; it must
    // not end the edit that the double-click just opened.
    if (event->button() == Qt::LeftButton && !list_->geometry().contains(at)) {
        // A left release elsewhere ends any open list edit before the model handles the click at
        // that point.
        list_->EndEdit(true);
        model_.LeftButtonUp(at.x(), at.y());
    }
}

void CConfigureDlg::keyPressEvent(QKeyEvent* event) {
    // Space clicks the focused drawn area; the list keeps its own keys.
    const auto key = NavKeyOf(*event);
    // Navigation keys go to the model only while no child widget, such as the list, holds focus.
    if (key && (focusWidget() == nullptr || focusWidget() == this)) {
        model_.KeyPress(*key);
    }
    // Enter never closes the window; Esc closes it as its close button does.
    if (event->key() == Qt::Key_Escape) {
        Close(ProfileManagerClose::Cancel);
    }
    // The base QDialog handler is never called, so Enter reaches no default button; accepting also
    // keeps the key from going on to the parent.
    event->accept();
}

bool CConfigureDlg::focusNextPrevChild(bool next) {
    // The model moves its focus first; widget focus then follows, to the list when the model
    // landed on the list area, otherwise to the dialog, where AnnounceFocus is called for the new
    // area. Returning true keeps Qt from moving focus itself.
    model_.KeyPress(next ? NavKey::Tab : NavKey::BackTab);
    const auto reason = next ? Qt::TabFocusReason : Qt::BacktabFocusReason;
    if (model_.FocusedArea() == ProfileManagerModel::AreaProfileList) {
        list_->setFocus(reason);
    } else {
        setFocus(reason);
        AnnounceFocus(*this);
    }
    return true;
}

void CConfigureDlg::contextMenuEvent(QContextMenuEvent* event) {
    // Mouse-started menus are ignored here, since the right press has already gone to the model
    // through RightButtonDown.
    if (event->reason() != QContextMenuEvent::Keyboard || !list_->hasFocus()) {
        return;
    }
    const auto& place = ProfileManagerModel::ProfileListPlacement;
    // The centre of the list's placement: a left of 10 and a width of 200 give an x of 110.
    const QPoint centre(place.left + place.Width() / 2, place.top + place.Height() / 2);
    menuAt_ = mapToGlobal(centre);
    model_.RightButtonDown(centre.x(), centre.y());
    // Cleared once RightButtonDown returns, so later menus open at the cursor again.
    menuAt_.reset();
}

void CConfigureDlg::closeEvent(QCloseEvent* event) {
    // A close that Close asked for passes; any other, such as from the desktop, is refused and
    // sent through Close as a Cancel, which sets closing_ so that close passes.
    if (closing_) {
        event->accept();
        return;
    }
    event->ignore();
    Close(ProfileManagerClose::Cancel);
}

}  // namespace zentrik::ui

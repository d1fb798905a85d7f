/*
 * Runs the main settings window as a frameless top-level widget. It draws the skin and the model,
 * and places three CBitSlider children wherever the model says and shows them only when it says
 * to. Mouse, key and focus events go to the model. The model calls back for hiding, dragging, the
 * wait cursor, the colour chooser and start-at-login. A right click opens the window menu in
 * Chinese or English, following the model. Any close not started by closeEvent itself is handed to
 * model_.Close, with closing_ marking it so a repeat is accepted.
 */
#include "ui/mainwin/CTastrelDlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/app/AutostartFile.h"
#include "ui/app/QtPlatform.h"
#include "ui/controls/SkinnedWindow.h"

namespace zentrik::ui {

namespace {

// Index i of sliders_ is always the slider SliderIds[i]; the constructor and PlaceSliders both
// rely on this order.
constexpr std::array<int, 3> SliderIds{SpeedSliderId, BrightnessSliderId, ReportRateSliderId};

}  // namespace

CTastrelDlg::CTastrelDlg(AppState& state, SkinImages& skins, QString skinFolder, Dialogs& dialogs,
                         Shell& shell, std::filesystem::path updater)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
      model_(state, *this, dialogs, shell, std::move(updater)),
      skins_(skins),
      skinFolder_(std::move(skinFolder)) {
    setWindowTitle(QString::fromStdU16String(WindowTitle));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The paint fills the whole window, so Qt neither erases nor fills a system background first.
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    // The window takes focus by click and by Tab, so keys for the drawn areas reach keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    InstallAccessibleWindows();
    for (std::size_t i = 0; i < SliderIds.size(); ++i) {
        sliders_[i] = new CBitSlider(this, *this, SliderIds[i]);
    }
    // Gives the sliders their place before the first paint.
    PlaceSliders();
}

QImage CTastrelDlg::Render(qreal pixelRatio) {
    return RenderSkinned(
        skins_, skinFolder_, "main.png", [this](Canvas& canvas) { Paint(canvas); }, pixelRatio);
}

void CTastrelDlg::Paint(Canvas& canvas) {
    // Runs before every drawing, on screen and in Render, so what is drawn matches the model's
    // state.
    model_.SyncImageWithPanel();
    model_.Paint(canvas);
}

void CTastrelDlg::paintEvent(QPaintEvent* event) {
    PaintSkinned(*this, event->region(), skins_, skinFolder_, "main.png",
                 [this](Canvas& canvas) { Paint(canvas); });
    // After each paint the sliders follow the page the model just drew.
    PlaceSliders();
    emit framePainted();
}

void CTastrelDlg::PlaceSliders() {
    for (std::size_t i = 0; i < SliderIds.size(); ++i) {
        const auto place = model_.SliderPlacement(SliderIds[i]);
        const QRect wanted(place.rect.left, place.rect.top, place.rect.Width(),
                           place.rect.Height());
        // Geometry and visibility change only when they differ, so a paint that changes nothing
        // does not queue further move, resize and repaint work.
        if (sliders_[i]->geometry() != wanted) {
            sliders_[i]->setGeometry(wanted);
        }
        // isVisibleTo ignores whether the window itself is shown, so the check also holds while
        // the window is hidden or minimised.
        if (sliders_[i]->isVisibleTo(this) != place.visible) {
            sliders_[i]->setVisible(place.visible);
        }
    }
}

void CTastrelDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const QPoint at = event->position().toPoint();
        model_.LeftButtonDown(at.x(), at.y());
    }
}

void CTastrelDlg::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const QPoint at = event->position().toPoint();
        model_.LeftButtonUp(at.x(), at.y());
    }
}

void CTastrelDlg::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    model_.MouseMove(at.x(), at.y(), (event->buttons() & Qt::LeftButton) != 0);
}

void CTastrelDlg::keyPressEvent(QKeyEvent* event) {
    // Enter, Esc and F1 do nothing here: the window is closed and helped only by its buttons.
    if (IsWindowKey(event->key())) {
        event->accept();
        return;
    }
    // Gives the focused area's value, or nullopt when no area has the focus or it has no value.
    const auto focusedValue = [this] {
        const auto areas = model_.Areas();
        const auto* area = FindArea(areas, model_.FocusedArea());
        return area ? area->value : std::nullopt;
    };
    const auto key = NavKeyOf(*event);
    const auto before = focusedValue();
    if (key && model_.KeyPress(*key)) {
        event->accept();
        // For example, an arrow on a slider area changes its value and announces the new value. An
        // arrow that stays on the keyboard picture moves to another key and announces the focus
        // instead.
        if (focusedValue() != before) {
            AnnounceValue(*this);
        } else if (model_.FocusedArea() == KeyboardAreaId) {
            AnnounceFocus(*this);  // another key of the picture
        }
        return;
    }
    QWidget::keyPressEvent(event);
}

bool CTastrelDlg::focusNextPrevChild(bool next) {
    // Always announces and returns true, so Tab stays among the model's areas and Qt's own chain
    // is never walked.
    model_.KeyPress(next ? NavKey::Tab : NavKey::BackTab);
    AnnounceFocus(*this);
    return true;
}

void CTastrelDlg::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    // Qt's own focus-out handling runs first, then the model clears its focus.
    model_.FocusLost();
}

void CTastrelDlg::contextMenuEvent(QContextMenuEvent* event) {
    // The window has no frame, so its window menu opens on a right click.
    QMenu menu(this);
    menu.addAction(model_.Chinese() ? QStringLiteral("关于 Zentrik 键盘设置...")
                                    : QStringLiteral("&About Zentrik keyboard settings..."),
                   this, &CTastrelDlg::ShowAbout);
    menu.addAction(model_.Chinese() ? QStringLiteral("恢复之前的设置")
                                    : QStringLiteral("&Restore previous settings"),
                   this, [this] { model_.RestorePreviousSettings(); });
    QAction* login = menu.addAction(
        model_.Chinese() ? QStringLiteral("开机启动") : QStringLiteral("&Start at login"), this,
        [this] { model_.ToggleStartAtLogin(); });
    login->setCheckable(true);
    // Read again each time the menu opens, so the tick shows the current setting.
    login->setChecked(model_.StartsAtLogin());
    menu.exec(event->globalPos());
}

bool CTastrelDlg::StartsAtLogin() {
    return ui::StartsAtLogin();
}

std::string CTastrelDlg::SetStartAtLogin(bool on) {
    return ui::SetStartAtLogin(on, RunningProgram());
}

void CTastrelDlg::ShowAbout() {
    // A modal stack dialog; its layout, labels and buttons are its children and are deleted with
    // it.
    QDialog about(this);
    const bool chinese = model_.Chinese();
    about.setWindowTitle(chinese ? QStringLiteral("关于 Zentrik 键盘设置")
                                 : QStringLiteral("About Zentrik keyboard settings"));
    auto* layout = new QVBoxLayout(&about);
    layout->addWidget(new QLabel((chinese ? QStringLiteral("Zentrik 键盘设置，版本 %1")
                                          : QStringLiteral("Zentrik keyboard settings, version %1"))
                                     .arg(QStringLiteral(ZENTRIK_VERSION)),
                                 &about));
    layout->addWidget(new QLabel(QString::fromStdU16String(WindowTitle), &about));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &about);
    connect(buttons, &QDialogButtonBox::accepted, &about, &QDialog::accept);
    layout->addWidget(buttons);
    about.exec();
}

void CTastrelDlg::closeEvent(QCloseEvent* event) {
    if (closing_) {
        event->accept();
        return;
    }
    // Closed from outside (the desktop's own close): the same as the close button.
    event->ignore();
    // Set before the model runs, so a close that arrives during or after its handling is accepted.
    closing_ = true;
    model_.Close();
}

void CTastrelDlg::HideWindow() {
    // hideToTray_ chooses between hiding the window and leaving it minimised.
    if (hideToTray_) {
        hide();
    } else {
        showMinimized();
    }
}

void CTastrelDlg::StartWindowDrag() {
    StartWindowMove(*this);
}

void CTastrelDlg::SetWaitCursor(bool wait) {
    if (wait) {
        // Qt stacks override cursors, so each call with true must be matched by one with false.
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

std::optional<Colour> CTastrelDlg::ChooseColour() {
    return ui::ChooseColour(this);
}

}  // namespace zentrik::ui

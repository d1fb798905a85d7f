/*
 * Shows the macro manager as a frameless modal dialog over MacroManagerModel. The dialog builds
 * two skinned list boxes, a digits-only loop count box and a name-sync timer, and passes their
 * selections, text and edits to the model, along with mouse, key and keyboard-hook events. The
 * model drives the window back through the MacroManagerHost calls: rows, loop text, the timer, key
 * capture, the context menu and Close. Run brackets exec with model_.Open and model_.Destroyed.
 * Close sets closing_, removes the hook and ends exec, and closeEvent uses closing_ to turn any
 * other close into Cancel.
 */
#include "ui/macro/CMacroRecordDlg.h"

#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpressionValidator>
#include <algorithm>
#include <chrono>

#include "hook/KeyboardHook.h"
#include "ui/controls/CTransparentListBox.h"
#include "ui/controls/ListMessages.h"
#include "ui/controls/SkinnedWindow.h"

namespace zentrik::ui {

namespace {

// Keeps the rows' order, so list row i is model row i; only each row's text reaches the list.
QStringList Texts(const std::vector<MacroListRow>& rows) {
    QStringList texts;
    for (const auto& row : rows) {
        texts << ToQString(row.text);
    }
    return texts;
}

// Both lists share one font and colour set and differ only in their placement.
void SetUpList(CTransparentListBox& list, const Rect& place) {
    list.setGeometry(place.left, place.top, place.Width(), place.Height());
    list.SetAppearance(MacroManagerModel::ListFontHeight, QStringLiteral("Arial"),
                       ToQColor(MacroManagerModel::ListTextColour),
                       ToQColor(MacroManagerModel::ListSelectedTextColour), true, 2,
                       QColor(0, 0, 0));
}

// Uses the steady clock, so the timestamps given to HookKey measure only the time between keys and
// do not move if the system clock is changed.
std::int64_t NowMicroseconds() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Recurses into submenus; an item with a submenu gets no command of its own. A leaf keeps its
// command in the action's data, which ShowContextMenu reads back.
void AddItems(QMenu& menu, const std::vector<MenuItem>& items) {
    for (const auto& item : items) {
        if (!item.submenu.empty()) {
            QMenu* sub = menu.addMenu(ToQString(item.text));
            sub->setEnabled(item.enabled);
            AddItems(*sub, item.submenu);
            continue;
        }
        QAction* action = menu.addAction(ToQString(item.text));
        action->setData(item.command);
        action->setEnabled(item.enabled);
    }
}

}  // namespace

CMacroRecordDlg::CMacroRecordDlg(AppState& state, SkinImages& skins, QString skinFolder,
                                 Dialogs& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      model_(state, *this, dialogs),
      skins_(skins),
      skinFolder_(std::move(skinFolder)) {
    // The skinned paint covers every pixel, so Qt need not erase first; mouse tracking sends moves
    // with no button held, for hover.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setWindowTitle(QStringLiteral("Macro Manager"));  // the frameless window's name for the desktop
    InstallAccessibleWindows();

    macroList_ = new CTransparentListBox(this, skins_, ListMode::Plain);
    eventList_ = new CTransparentListBox(this, skins_, ListMode::MacroEvents);
    SetUpList(*macroList_, MacroManagerModel::MacroListPlacement);
    SetUpList(*eventList_, MacroManagerModel::EventListPlacement);
    // Right presses inside the event list reach eventFilter before the list acts on them.
    eventList_->viewport()->installEventFilter(this);
    connect(macroList_, &CTransparentListBox::selectionChanged, this, [this](int row) {
        // A row of -1 means no selection and becomes nullopt for the model.
        model_.MacroSelected(row < 0 ? std::nullopt
                                     : std::optional<std::size_t>(static_cast<std::size_t>(row)));
    });
    connect(eventList_, &CTransparentListBox::selectionChanged, this, [this](int row) {
        model_.EventLineSelected(
            row < 0 ? std::nullopt : std::optional<std::size_t>(static_cast<std::size_t>(row)));
    });

    loopBox_ = new QLineEdit(this);
    const auto& box = MacroManagerModel::LoopBoxPlacement;
    loopBox_->setGeometry(box.left, box.top, box.Width(), box.Height());
    loopBox_->setMaxLength(MacroManagerModel::LoopBoxMaxDigits);
    loopBox_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), loopBox_));
    connect(loopBox_, &QLineEdit::textChanged, this, [this](const QString& text) {
        // A loaded count of more digits stays whole, but the box never grows past what it holds:
        // once the user shortens it, 3 digits is the most that can be typed again.
        loopBox_->setMaxLength(
            std::max(MacroManagerModel::LoopBoxMaxDigits, static_cast<int>(text.size())));
        model_.LoopTextChanged(text.toStdU16String());
    });

    // Only the interval is set here; the model starts and stops the timer through
    // StartNameSyncTimer and StopNameSyncTimer.
    nameSync_.setInterval(MacroManagerModel::NameSyncMilliseconds);
    connect(&nameSync_, &QTimer::timeout, this, [this] { model_.SyncNames(); });

    const QImage background = skins_.Get(SkinPath(skinFolder_, "MacroManagement.png"));
    // Without a loadable background the window falls back to 400 by 430 instead of having no size.
    setFixedSize(background.isNull() ? QSize(400, 430) : background.size());
}

CMacroRecordDlg::~CMacroRecordDlg() {
    // Removes the hook if the window is destroyed while still capturing.
    StopKeyCapture();
}

MacroManagerClose CMacroRecordDlg::Run() {
    closing_ = false;
    // The model fills the lists before exec shows the window, and Destroyed runs after either
    // close path has ended the loop.
    model_.Open();
    const int result = exec();
    model_.Destroyed();
    return result == QDialog::Accepted ? MacroManagerClose::Ok : MacroManagerClose::Cancel;
}

QImage CMacroRecordDlg::Render() {
    return RenderSkinned(
        skins_, skinFolder_, "MacroManagement.png", [this](Canvas& canvas) { Paint(canvas); },
        devicePixelRatioF());
}

void CMacroRecordDlg::Paint(Canvas& canvas) {
    model_.Paint(canvas);
}

void CMacroRecordDlg::paintEvent(QPaintEvent* event) {
    PaintSkinned(*this, event->region(), skins_, skinFolder_, "MacroManagement.png",
                 [this](Canvas& canvas) { Paint(canvas); });
}

void CMacroRecordDlg::SetMacroRows(const std::vector<MacroListRow>& rows,
                                   std::optional<std::size_t> selected) {
    macroList_->SetRows(Texts(rows));
    // A current row of -1 clears the list's selection.
    macroList_->SetCurrentRow(selected ? static_cast<int>(*selected) : -1);
}

void CMacroRecordDlg::SetEventRows(const std::vector<MacroListRow>& rows,
                                   std::optional<std::size_t> selected) {
    eventList_->SetRows(Texts(rows));
    eventList_->SetCurrentRow(selected ? static_cast<int>(*selected) : -1);
}

std::vector<std::u16string> CMacroRecordDlg::MacroItemTexts() const {
    std::vector<std::u16string> texts;
    for (int i = 0; i < macroList_->Count(); ++i) {
        texts.push_back(macroList_->ItemText(i).toStdU16String());
    }
    return texts;
}

void CMacroRecordDlg::SetLoopText(std::u16string_view text) {
    // The box's limit would cut a count above 999.
    loopBox_->setMaxLength(
        std::max(MacroManagerModel::LoopBoxMaxDigits, static_cast<int>(text.size())));
    // The limit is raised before setText because QLineEdit cuts text longer than its limit.
    // setText also emits textChanged, so this text reaches model_.LoopTextChanged as well.
    loopBox_->setText(ToQString(text));
}

void CMacroRecordDlg::EnableLoopBox(bool enabled) {
    loopBox_->setEnabled(enabled);
}

bool CMacroRecordDlg::StartKeyCapture(int mode) {
    // The result is kept so StopKeyCapture and the destructor remove only a hook that was actually
    // installed.
    capturing_ = installhook(this, mode);
    return capturing_;
}

void CMacroRecordDlg::StopKeyCapture() {
    if (capturing_) {
        removehook();
        capturing_ = false;
    }
}

std::optional<int> CMacroRecordDlg::ShowContextMenu(const std::vector<MenuItem>& items) {
    QMenu menu(this);
    AddItems(menu, items);
    // Blocks until an item is picked or the menu is dismissed; a dismissed menu returns nullptr
    // and so nullopt.
    const QAction* chosen = menu.exec(QCursor::pos());
    if (chosen == nullptr) {
        return std::nullopt;
    }
    return chosen->data().toInt();
}

void CMacroRecordDlg::StartWindowDrag() {
    StartWindowMove(*this);
}

void CMacroRecordDlg::Close(MacroManagerClose result) {
    // Set before the dialog ends, so a close event arriving now is accepted instead of starting a
    // second Close. The hook is removed before the loop ends, so keys stop reaching the model.
    closing_ = true;
    StopKeyCapture();
    if (result == MacroManagerClose::Ok) {
        accept();
    } else {
        reject();
    }
}

void CMacroRecordDlg::EndEdits() {
    macroList_->EndEdit(true);
    eventList_->EndEdit(true);
}

bool CMacroRecordDlg::event(QEvent* event) {
    // The key code is the low byte of wParam, at most 255, and is stamped with the time it
    // arrived.
    if (event->type() == WM_HOOK_KEY) {
        const auto* key = static_cast<HookKeyEvent*>(event);
        model_.HookKey(static_cast<std::uint8_t>(key->wParam),
                       key->IsRelease() ? KeyMotion::Release : KeyMotion::Press, NowMicroseconds());
        return true;
    }
    if (event->type() == WM_LIST_EDIT_BEGIN) {
        model_.ListEditBegins();
        return true;
    }
    if (event->type() == WM_LIST_ITEM_EDITED) {
        // Only the event list reports its edits; a renamed macro is read at the name sync.
        const auto* edited = static_cast<ListMessageEvent*>(event);
        // A negative line index carries no edit and is consumed without reaching the model.
        if (eventList_->Mode() == ListMode::MacroEvents && edited->wParam >= 0) {
            model_.EventDelayEdited(static_cast<std::size_t>(edited->wParam), edited->lParam);
            // The list writes the typed number into its line after this message returns; the
            // lines the model holds, with the pause that was stored, go back in after that.
            QMetaObject::invokeMethod(
                this, [this] { SetEventRows(model_.EventRows(), model_.Recorder().selectedLine); },
                Qt::QueuedConnection);
        }
        return true;
    }
    // All other events, including normal key and mouse events, follow Qt's default path.
    return QDialog::event(event);
}

bool CMacroRecordDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == eventList_->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            // Mapped into window coordinates so the model hit-tests these presses in the same
            // space as mousePressEvent's. Consuming the press keeps the list from acting on it.
            const QPoint at = eventList_->viewport()->mapTo(this, mouse->position().toPoint());
            model_.RightButtonDown(at.x(), at.y());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CMacroRecordDlg::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    model_.MouseMove(at.x(), at.y(), (event->buttons() & Qt::LeftButton) != 0);
}

void CMacroRecordDlg::mousePressEvent(QMouseEvent* event) {
    // Only right presses matter here; left clicks act on release.
    if (event->button() == Qt::RightButton) {
        const QPoint at = event->position().toPoint();
        model_.RightButtonDown(at.x(), at.y());
    }
}

void CMacroRecordDlg::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // A release over a list is the list's own, passed on because the list leaves it; it must not
    // end the edit that the double-click just opened.
    if (event->button() == Qt::LeftButton && !macroList_->geometry().contains(at) &&
        !eventList_->geometry().contains(at)) {
        // Open list edits are committed before the model handles the click, so the model sees
        // their final text.
        EndEdits();
        model_.LeftButtonUp(at.x(), at.y());
    }
}

void CMacroRecordDlg::keyPressEvent(QKeyEvent* event) {
    // Enter and Esc never close the window: only its OK and Cancel buttons do.
    if (IsWindowKey(event->key())) {
        event->accept();
        return;
    }
    // Space clicks the focused drawn area; a list or the loop box keeps its own keys.
    const auto key = NavKeyOf(*event);
    // Only when no child control has the focus, which means a drawn area has it.
    if (key && (focusWidget() == nullptr || focusWidget() == this) && model_.KeyPress(*key)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

QWidget* CMacroRecordDlg::ControlOf(std::optional<int> area) const {
    // Only these three areas have widgets. Every drawn area, and no area, gives nullptr.
    if (area == MacroManagerModel::AreaMacroList) {
        return macroList_;
    }
    if (area == MacroManagerModel::AreaEventList) {
        return eventList_;
    }
    if (area == MacroManagerModel::AreaLoopBox) {
        return loopBox_;
    }
    return nullptr;
}

bool CMacroRecordDlg::focusNextPrevChild(bool next) {
    // A control the mouse focused is where the walk goes on from.
    for (const int area : {MacroManagerModel::AreaMacroList, MacroManagerModel::AreaEventList,
                           MacroManagerModel::AreaLoopBox}) {
        if (QWidget* control = ControlOf(area); control != nullptr && control->hasFocus()) {
            model_.FocusArea(area);
        }
    }
    // The model moves its own focus across every area. A control then gets Qt's focus; otherwise
    // the window keeps it and announces the drawn area to accessibility tools. Returning true
    // stops Qt from walking its own chain.
    model_.KeyPress(next ? NavKey::Tab : NavKey::BackTab);
    if (QWidget* control = ControlOf(model_.FocusedArea())) {
        control->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    } else {
        setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        AnnounceFocus(*this);
    }
    return true;
}

void CMacroRecordDlg::closeEvent(QCloseEvent* event) {
    if (closing_) {
        event->accept();
        return;
    }
    // Closed from outside: as Cancel.
    event->ignore();
    Close(MacroManagerClose::Cancel);
}

}  // namespace zentrik::ui

/*
 * Key assignment dialog: a frameless skinned window whose drawing, hit testing and page logic live
 * in KeyAssignmentModel, while the dialog owns the real controls (two key fields, a macro list,
 * the function tree), places them where the model says and passes mouse, key, focus and hook
 * events on to it. The model calls back into the dialog to set texts, show controls, move focus,
 * open choosers and close. Key capture is wanted between StartKeyCapture and StopKeyCapture, but
 * the hook is installed only while a key field has the focus and no chooser is open.
 */
#include "ui/keymap/CKeyMap.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalBlocker>

#include "hook/KeyboardHook.h"
#include "ui/controls/SkinnedWindow.h"
#include "ui/controls/VividTree.h"

namespace zentrik::ui {

namespace {

QString StyleOf(int controlId) {
    const auto colours = KeyAssignmentModel::ColoursOf(controlId);
    // The model's colours for the control, with no border, so the control blends into the skin.
    return QStringLiteral("background-color: rgb(%1, %2, %3); color: rgb(%4, %5, %6); border: 0;")
        .arg(colours.background.r)
        .arg(colours.background.g)
        .arg(colours.background.b)
        .arg(colours.text.r)
        .arg(colours.text.g)
        .arg(colours.text.b);
}

void Place(QWidget& widget, const Rect& place) {
    // Rect keeps edges; Qt wants a width and height.
    widget.setGeometry(place.left, place.top, place.Width(), place.Height());
}

}  // namespace

CKeyMap::CKeyMap(AppState& state, SkinImages& skins, QString skinFolder, Dialogs& dialogs,
                 QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      model_(state, *this, dialogs),
      skins_(skins),
      skinFolder_(std::move(skinFolder)) {
    // Qt does not clear the window before paintEvent, which always covers it, with black at worst.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Move events arrive without a button held, for the browse buttons' hover.
    setMouseTracking(true);
    setWindowTitle(
        QStringLiteral("Key Assignment"));  // the frameless window's name for the desktop
    InstallAccessibleWindows();
    // The connection is kept so the destructor can break it before QDialog's destructor moves the
    // focus.
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this,
                          [this](QWidget*, QWidget* now) { FocusChanged(now); });

    singleField_ = new QLineEdit(this);
    combineField_ = new QLineEdit(this);
    Place(*singleField_, KeyAssignmentModel::SingleFieldPlacement);
    Place(*combineField_, KeyAssignmentModel::CombineFieldPlacement);
    singleField_->setStyleSheet(StyleOf(SingleFieldId));
    combineField_->setStyleSheet(StyleOf(CombineFieldId));
    for (QLineEdit* field : {singleField_, combineField_}) {
        field->setAlignment(Qt::AlignCenter);
        // The filter lets eventFilter see each field's focus-in.
        field->installEventFilter(this);
    }
    // The combination's own menu empties it.
    combineField_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(combineField_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        for (const MenuItem& item : model_.CombineFieldMenu()) {
            QAction* action =
                menu.addAction(ToQString(item.text), this,
                               [this, command = item.command] { model_.MenuCommand(command); });
            action->setEnabled(item.enabled);
            // Only checked entries are checkable, so the others show no check box.
            action->setCheckable(item.checked);
            action->setChecked(item.checked);
        }
        menu.exec(combineField_->mapToGlobal(at));
    });

    macroList_ = new QListWidget(this);
    Place(*macroList_, KeyAssignmentModel::MacroListPlacement);
    macroList_->setStyleSheet(StyleOf(MacroListId));
    macroList_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // No current row (-1) is told to the model as no item.
    connect(macroList_, &QListWidget::currentRowChanged, this, [this](int row) {
        model_.MacroItemSelected(
            row < 0 ? std::nullopt : std::optional<std::size_t>(static_cast<std::size_t>(row)));
    });

    // The tree shows the model's FunctionTree by reference; the model answers a choice by changing
    // it and calling TreeChanged.
    tree_ = new VividTree(this, skins_, model_.Tree());
    tree_->onSelect = [this](std::size_t item) { model_.TreeItemSelected(item); };
    tree_->onExpand = [this](std::size_t item, bool expanded) {
        model_.TreeItemExpanded(item, expanded);
    };
    tree_->SetBackground(TreeBackground::Solid);
    Place(*tree_, KeyAssignmentModel::FunctionTreePlacement);

    // The dialog takes the background picture's size, read from its header; 325 by 285 when it
    // cannot be read.
    const QSize size = PictureSize(SkinPath(skinFolder_, "Custom_BK.png"));
    setFixedSize(size.isValid() ? size : QSize(325, 285));
}

CKeyMap::~CKeyMap() {
    // Hiding the dialog in QDialog's destructor moves the focus; by then this is no CKeyMap.
    disconnect(focusWatch_);
    // Removes the hook if it is still installed.
    StopKeyCapture();
}

KeyAssignmentClose CKeyMap::Run() {
    // Reset so a close request in this run goes through Close again.
    closing_ = false;
    model_.Open();
    const int result = exec();
    // The model is told once the loop ends, and the hook is removed however the dialog closed.
    model_.Destroyed();
    StopKeyCapture();
    // Anything but accept counts as Cancel.
    return result == QDialog::Accepted ? KeyAssignmentClose::Ok : KeyAssignmentClose::Cancel;
}

QImage CKeyMap::Render(qreal pixelRatio) {
    return RenderSkinned(
        skins_, skinFolder_, "Custom_BK.png", [this](Canvas& canvas) { Paint(canvas); },
        pixelRatio);
}

void CKeyMap::Paint(Canvas& canvas) {
    model_.PaintWindow(canvas);
    // The hovered browse button is drawn over the model's paint, and only on the advance page.
    if (model_.CurrentPage() == KeyAssignmentModel::PageAdvance) {
        model_.DrawBrowseButton(canvas, hoveredBrowseButton_, true);
    }
}

void CKeyMap::RedrawBrowseButton(int row, bool hovered) {
    if (hovered) {
        SetHoveredBrowseButton(row);
    } else if (row == hoveredBrowseButton_) {
        SetHoveredBrowseButton(-1);
    }
}

void CKeyMap::SetHoveredBrowseButton(int row) {
    // Repaints only on a change, so moving within one button draws nothing.
    if (row != hoveredBrowseButton_) {
        hoveredBrowseButton_ = row;
        update();
    }
}

void CKeyMap::paintEvent(QPaintEvent* event) {
    PaintSkinned(*this, event->region(), skins_, skinFolder_, "Custom_BK.png",
                 [this](Canvas& canvas) { Paint(canvas); });
}

QLineEdit* CKeyMap::Field(KeyField field) const {
    return field == KeyField::Single ? singleField_ : combineField_;
}

void CKeyMap::ShowControls(PageControls controls) {
    singleField_->setVisible(controls.keyFields);
    combineField_->setVisible(controls.keyFields);
    macroList_->setVisible(controls.macroList);
    tree_->setVisible(controls.functionTree);
}

void CKeyMap::SetFieldText(KeyField field, std::u16string_view text) {
    QLineEdit* edit = Field(field);
    // Blocked so the model's own text is not reported as an edit; the cursor then goes to the end.
    const QSignalBlocker quiet(edit);
    edit->setText(ToQString(text));
    edit->setCursorPosition(static_cast<int>(edit->text().size()));
}

void CKeyMap::FocusField(KeyField field) {
    QLineEdit* edit = Field(field);
    if (edit->hasFocus()) {
        return;
    }
    // Marks the next focus-in as the model's own, so eventFilter does not report it back.
    focusRequested_ = true;
    edit->setFocus(Qt::OtherFocusReason);
    if (!edit->hasFocus()) {
        // The window is not active yet: the focus arrives when it is, and is then the window's.
        focusRequested_ = false;
    }
}

void CKeyMap::SetMacroItems(const std::vector<std::u16string>& items) {
    // Blocked so clearing and filling emit no currentRowChanged to the model.
    const QSignalBlocker quiet(macroList_);
    macroList_->clear();
    for (const auto& item : items) {
        macroList_->addItem(ToQString(item));
    }
}

void CKeyMap::SelectMacroItem(std::optional<std::size_t> item) {
    const QSignalBlocker quiet(macroList_);
    // No item gives -1, which clears the selection, again without telling the model.
    macroList_->setCurrentRow(item ? static_cast<int>(*item) : -1);
}

void CKeyMap::FocusMacroList() {
    macroList_->setFocus(Qt::OtherFocusReason);
}

void CKeyMap::TreeChanged() {
    tree_->Refresh();
}

bool CKeyMap::StartKeyCapture(int mode) {
    // Installed at once to learn whether the hook works here; UpdateCapture keeps it only while
    // a key field has the focus.
    capturing_ = installhook(this, mode);
    // Wanted only when installing worked, so a false return means the hook is not available;
    // UpdateCapture removes it at once if no key field has the focus.
    captureWanted_ = capturing_;
    UpdateCapture();
    return captureWanted_;
}

void CKeyMap::StopKeyCapture() {
    captureWanted_ = false;
    UpdateCapture();
}

void CKeyMap::UpdateCapture() {
    const QWidget* focus = QApplication::focusWidget();
    // Wanted, not suspended by a chooser, and the focus in one of the two key fields.
    const bool want = captureWanted_ && !captureSuspended_ && focus != nullptr &&
                      (focus == singleField_ || focus == combineField_);
    if (want && !capturing_) {
        // Installed again with KeyAssignmentCaptureMode whenever a key field gets the focus back.
        capturing_ = installhook(this, KeyAssignmentCaptureMode);
    } else if (!want && capturing_) {
        removehook();
        capturing_ = false;
    }
}

QWidget* CKeyMap::ControlOf(std::optional<int> area) const {
    // Model area ids map to the real controls; any other id or none gives null, a drawn area.
    if (area == SingleFieldId) {
        return singleField_;
    }
    if (area == CombineFieldId) {
        return combineField_;
    }
    if (area == MacroListId) {
        return macroList_;
    }
    if (area == FunctionTreeId) {
        return tree_;
    }
    return nullptr;
}

void CKeyMap::FocusChanged(QWidget* now) {
    for (const int id : {SingleFieldId, CombineFieldId, MacroListId, FunctionTreeId}) {
        // The model learns only of focus on a real control; focus elsewhere leaves its area
        // unchanged.
        if (now != nullptr && ControlOf(id) == now) {
            model_.FocusArea(id);
            update();
        }
    }
    // Each focus change decides again whether the hook is installed.
    UpdateCapture();
}

void CKeyMap::ShowFocus(bool next) {
    const auto reason = next ? Qt::TabFocusReason : Qt::BacktabFocusReason;
    QWidget* control = ControlOf(model_.FocusedArea());
    // A drawn area or a hidden control puts the focus on the dialog itself, announced for
    // accessibility.
    if (control != nullptr && control->isVisible()) {
        control->setFocus(reason);
    } else {
        setFocus(reason);
        AnnounceFocus(*this);
    }
    update();
}

bool CKeyMap::focusNextPrevChild(bool next) {
    // The model moves its focus; returning true stops Qt's own focus chain.
    model_.KeyPress(next ? NavKey::Tab : NavKey::BackTab);
    ShowFocus(next);
    return true;
}

std::optional<std::u16string> CKeyMap::ChooseFile(const FileChooserRequest& request) {
    captureSuspended_ = true;  // typing in the chooser must reach it
    // The hook is removed while the chooser runs and comes back after either outcome.
    UpdateCapture();
    QFileDialog dialog(this, QString(), QDir::homePath(), ToQString(request.filterName));
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Drops the first character, so ".txt" gives "txt".
    dialog.setDefaultSuffix(ToQString(request.defaultExtension).remove(0, 1));
    std::optional<std::u16string> chosen;
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        // The first chosen file in native separators; a cancel gives no file.
        chosen = QDir::toNativeSeparators(dialog.selectedFiles().first()).toStdU16String();
    }
    captureSuspended_ = false;
    UpdateCapture();
    return chosen;
}

std::optional<std::u16string> CKeyMap::ChooseFolder(std::u16string_view title) {
    captureSuspended_ = true;
    UpdateCapture();
    const QString folder =
        QFileDialog::getExistingDirectory(this, ToQString(title), QDir::homePath());
    captureSuspended_ = false;
    UpdateCapture();
    // An empty name means the chooser was cancelled.
    if (folder.isEmpty()) {
        return std::nullopt;
    }
    return QDir::toNativeSeparators(folder).toStdU16String();
}

void CKeyMap::StartWindowDrag() {
    StartWindowMove(*this);
}

void CKeyMap::Close(KeyAssignmentClose result) {
    // Set first so the close that accept or reject causes is let through by closeEvent.
    closing_ = true;
    StopKeyCapture();
    if (result == KeyAssignmentClose::Ok) {
        accept();
    } else {
        reject();
    }
}

bool CKeyMap::event(QEvent* event) {
    // The keyboard hook's keys arrive as this event type.
    if (event->type() == WM_HOOK_KEY) {
        const auto* key = static_cast<HookKeyEvent*>(event);
        // Only the low 8 bits of wParam are kept.
        const auto vk = static_cast<std::uint8_t>(key->wParam);
        const QWidget* focus = QApplication::focusWidget();
        // Presses in a key field go to FieldKey; releases, and keys with the focus elsewhere, go
        // to HookKey.
        if (!key->IsRelease() && focus != nullptr &&
            (focus == singleField_ || focus == combineField_)) {
            const auto modifiers = QGuiApplication::keyboardModifiers();
            const bool shift = (modifiers & Qt::ShiftModifier) != 0;
            if (model_.FieldKey(vk, (modifiers & Qt::ControlModifier) != 0, shift)) {
                // When the model accepts the key, the focus moves on, or back when Shift is held.
                ShowFocus(!shift);
            }
            return true;
        }
        model_.HookKey(vk, key->IsRelease() ? KeyMotion::Release : KeyMotion::Press);
        return true;
    }
    return QDialog::event(event);
}

bool CKeyMap::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && (watched == singleField_ || watched == combineField_)) {
        // Consumed once: the focus the model asked for is not reported as the user's.
        if (focusRequested_) {
            focusRequested_ = false;
        } else {
            model_.FieldFocused(watched == singleField_ ? KeyField::Single : KeyField::Combine);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CKeyMap::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    model_.MouseMove(at.x(), at.y(), (event->buttons() & Qt::LeftButton) != 0);
    // The model lights a browse button only when the pointer comes from one of the window's
    // buttons; coming from anywhere else lights it too.
    const auto area = model_.HitAdvanceArea(at.x(), at.y());
    // Lit only on the advance page, over a browse part of a row.
    const bool overBrowse = model_.CurrentPage() == KeyAssignmentModel::PageAdvance && area &&
                            area->part == KeyAssignmentModel::PartBrowse;
    SetHoveredBrowseButton(overBrowse ? area->row : -1);
}

void CKeyMap::leaveEvent(QEvent* event) {
    // Leaving the window unlights any browse button.
    SetHoveredBrowseButton(-1);
    QDialog::leaveEvent(event);
}

void CKeyMap::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const QPoint at = event->position().toPoint();
        // Only a left release is reported, with its position.
        model_.LeftButtonUp(at.x(), at.y());
    }
}

void CKeyMap::keyPressEvent(QKeyEvent* event) {
    // Space clicks the focused drawn area; the list and the tree keep their own keys.
    const auto key = NavKeyOf(*event);
    // Keys reach the model only while the dialog itself, or nothing, has the focus.
    if (key && (focusWidget() == nullptr || focusWidget() == this)) {
        model_.KeyPress(*key);
    }
    // Enter and Esc never close the window: only its buttons do.
    event->accept();
}

void CKeyMap::closeEvent(QCloseEvent* event) {
    // A close started by Close goes through; any other request is ignored and turned into Cancel
    // through Close.
    if (closing_) {
        event->accept();
        return;
    }
    event->ignore();
    Close(KeyAssignmentClose::Cancel);
}

}  // namespace zentrik::ui

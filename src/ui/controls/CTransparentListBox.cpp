/*
 * Holds the list's items and selection, scrolls by whole lines, turns mouse and key input into
 * selections, and runs the in-place edit. The vertical scroll bar's value is the index of the top
 * line, so each geometry helper derives from it and from itemHeight_. Selections made by the user
 * go through SelectByUser, which emits selectionChanged; SetCurrentRow never does. A double-click
 * tells the parent, opens a CEditHelper over the selected line, and EndEdit later applies
 * FinishEdit's outcome. Resizing, the wheel, the scroll bar and any scroll all end a running edit
 * first, keeping its text.
 */
#include "ui/controls/CTransparentListBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <utility>

#include "ui/controls/CEditHelper.h"
#include "ui/controls/ListMessages.h"

namespace zentrik::ui {

CTransparentListBox::CTransparentListBox(QWidget* parent, SkinImages& skins, ListMode mode)
    : QAbstractScrollArea(parent),
      skins_(skins),
      mode_(mode),
      textColour_(palette().color(QPalette::Text)),
      selectedTextColour_(palette().color(QPalette::HighlightedText)) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Every pixel of the client area is painted from the back buffer.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAttribute(Qt::WA_NoSystemBackground);
    // One scroll step is one line, because the scroll bar counts lines rather than pixels.
    verticalScrollBar()->setSingleStep(1);
    // Using the scroll bar ends an edit first, keeping its text.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] {
        setFocus(Qt::OtherFocusReason);
        EndEdit(true);
    });
    UpdateScrollRange();
}

CTransparentListBox::~CTransparentListBox() {
    // The edit field goes first, so its focus loss has no list to report to.
    delete std::exchange(editor_, nullptr);
}

void CTransparentListBox::SetMode(ListMode mode) {
    mode_ = mode;
    InvalidateBackground();
}

int CTransparentListBox::AddItem(const QString& text, std::uint32_t value) {
    return InsertItem(-1, text, value);
}

int CTransparentListBox::InsertItem(int index, const QString& text, std::uint32_t value) {
    // Only the first item measures the line height; later, taller texts are clipped to it.
    if (items_.empty()) {
        MeasureItemHeight(text);
    }
    if (index < 0 || index > Count()) {
        index = Count();
    }
    items_.insert(items_.begin() + index, Item{text, value});
    // Keeps the same item selected: with item 3 selected, inserting at 2 or at 3 moves the
    // selection to 4. A selection of -1 stays -1, because index is never negative here.
    if (current_ >= index) {
        ++current_;
    }
    UpdateScrollRange();
    viewport()->update();
    return index;
}

void CTransparentListBox::DeleteItem(int index) {
    if (index < 0 || index >= Count()) {
        return;
    }
    items_.erase(items_.begin() + index);
    // Deleting the selected item clears the selection without a signal.
    if (current_ == index) {
        current_ = -1;
    } else if (current_ > index) {
        --current_;
    }
    UpdateScrollRange();
    viewport()->update();
}

void CTransparentListBox::ResetContent() {
    items_.clear();
    current_ = -1;
    UpdateScrollRange();
    viewport()->update();
}

void CTransparentListBox::SetRows(const QStringList& texts, int selected) {
    ResetContent();
    for (const QString& text : texts) {
        AddItem(text);
    }
    // Scrolls to the top first, so that the following SetCurrentRow scrolls from there to bring
    // `selected` into view.
    SetTopIndex(0);
    SetCurrentRow(selected);
}

QString CTransparentListBox::ItemText(int index) const {
    return index >= 0 && index < Count() ? items_[static_cast<std::size_t>(index)].text : QString();
}

std::uint32_t CTransparentListBox::ItemData(int index) const {
    return index >= 0 && index < Count() ? items_[static_cast<std::size_t>(index)].data : 0;
}

void CTransparentListBox::SetItemData(int index, std::uint32_t value) {
    if (index >= 0 && index < Count()) {
        items_[static_cast<std::size_t>(index)].data = value;
    }
}

ListIcon CTransparentListBox::ItemIcon(int index) const {
    if (index < 0 || index >= Count()) {
        return ListIcon::None;
    }
    return LookOfItem(mode_, ItemText(index).toStdU16String()).icon;
}

void CTransparentListBox::SetCurrentRow(int index) {
    current_ = index >= 0 && index < Count() ? index : -1;
    if (current_ >= 0) {
        // Whole lines that fit, at least 1 for a viewport lower than a line. With height 100 and
        // lines of 25, visible is 4. Selecting row 10 from top 0 sets top to 7, making row 10 the
        // last line shown.
        const int visible = std::max(1, viewport()->height() / itemHeight_);
        if (current_ < TopIndex()) {
            SetTopIndex(current_);
        } else if (current_ >= TopIndex() + visible) {
            SetTopIndex(current_ - visible + 1);
        }
    }
    viewport()->update();
}

void CTransparentListBox::SelectByUser(int index) {
    // Reselecting the same line, as a drag within one line does, emits nothing.
    if (index == current_) {
        return;
    }
    SetCurrentRow(index);
    emit selectionChanged(current_);
}

int CTransparentListBox::TopIndex() const {
    return verticalScrollBar()->value();
}

void CTransparentListBox::SetTopIndex(int index) {
    // QScrollBar clamps the value to its range, and a change of value reaches scrollContentsBy,
    // which ends any edit.
    verticalScrollBar()->setValue(index);
}

QRect CTransparentListBox::ItemRect(int index) const {
    // Lines above the top get a negative y.
    return QRect(0, (index - TopIndex()) * itemHeight_, viewport()->width(), itemHeight_);
}

int CTransparentListBox::ItemAt(QPoint point) const {
    if (point.y() < 0 || !viewport()->rect().contains(point)) {
        return -1;
    }
    // With top 5 and lines of 25, y 60 gives 5 + 2 = 7.
    const int index = TopIndex() + point.y() / itemHeight_;
    return index < Count() ? index : -1;
}

void CTransparentListBox::UpdateScrollRange() {
    const int visible = std::max(1, viewport()->height() / itemHeight_);
    verticalScrollBar()->setPageStep(visible);
    // With 10 items and 4 visible, the range is 0 to 6, so the last page is always full.
    verticalScrollBar()->setRange(0, std::max(0, Count() - visible));
}

void CTransparentListBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const int index = ItemAt(event->position().toPoint());
    if (index >= 0) {
        SelectByUser(index);
    }
}

void CTransparentListBox::mouseMoveEvent(QMouseEvent* event) {
    // Dragging with the left button held moves the selection along.
    if (event->buttons() & Qt::LeftButton) {
        const int index = ItemAt(event->position().toPoint());
        if (index >= 0) {
            SelectByUser(index);
        }
    }
}

void CTransparentListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    // The second press of a double-click selects like any press, then opens the edit.
    mousePressEvent(event);
    BeginEdit(event->position().toPoint());
}

void CTransparentListBox::BeginEdit(QPoint point) {
    const int index = current_;
    // Only one edit runs at a time.
    if (index < 0 || editor_ != nullptr) {
        return;
    }
    const std::u16string text = ItemText(index).toStdU16String();
    // A double-click below the last item leaves the old selection in place, and this point test
    // stops that old line from opening.
    if (!MayEditItem(mode_, text) || !ItemRect(index).contains(point)) {
        return;
    }
    // sendEvent runs the owner's handler before returning, and the handler may change the list, so
    // the checks below repeat.
    SendToParent(WM_LIST_EDIT_BEGIN, 0, 0);
    if (current_ != index || index >= Count()) {
        return;  // the owner changed the list meanwhile
    }
    editor_ = new CEditHelper(*this, viewport());
    editor_->setFont(GetFont());
    // The field reaches 2 pixels above and below the line.
    editor_->setGeometry(ItemRect(index).adjusted(0, -2, 0, 2));
    if (EditTakesDigitsOnly(mode_)) {
        editor_->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), editor_));
    }
    editor_->setText(QString::fromStdU16String(EditStartText(mode_, text)));
    editor_->selectAll();
    editor_->show();
    editor_->setFocus(Qt::OtherFocusReason);
    itemBeingEdited_ = index;
    // lastEditedItem_ keeps the starting index for the rename report after itemBeingEdited_ has
    // been cleared.
    lastEditedItem_ = index;
}

void CTransparentListBox::EndEdit(bool accept) {
    if (editor_ == nullptr) {
        return;
    }
    // The edit is over before anything else happens: the edit field's focus loss and any
    // request made while the owner handles the messages below find no edit.
    CEditHelper* editor = std::exchange(editor_, nullptr);
    const int index = std::exchange(itemBeingEdited_, -1);
    const QString editText = editor->text();
    // Gives the focus back to the list before the field is hidden, so it stays with the list.
    if (editor->hasFocus()) {
        setFocus(Qt::OtherFocusReason);
    }
    editor->hide();
    // Not deleted at once: the request may come from inside the field's own key handler.
    editor->deleteLater();

    // A dropped edit, or an item removed while the edit ran, changes nothing.
    if (!accept || index < 0 || index >= Count()) {
        return;
    }
    const QString oldText = ItemText(index);
    const EditOutcome outcome =
        FinishEdit(mode_, oldText.toStdU16String(), editText.toStdU16String());
    if (outcome.delay) {
        // The delay report goes out first. The owner may change the list while handling it, which
        // is why index is checked again below.
        SendToParent(WM_LIST_ITEM_EDITED, index, *outcome.delay);
    }
    if (outcome.replaceItem && index < Count()) {
        // The item is added anew: the owner's value is dropped, as for a new item.
        DeleteItem(index);
        // Inserted at the old position, so the replacement keeps its place in the list.
        const int newIndex = InsertItem(index, QString::fromStdU16String(outcome.text), 0);
        SetCurrentRow(newIndex);
        if (outcome.reportRename) {
            SendToParent(WM_LIST_ITEM_EDITED, lastEditedItem_, newIndex);
        }
    }
}

bool CTransparentListBox::event(QEvent* event) {
    if (event->type() == ListEndEditRequest) {
        // The field's Enter and focus loss send wParam 1, and Esc sends 0.
        EndEdit(static_cast<ListMessageEvent*>(event)->wParam != 0);
        return true;
    }
    return QAbstractScrollArea::event(event);
}

void CTransparentListBox::wheelEvent(QWheelEvent* event) {
    EndEdit(true);
    QAbstractScrollArea::wheelEvent(event);
    // Accepted, so the wheel does not scroll the parent as well.
    event->accept();
}

void CTransparentListBox::keyPressEvent(QKeyEvent* event) {
    if (items_.empty()) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const int last = Count() - 1;
    const int page = std::max(1, verticalScrollBar()->pageStep());
    // Without a selection, navigation starts from the top line, and Up or Down select that line
    // itself.
    const int from = current_ < 0 ? TopIndex() : current_;
    int to = -1;
    switch (event->key()) {
        case Qt::Key_Up:
            to = current_ < 0 ? from : from - 1;
            break;
        case Qt::Key_Down:
            to = current_ < 0 ? from : from + 1;
            break;
        case Qt::Key_PageUp:
            // Paging moves page - 1 lines so that the old line stays in view: with a page of 4,
            // PageDown from 10 goes to 13.
            to = from - (page - 1);
            break;
        case Qt::Key_PageDown:
            to = from + (page - 1);
            break;
        case Qt::Key_Home:
            to = 0;
            break;
        case Qt::Key_End:
            to = last;
            break;
        default:
            QAbstractScrollArea::keyPressEvent(event);
            return;
    }
    // Up on row 0 gives -1, which is clamped to 0; SelectByUser then emits nothing, because the
    // selection did not change.
    SelectByUser(std::clamp(to, 0, last));
    event->accept();
}

void CTransparentListBox::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The field's geometry would no longer match its line after a resize.
    EndEdit(true);
    UpdateScrollRange();
    // The background is captured again at the new size.
    InvalidateBackground();
}

void CTransparentListBox::moveEvent(QMoveEvent* event) {
    QAbstractScrollArea::moveEvent(event);
    // A move changes which part of the parent's picture lies under the list.
    InvalidateBackground();
}

void CTransparentListBox::scrollContentsBy(int /*dx*/, int /*dy*/) {
    // Every scroll ends an edit first; the wheel and the scroll bar have done so already.
    EndEdit(true);
    // The whole viewport is repainted rather than shifted, because the background stays fixed
    // while the lines move.
    viewport()->update();
}

void CTransparentListBox::SendToParent(QEvent::Type type, int wParam, int lParam) {
    if (QWidget* parent = parentWidget()) {
        ListMessageEvent message(type, wParam, lParam);
        // Delivered synchronously, so the stack-allocated event outlives its handling. Without a
        // parent widget, nothing is sent.
        QCoreApplication::sendEvent(parent, &message);
    }
}

}  // namespace zentrik::ui

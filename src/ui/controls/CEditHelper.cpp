/*
 * Line edit for editing text in place inside a list, which ends the edit by sending
 * ListEndEditRequest to that list. Enter commits and Escape cancels, acting on release while their
 * presses are swallowed; losing focus commits unless a popup took it.
 */
#include "ui/controls/CEditHelper.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>

#include "ui/controls/ListMessages.h"

namespace zentrik::ui {

namespace {

bool IsEnter(const QKeyEvent& event) {
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

}  // namespace

CEditHelper::CEditHelper(QObject& list, QWidget* parent) : QLineEdit(parent), list_(list) {}

// Accepting the press keeps QLineEdit's own handling and the parent widgets away from Enter and
// Escape.
void CEditHelper::keyPressEvent(QKeyEvent* event) {
    if (IsEnter(*event) || event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CEditHelper::keyReleaseEvent(QKeyEvent* event) {
    // Auto-repeated releases are skipped so a held key ends the edit once.
    if (!event->isAutoRepeat()) {
        if (IsEnter(*event)) {
            RequestEnd(true);
        } else if (event->key() == Qt::Key_Escape) {
            RequestEnd(false);
        }
    }
    QLineEdit::keyReleaseEvent(event);
}

void CEditHelper::focusOutEvent(QFocusEvent* event) {
    // The field's own context menu takes the focus only for a moment.
    if (event->reason() != Qt::PopupFocusReason) {
        RequestEnd(true);
    }
    QLineEdit::focusOutEvent(event);
}

void CEditHelper::RequestEnd(bool keep) {
    // The first parameter is 1 to keep the text and 0 to throw it away.
    ListMessageEvent request(ListEndEditRequest, keep ? 1 : 0, 0);
    // sendEvent delivers at once, so the list handles the request before this returns.
    QCoreApplication::sendEvent(&list_, &request);
}

}  // namespace zentrik::ui

#pragma once
// The edit field a list opens over an item. Releasing Enter asks the list to end the edit and
// keep the text, releasing Esc to drop it, and losing the focus to keep it. The list decides
// what that means; a request when no edit runs does nothing.

#include <QLineEdit>

namespace zentrik::ui {

class CEditHelper final : public QLineEdit {
    Q_OBJECT

  public:
    // `list` receives the end-edit requests; the field itself is a child of `parent`.
    CEditHelper(QObject& list, QWidget* parent);

  protected:
    // Enter and Esc stop here, so they never reach the window (Esc would close a dialog).
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void RequestEnd(bool keep);

    QObject& list_;
};

}  // namespace zentrik::ui

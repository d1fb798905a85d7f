#pragma once
// The skinned list of the profile manager, the key assignment window and the macro manager: a
// single-selection list that paints its items over a background picture in a chosen font with a
// drop shadow, puts arrow and clock icons on the lines of a macro event list, and edits an item
// in place on a double-click. The rules (icons, what may be edited, what an edit gives) are in
// controls/ListEditRules.h; the owner hears of edits through WM_LIST_EDIT_BEGIN and
// WM_LIST_ITEM_EDITED (ui/controls/ListMessages.h), sent to the list's parent widget.

#include <QAbstractScrollArea>
#include <QColor>
#include <QEvent>
#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

#include "controls/ListEditRules.h"
#include "ui/controls/SkinImages.h"

namespace zentrik::ui {

class CEditHelper;

class CTransparentListBox final : public QAbstractScrollArea {
    Q_OBJECT

  public:
    // The list and the edit field draw the numbered bitmaps through `skins`, which must outlive
    // the list.
    CTransparentListBox(QWidget* parent, SkinImages& skins, ListMode mode = ListMode::Plain);
    ~CTransparentListBox() override;

    // Event list, file names, over the parent's picture (see ListMode). The background is taken
    // again at the next paint.
    void SetMode(ListMode mode);
    ListMode Mode() const { return mode_; }

    // Bold `face` of pixel height `fontHeight`; the text colour of unselected and of selected
    // items; the shadow drawn `shadowOffset` pixels right of and below the text. With items, the
    // line height becomes the height of the first item's text in the new font.
    void SetAppearance(int fontHeight, const QString& face, QColor textColour,
                       QColor selectedTextColour, bool shadowOn, int shadowOffset,
                       QColor shadowColour);
    // The font set by SetAppearance, else the widget's own.
    QFont GetFont() const;
    int ItemHeight() const { return itemHeight_; }

    // Items carry a text and a 32-bit value of the owner's. Adding to an empty list sets the
    // line height from the text. InsertItem at -1 or past the end appends. Both return the
    // item's index. Inserting or deleting before the selected item keeps that item selected.
    int AddItem(const QString& text, std::uint32_t value = 0);
    int InsertItem(int index, const QString& text, std::uint32_t value = 0);
    void DeleteItem(int index);
    void ResetContent();
    // All items anew from `texts` (values 0), scrolled to the top, `selected` selected (-1:
    // none) without a selectionChanged. In the event list each line's icon follows from its text.
    void SetRows(const QStringList& texts, int selected = -1);
    int Count() const { return static_cast<int>(items_.size()); }
    // Empty text, value 0 and no icon for an index that is not an item.
    QString ItemText(int index) const;
    std::uint32_t ItemData(int index) const;
    void SetItemData(int index, std::uint32_t value);
    // The icon the item's line shows (event list only).
    ListIcon ItemIcon(int index) const;

    // The selected item, -1 for none. SetCurrentRow (-1 clears) scrolls the item into view and
    // does not emit selectionChanged.
    int CurrentRow() const { return current_; }
    void SetCurrentRow(int index);
    int TopIndex() const;
    void SetTopIndex(int index);
    // An item's rectangle in the list's client area (the viewport), whether visible or not;
    // the item at a client point, -1 for none.
    QRect ItemRect(int index) const;
    int ItemAt(QPoint point) const;

    // The edit in progress: the edit field (null when none) and its item (-1 when none).
    CEditHelper* Editor() const { return editor_; }
    int ItemBeingEdited() const { return itemBeingEdited_; }
    // Ends the edit: with `accept`, the edited text goes into the item as the list's mode says
    // and the owner is told; the edit field closes in any case. Does nothing without an edit.
    void EndEdit(bool accept);

    // The client area as the next paint shows it.
    QImage Render();

  signals:
    // The user selected another item with the mouse or the keyboard (-1: none).
    void selectionChanged(int row);

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    struct Item {
        QString text;
        std::uint32_t data = 0;
    };

    void BeginEdit(QPoint point);
    void SelectByUser(int index);
    void MeasureItemHeight(const QString& text);
    void UpdateScrollRange();
    void InvalidateBackground();
    void CaptureBackground();
    void PaintItem(QPainter& painter, int index, const QRect& rect, bool selected);
    void SendToParent(QEvent::Type type, int wParam, int lParam);

    SkinImages& skins_;
    ListMode mode_;
    std::vector<Item> items_;
    int current_ = -1;

    CEditHelper* editor_ = nullptr;
    int itemBeingEdited_ = -1;
    int lastEditedItem_ = 0;

    int itemHeight_ = 25;
    QColor textColour_;
    QColor selectedTextColour_;
    QColor shadowColour_{0, 0, 0};
    std::optional<QFont> font_;
    int shadowOffset_ = 3;
    bool shadowOn_ = false;

    QImage background_;
    bool backgroundReady_ = false;
};

}  // namespace zentrik::ui

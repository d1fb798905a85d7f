#pragma once
// The owner-drawn tree of the key assignment window: white texts on a dark background, the
// expand and collapse pictures beside group items, and a full-width selection bar shown only
// while the tree has the focus. It shows a FunctionTree that its owner keeps; a click selects,
// a double-click or a click on the picture opens or closes a group.

#include <QAbstractScrollArea>
#include <functional>

#include "controls/TreeExtents.h"
#include "keymap/FunctionTree.h"
#include "ui/controls/SkinImages.h"

namespace zentrik::ui {

class VividTree final : public QAbstractScrollArea {
    Q_OBJECT

  public:
    VividTree(QWidget* parent, SkinImages& skins, FunctionTree& tree);

    // The tree's items or selection changed: lay out and show them again.
    void Refresh();
    void SetBackground(TreeBackground mode) { background_ = mode; }
    int ItemHeight() const { return itemHeight_; }
    // The visible row at a viewport point, -1 for none.
    int RowAt(QPoint point) const;
    QImage Render();

    // Called after the user changed the selection or a group's state.
    std::function<void()> onUserChange;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void PaintContent(QPainter& painter);
    void Toggle(std::size_t item);
    void UpdateScrollRange();

    SkinImages& skins_;
    FunctionTree& tree_;
    std::vector<TreeRow> rows_;
    TreeBackground background_ = TreeBackground::Solid;
    int itemHeight_ = 18;
    static constexpr int Indent = 16;
};

}  // namespace zentrik::ui

#pragma once
// The owner-drawn tree of the key assignment window: white texts over a background, the expand
// and collapse pictures beside group items, and a full-width selection bar shown only while the
// tree has the focus. It shows a FunctionTree that its owner keeps and changes: a click asks to
// select an item, a double-click or a click on the picture to open or close a group, and the tree
// is shown again once the owner has done it.
//
// The background is bitmap 131, tiled or stretched over the scrolled content; a gradient from
// the content's top-left to its bottom-right corner (also in bitmap mode when the bitmap is
// missing); or solid RGB (30, 30, 30) over the client area. Tiles, stretched bitmap and
// gradient scroll with the items.

#include <QAbstractScrollArea>
#include <functional>

#include "controls/TreeExtents.h"
#include "keymap/FunctionTree.h"
#include "ui/controls/SkinImages.h"

namespace zentrik::ui {

class VividTree final : public QAbstractScrollArea {
    Q_OBJECT

  public:
    VividTree(QWidget* parent, SkinImages& skins, const FunctionTree& tree);

    // The tree's items or selection changed: lay out and show them again.
    void Refresh();
    // The owner sets these before the tree is first shown; they take effect at the next paint.
    void SetBackground(TreeBackground mode) { background_ = mode; }
    // The gradient's colours, at the content's top-left and bottom-right corners; horizontal:
    // the colour changes from left to right, else from top to bottom.
    void SetGradient(Rgb from, Rgb to, bool horizontal);
    // Bitmap mode: repeat the bitmap at its size (true) or stretch it over the content.
    void SetTileBackground(bool tile) { tileBackground_ = tile; }
    int ItemHeight() const { return itemHeight_; }
    // The visible row at a viewport point, -1 for none.
    int RowAt(QPoint point) const;
    // The client area as the next paint draws it, at the viewport's pixel ratio or at
    // `pixelRatio`.
    QImage Render() { return Render(viewport()->devicePixelRatioF()); }
    QImage Render(qreal pixelRatio);

    // The user chose an item, or opened or closed a group: the owner changes the tree.
    std::function<void(std::size_t item)> onSelect;
    std::function<void(std::size_t item, bool expanded)> onExpand;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void PaintContent(QPainter& painter, qreal pixelRatio);
    void PaintBackground(QPainter& painter, const TreePaintExtent& extent, qreal pixelRatio);
    void Select(std::size_t item);
    void Expand(std::size_t item, bool expanded);
    void Toggle(std::size_t item);
    void UpdateScrollRange();

    SkinImages& skins_;
    const FunctionTree& tree_;
    std::vector<TreeRow> rows_;
    TreeBackground background_ = TreeBackground::Gradient;
    Rgb gradientFrom_ = TreeGradientFrom;
    Rgb gradientTo_ = TreeGradientTo;
    bool gradientHorizontal_ = true;
    bool tileBackground_ = false;
    int itemHeight_ = 18;
    static constexpr int Indent = 16;
};

}  // namespace zentrik::ui

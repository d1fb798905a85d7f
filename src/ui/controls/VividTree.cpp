/*
 * Owner-drawn tree control: Refresh copies the visible rows from the FunctionTree, fixes the
 * scroll range and scrolls the selected row into view, and paintEvent renders the whole viewport
 * into an image (background, selection bar, row picture, text) before copying it in one go. Input
 * never changes the tree itself: clicks and keys call onSelect or onExpand, and Refresh then reads
 * the rows the owner has changed. Rows have a fixed height, and the scroll bar's value counts
 * rows, not pixels.
 */
#include "ui/controls/VividTree.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "ui/controls/CellFont.h"
#include "ui/controls/SkinnedWindow.h"

namespace zentrik::ui {

namespace {

// Takes the owned string, an exact match for row.text, so it is chosen over the u16string_view
// overload from SkinnedWindow.h.
QString ToQString(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

}  // namespace

VividTree::VividTree(QWidget* parent, SkinImages& skins, const FunctionTree& tree)
    : QAbstractScrollArea(parent), skins_(skins), tree_(tree) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    const QFont font = CellFont(QStringLiteral("Arial"), 13, QFont::Normal);
    setFont(font);
    // Four pixels of padding over the font's height; RowAt, scrolling and painting all divide or
    // multiply by this, so a font 16 pixels high gives rows of 20.
    itemHeight_ = QFontMetrics(font).height() + 4;
    // The viewport may have no height yet; the clamp to one visible row keeps this safe, and
    // resizeEvent sets the range again.
    Refresh();
}

void VividTree::Refresh() {
    rows_ = tree_.VisibleRows();
    UpdateScrollRange();
    // Keep the selected row in view.
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].selected) {
            const int row = static_cast<int>(i);
            const int first = verticalScrollBar()->value();
            // At least one row, so a viewport shorter than a row still scrolls by whole rows.
            const int visible = std::max(1, viewport()->height() / itemHeight_);
            if (row < first) {
                verticalScrollBar()->setValue(row);
            } else if (row >= first + visible) {
                verticalScrollBar()->setValue(row - visible + 1);
            }
        }
    }
    viewport()->update();
}

void VividTree::UpdateScrollRange() {
    const int visible = std::max(1, viewport()->height() / itemHeight_);
    // The last value shows a full last page: 30 rows with 8 visible give 0 to 22; fewer rows than
    // fit give 0 to 0.
    verticalScrollBar()->setRange(0, std::max(0, static_cast<int>(rows_.size()) - visible));
    verticalScrollBar()->setPageStep(visible);
}

int VividTree::RowAt(QPoint point) const {
    // With rows 20 pixels high and the bar at 3, y = 45 gives 2 + 3 = row 5; a point below the
    // last row gives -1.
    const int row = point.y() / itemHeight_ + verticalScrollBar()->value();
    return row >= 0 && row < static_cast<int>(rows_.size()) ? row : -1;
}

void VividTree::SetGradient(Rgb from, Rgb to, bool horizontal) {
    gradientFrom_ = from;
    gradientTo_ = to;
    gradientHorizontal_ = horizontal;
}

QImage VividTree::Render(qreal pixelRatio) {
    // Sized in device pixels and marked with the ratio, so the painter works in window pixels; the
    // black fill shows wherever the background does not reach.
    QImage image(viewport()->size() * pixelRatio, QImage::Format_RGB32);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::black);
    QPainter painter(&image);
    PaintContent(painter, pixelRatio);
    return image;
}

void VividTree::PaintBackground(QPainter& painter, const TreePaintExtent& extent,
                                qreal pixelRatio) {
    const QRect content(extent.originX, extent.originY, extent.width, extent.height);
    // A local copy, so a missing bitmap falls back to the gradient for this paint only and
    // background_ stays as set.
    TreeBackground mode = background_;
    if (mode == TreeBackground::Bitmap) {
        const QImage bitmap = skins_.Bitmap(TreeBackgroundBitmap, pixelRatio);
        // The size in window pixels, so a twice as large twin tiles at the same spacing as the
        // single picture.
        const QSize size = bitmap.deviceIndependentSize().toSize();
        if (bitmap.isNull() || size.isEmpty()) {
            mode = TreeBackground::Gradient;
        } else if (tileBackground_) {
            for (const Point& origin : TreeTileOrigins(extent, size.width(), size.height())) {
                painter.drawImage(QRect(QPoint(origin.x, origin.y), size), bitmap);
            }
        } else {
            // Not tiled: the bitmap is stretched over the whole content rectangle.
            painter.drawImage(content, bitmap);
        }
    }
    if (mode == TreeBackground::Gradient) {
        // Horizontal ends at the content's top-right corner, otherwise at its bottom-left, so
        // colours change along one axis only.
        const QPointF end = gradientHorizontal_
                                ? QPointF(content.x() + content.width(), content.y())
                                : QPointF(content.x(), content.y() + content.height());
        QLinearGradient gradient(QPointF(content.topLeft()), end);
        gradient.setColorAt(0, ToQColor(gradientFrom_));
        gradient.setColorAt(1, ToQColor(gradientTo_));
        painter.fillRect(content, gradient);
    } else if (mode == TreeBackground::Solid) {
        // Solid fills the viewport, not the content extent, so it does not move when scrolled.
        painter.fillRect(QRect(QPoint(0, 0), viewport()->size()), ToQColor(TreeSolidColour));
    }
}

void VividTree::paintEvent(QPaintEvent*) {
    // Drawn off-screen first, then copied in one go.
    const QImage frame = Render();
    QPainter painter(viewport());
    painter.drawImage(0, 0, frame);
}

void VividTree::PaintContent(QPainter& painter, qreal pixelRatio) {
    const QSize size = viewport()->size();
    const QScrollBar& bar = *verticalScrollBar();
    std::optional<TreeScrollBar> vertical;
    // The scroll bar is described only when there is something to scroll.
    if (bar.maximum() > bar.minimum()) {
        vertical = TreeScrollBar{bar.minimum(), bar.maximum(), bar.value()};
    }
    // The same extent drives the background and the placement of each item.
    const TreePaintExtent extent = ComputeTreePaintExtent(Rect{0, 0, size.width(), size.height()},
                                                          std::nullopt, vertical, itemHeight_);
    PaintBackground(painter, extent, pixelRatio);
    painter.setFont(font());
    const int first = bar.value();
    for (int i = first; i < static_cast<int>(rows_.size()); ++i) {
        const auto& row = rows_[static_cast<std::size_t>(i)];
        const int top = (i - first) * itemHeight_;
        // Rows are drawn until one starts below the bottom, so a partly visible last row is still
        // drawn.
        if (top > size.height()) {
            break;
        }
        // A 4 pixel margin, 16 per depth level and 11 for the picture: depth 2 gives 4 + 32 + 11 =
        // 47.
        const int textLeft = 4 + row.depth * Indent + 11;
        const Rect text{textLeft, top, size.width(), top + itemHeight_};
        const auto place = PlaceTreeItem(text, extent, 9);
        // The focus is passed in; focusInEvent and focusOutEvent repaint so the bar follows it.
        if (TreeDrawsSelection(row.selected, hasFocus(), false)) {
            const Rect& selection = place.selectionBar;
            painter.fillRect(
                QRect(selection.left, selection.top, selection.Width(), selection.Height()),
                ToQColor(TreeSelectionColour));
        }
        // A picture number of 0 means none; an unknown number gives a null bitmap, which is
        // skipped.
        if (row.picture != 0) {
            const QImage picture = skins_.Bitmap(row.picture, pixelRatio);
            if (!picture.isNull()) {
                painter.drawImage(QPoint(place.picture.x, place.picture.y), picture);
            }
        }
        painter.setPen(Qt::white);
        painter.drawText(
            QRect(place.text.left, place.text.top, place.text.Width(), place.text.Height()),
            Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, ToQString(row.text));
    }
}

void VividTree::Select(std::size_t item) {
    // Nothing changes here: the selection shows only once the owner has changed the tree and
    // Refresh runs.
    if (onSelect) {
        onSelect(item);
    }
}

void VividTree::Expand(std::size_t item, bool expanded) {
    if (onExpand) {
        onExpand(item, expanded);
    }
}

void VividTree::Toggle(std::size_t item) {
    // Items without children are left as they are.
    if (tree_.HasChildren(item)) {
        Expand(item, !tree_.IsExpanded(item));
    }
}

void VividTree::mousePressEvent(QMouseEvent* event) {
    // Any button, and a click below the rows, still takes the focus.
    setFocus(Qt::MouseFocusReason);
    const int row = RowAt(event->position().toPoint());
    if (row < 0 || event->button() != Qt::LeftButton) {
        return;
    }
    const auto& clicked = rows_[static_cast<std::size_t>(row)];
    // The same left edge as the text: at depth 1, a click at x below 31 on a group opens or closes
    // it.
    const int pictureRight = 4 + clicked.depth * Indent + 11;
    if (clicked.hasChildren && event->position().x() < pictureRight) {
        Toggle(clicked.item);
    } else {
        Select(clicked.item);
    }
    // Shown again after each left click on a row, so the owner's change appears at once.
    Refresh();
}

void VividTree::mouseDoubleClickEvent(QMouseEvent* event) {
    const int row = RowAt(event->position().toPoint());
    if (row < 0) {
        return;
    }
    // A double-click toggles wherever it lands on the row.
    Toggle(rows_[static_cast<std::size_t>(row)].item);
    Refresh();
}

void VividTree::keyPressEvent(QKeyEvent* event) {
    // The last selected row is the current one; -1 when none is.
    int current = -1;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].selected) {
            current = static_cast<int>(i);
        }
    }
    const auto select = [&](int row) {
        if (row >= 0 && row < static_cast<int>(rows_.size())) {
            Select(rows_[static_cast<std::size_t>(row)].item);
        }
    };
    switch (event->key()) {
        case Qt::Key_Up:
            // With nothing selected Up picks the first row; Up on row 0 asks for -1, which select
            // ignores.
            select(current < 0 ? 0 : current - 1);
            break;
        case Qt::Key_Down:
            // With nothing selected this gives row 0; past the last row it is ignored.
            select(current + 1);
            break;
        case Qt::Key_Plus:
        case Qt::Key_Right:
            if (current >= 0) {
                Expand(rows_[static_cast<std::size_t>(current)].item, true);
            }
            break;
        case Qt::Key_Minus:
        case Qt::Key_Left:
            if (current >= 0) {
                Expand(rows_[static_cast<std::size_t>(current)].item, false);
            }
            break;
        default:
            // Other keys, such as paging, go to the scroll area and skip Refresh.
            QAbstractScrollArea::keyPressEvent(event);
            return;
    }
    Refresh();
}

void VividTree::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // Repainted so the selection bar appears or disappears with the focus.
    viewport()->update();
}

void VividTree::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void VividTree::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The page size and the range depend on the viewport's height.
    UpdateScrollRange();
}

}  // namespace zentrik::ui

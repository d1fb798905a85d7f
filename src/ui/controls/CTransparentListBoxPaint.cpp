// The list box's look: its font and line height, the background picture behind the lines, and
// the painting of the lines with their shadows and icons into one back buffer.
#include "ui/controls/CTransparentListBox.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

#include "ui/controls/CellFont.h"

namespace zentrik::ui {

namespace {

// Bitmap 145 is the background of the lists that are not over their parent's picture; the part
// from its point (7, 22) lies behind the client area.
constexpr int ListBackgroundBitmap = 145;
constexpr QPoint ListBackgroundOrigin{7, 22};
// An icon's left edge lies this far left of the item's right edge.
constexpr int IconInset = 20;

constexpr int TextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextExpandTabs;

// `area` of `source` onto the same place of a picture of the same window-pixel size.
void CopyArea(QPainter& painter, const QImage& source, const QRectF& area, QPointF to) {
    const qreal scale = source.devicePixelRatio();
    painter.drawImage(QRectF(to, area.size()), source,
                      QRectF(area.topLeft() * scale, area.size() * scale));
}

}  // namespace

void CTransparentListBox::SetAppearance(int fontHeight, const QString& face, QColor textColour,
                                        QColor selectedTextColour, bool shadowOn, int shadowOffset,
                                        QColor shadowColour) {
    textColour_ = textColour;
    selectedTextColour_ = selectedTextColour;
    shadowOn_ = shadowOn;
    shadowOffset_ = shadowOffset;
    shadowColour_ = shadowColour;
    font_ = CellFont(face, fontHeight, QFont::Bold);
    if (!items_.empty()) {
        MeasureItemHeight(items_.front().text);
    }
    viewport()->update();
}

QFont CTransparentListBox::GetFont() const {
    return font_ ? *font_ : font();
}

void CTransparentListBox::MeasureItemHeight(const QString& text) {
    // At least one line, also for an empty text.
    const QFontMetrics metrics(GetFont());
    itemHeight_ =
        std::max(metrics.height(),
                 metrics.boundingRect(QRect(), TextFlags & ~Qt::TextSingleLine, text).height());
    UpdateScrollRange();
}

void CTransparentListBox::InvalidateBackground() {
    backgroundReady_ = false;
    viewport()->update();
}

void CTransparentListBox::CaptureBackground() {
    const QSize size = viewport()->size();
    const qreal ratio = viewport()->devicePixelRatioF();
    background_ = QImage(size * ratio, QImage::Format_RGB32);
    background_.setDevicePixelRatio(ratio);
    background_.fill(Qt::black);
    QWidget* parent = parentWidget();
    if (mode_ == ListMode::OverParent && parent != nullptr) {
        // The parent's own drawing under the client area, without its child widgets.
        const QRect area(viewport()->mapTo(parent, QPoint(0, 0)), size);
        parent->render(&background_, QPoint(0, 0), QRegion(area), QWidget::DrawWindowBackground);
    } else {
        QPainter painter(&background_);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        CopyArea(painter, skins_.Bitmap(ListBackgroundBitmap, ratio),
                 QRectF(ListBackgroundOrigin, size), QPointF(0, 0));
    }
    backgroundReady_ = true;
}

QImage CTransparentListBox::Render() {
    if (!backgroundReady_ || background_.deviceIndependentSize() != QSizeF(viewport()->size()) ||
        background_.devicePixelRatio() != viewport()->devicePixelRatioF()) {
        CaptureBackground();
    }
    QImage frame = background_.copy();
    QPainter painter(&frame);
    const int bottom = frame.height();
    for (int index = TopIndex(); index < Count(); ++index) {
        const QRect rect = ItemRect(index);
        if (rect.top() >= bottom) {
            break;
        }
        PaintItem(painter, index, rect, index == current_);
    }
    painter.end();
    return frame;
}

void CTransparentListBox::PaintItem(QPainter& painter, int index, const QRect& rect,
                                    bool selected) {
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    CopyArea(painter, background_, rect, rect.topLeft());
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);

    const ListItemLook look = LookOfItem(mode_, ItemText(index).toStdU16String());
    const QString text = QString::fromStdU16String(look.text);
    painter.setFont(GetFont());
    if (shadowOn_) {
        painter.setPen(isEnabled() ? shadowColour_ : QColor(Qt::white));
        painter.drawText(rect.translated(shadowOffset_, shadowOffset_), TextFlags, text);
    }
    QColor colour = selected ? selectedTextColour_ : textColour_;
    if (!isEnabled()) {
        colour = Qt::black;
    }
    painter.setPen(colour);
    painter.drawText(rect, TextFlags, text);

    if (const int bitmap = ListIconBitmap(look.icon)) {
        const QImage icon = skins_.Bitmap(bitmap, background_.devicePixelRatio());
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPoint(rect.x() + rect.width() - IconInset, rect.top()), icon);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
}

void CTransparentListBox::paintEvent(QPaintEvent* /*event*/) {
    const QImage frame = Render();
    QPainter painter(viewport());
    painter.drawImage(0, 0, frame);
}

}  // namespace zentrik::ui

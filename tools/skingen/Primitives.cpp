/*
 * Shared drawing helpers for the skin generator. Render builds a canvas of an image's size times
 * the scale, fills it with the backdrop and lets the image's draw function paint in 1x coordinates
 * through a scaled painter, so each picture is written once for every scale. ScaledName gives the
 * file name for that scale. The other functions paint into a painter the caller owns: vertical
 * fills, rounded boxes, arrows, stroked glyphs fitted to a box, and the side panel's section
 * header and body. Several of them leave the pen or brush changed, so a caller sets its own before
 * drawing more.
 */
#include <QLinearGradient>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>

#include "Art.h"

namespace skingen {

QImage Render(const SkinImage& image, int scale) {
    // The canvas is in device pixels while draw still receives the 1x size, e.g. a 16 x 16 image
    // at scale 2 gets a 32 x 32 canvas and draw sees 16 x 16.
    QImage canvas(image.size * scale, QImage::Format_RGB32);
    canvas.fill(palette::Backdrop);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.scale(scale, scale);
    image.draw(painter, image.size);
    painter.end();
    return canvas;
}

QString ScaledName(const QString& path, int scale) {
    if (scale == 1 || !path.endsWith(".png")) {
        return path;
    }
    return path.chopped(4) + QString("@%1x.png").arg(scale);
}

QFont SkinFont(qreal pixelSize, QFont::Weight weight) {
    QFont font("Liberation Sans");
    font.setStyleHint(QFont::SansSerif);
    // Under the offscreen platform images are 96 dots per inch, where a point is 4/3 pixel;
    // unlike setPixelSize, a point size keeps fractions of a pixel.
    font.setPointSizeF(pixelSize * 0.75);
    font.setWeight(weight);
    // Scaled painters must give the same shapes as unscaled ones, only finer.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

void FillVertical(QPainter& painter, const QRectF& rect, const QColor& top, const QColor& bottom) {
    // The gradient runs from the rectangle's top edge to its bottom edge, so the colour changes
    // only with height, whatever the width.
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.fillRect(rect, gradient);
}

void Surface(QPainter& painter, QSize size, const QColor& top, const QColor& bottom) {
    FillVertical(painter, QRectF(0, 0, size.width(), size.height()), top, bottom);
}

void RoundedBox(QPainter& painter, const QRectF& rect, qreal radius, const QColor& fill,
                const QColor& edge) {
    // Half-pixel inset keeps the 1-pixel edge crisp.
    const QRectF box = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    // The edge pen is left set on the painter when this returns.
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    painter.fillPath(path, fill);
    painter.setPen(QPen(edge, 1));
    painter.drawPath(path);
}

void AccentBar(QPainter& painter, const QRectF& rect) {
    FillVertical(painter, rect, palette::AccentLight, palette::Accent);
}

void Arrow(QPainter& painter, const QRectF& box, int direction, const QColor& colour) {
    const QPointF c = box.center();
    // Direction 0 points up, 1 down, 2 left and any other value right; h is 0.36 of the shorter
    // side, e.g. a 35 x 15 box gives h 5.4, so an up arrow runs from 5.4 above the centre to 3.78
    // below it and 6.48 to either side.
    const qreal h = std::min(box.width(), box.height()) * 0.36;
    QPolygonF triangle;
    switch (direction) {
        case 0:
            triangle << QPointF(c.x(), c.y() - h) << QPointF(c.x() + h * 1.2, c.y() + h * 0.7)
                     << QPointF(c.x() - h * 1.2, c.y() + h * 0.7);
            break;
        case 1:
            triangle << QPointF(c.x(), c.y() + h) << QPointF(c.x() + h * 1.2, c.y() - h * 0.7)
                     << QPointF(c.x() - h * 1.2, c.y() - h * 0.7);
            break;
        case 2:
            triangle << QPointF(c.x() - h, c.y()) << QPointF(c.x() + h * 0.7, c.y() - h * 1.2)
                     << QPointF(c.x() + h * 0.7, c.y() + h * 1.2);
            break;
        default:
            triangle << QPointF(c.x() + h, c.y()) << QPointF(c.x() - h * 0.7, c.y() - h * 1.2)
                     << QPointF(c.x() - h * 0.7, c.y() + h * 1.2);
            break;
    }
    // The triangle is filled without an outline; the pen stays NoPen afterwards.
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPolygon(triangle);
    painter.setBrush(Qt::NoBrush);
}

namespace {

QPen Stroke(const QColor& colour, qreal width) {
    // Round caps and joins keep the ends and corners of ticks, crosses and bars rounded at any
    // stroke width.
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

}  // namespace

void Tick(QPainter& painter, const QRectF& box, const QColor& colour, qreal width) {
    painter.setPen(Stroke(colour, width));
    // The tick's points are fractions of the box, so the same shape fits any box size.
    const QPointF points[] = {{box.left() + box.width() * 0.18, box.top() + box.height() * 0.52},
                              {box.left() + box.width() * 0.42, box.top() + box.height() * 0.76},
                              {box.left() + box.width() * 0.84, box.top() + box.height() * 0.26}};
    painter.drawPolyline(points, 3);
}

void Cross(QPainter& painter, const QRectF& box, const QColor& colour, qreal width) {
    painter.setPen(Stroke(colour, width));
    // With round caps each stroke reaches half its width past the box corners.
    painter.drawLine(box.topLeft(), box.bottomRight());
    painter.drawLine(box.topRight(), box.bottomLeft());
}

void Plus(QPainter& painter, const QRectF& box, const QColor& colour, qreal width) {
    painter.setPen(Stroke(colour, width));
    const QPointF c = box.center();
    painter.drawLine(QPointF(box.left(), c.y()), QPointF(box.right(), c.y()));
    painter.drawLine(QPointF(c.x(), box.top()), QPointF(c.x(), box.bottom()));
}

void Minus(QPainter& painter, const QRectF& box, const QColor& colour, qreal width) {
    painter.setPen(Stroke(colour, width));
    const QPointF c = box.center();
    painter.drawLine(QPointF(box.left(), c.y()), QPointF(box.right(), c.y()));
}

void SectionHeader(QPainter& painter, QSize size, Fold fold) {
    const QRectF all(0, 0, size.width(), size.height());
    // The header's lower edge line is drawn before the top highlight, and the left stripe goes
    // over both.
    FillVertical(painter, all, palette::Raised, palette::Panel);
    painter.fillRect(QRectF(0, size.height() - 1, size.width(), 1), palette::Edge);
    painter.fillRect(QRectF(0, 0, size.width(), 1), palette::EdgeLight);
    // The accent stripe at the left marks a section whose contents show.
    painter.fillRect(QRectF(0, 0, 3, size.height()),
                     fold == Fold::Closed ? palette::Edge : palette::Accent);
    // Fold::None keeps the accent stripe but draws no arrow.
    if (fold == Fold::None) {
        return;
    }
    // The arrow's box is 16 wide and ends 4 pixels from the right edge; an open section shows a
    // down arrow in the accent, a closed one a right arrow in the glyph colour.
    const QRectF box(size.width() - 20, 0, 16, size.height());
    Arrow(painter, box, fold == Fold::Open ? 1 : 3,
          fold == Fold::Open ? palette::Accent : palette::Glyph);
}

// Flat, so that a body drawn over part of another (the speed controls over the lighting section)
// joins it without a seam.
void SectionBody(QPainter& painter, QSize size) {
    painter.fillRect(QRectF(0, 0, size.width(), size.height()), palette::Panel);
    // The dark stripe lies where the header draws its 3-pixel accent stripe, so an open section
    // shows one continuous stripe down its left side.
    painter.fillRect(QRectF(0, 0, 3, size.height()), palette::AccentDark);
}

}  // namespace skingen

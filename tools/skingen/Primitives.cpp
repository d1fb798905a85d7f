#include <QLinearGradient>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>

#include "Art.h"

namespace skingen {

QImage Render(const SkinImage& image) {
    QImage canvas(image.size, QImage::Format_RGB32);
    canvas.fill(palette::Backdrop);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing, true);
    image.draw(painter, image.size);
    painter.end();
    return canvas;
}

void FillVertical(QPainter& painter, const QRectF& rect, const QColor& top, const QColor& bottom) {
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
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPolygon(triangle);
    painter.setBrush(Qt::NoBrush);
}

namespace {

QPen Stroke(const QColor& colour, qreal width) {
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

}  // namespace

void Tick(QPainter& painter, const QRectF& box, const QColor& colour, qreal width) {
    painter.setPen(Stroke(colour, width));
    const QPointF points[] = {{box.left() + box.width() * 0.18, box.top() + box.height() * 0.52},
                              {box.left() + box.width() * 0.42, box.top() + box.height() * 0.76},
                              {box.left() + box.width() * 0.84, box.top() + box.height() * 0.26}};
    painter.drawPolyline(points, 3);
}

void Cross(QPainter& painter, const QRectF& box, const QColor& colour, qreal width) {
    painter.setPen(Stroke(colour, width));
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

void SectionHeader(QPainter& painter, QSize size, bool open) {
    const QRectF all(0, 0, size.width(), size.height());
    FillVertical(painter, all, palette::Raised, palette::Panel);
    painter.fillRect(QRectF(0, size.height() - 1, size.width(), 1), palette::Edge);
    painter.fillRect(QRectF(0, 0, size.width(), 1), palette::EdgeLight);
    // The accent stripe at the left marks an open section.
    painter.fillRect(QRectF(0, 0, 3, size.height()), open ? palette::Accent : palette::Edge);
    Arrow(painter, QRectF(size.width() - 18, 0, 14, size.height()), open ? 1 : 3,
          open ? palette::Accent : palette::GlyphDim);
}

void SectionBody(QPainter& painter, QSize size) {
    const QRectF all(0, 0, size.width(), size.height());
    FillVertical(painter, all, palette::Panel, palette::Backdrop);
    painter.fillRect(QRectF(0, 0, 3, size.height()), palette::AccentDark);
    painter.fillRect(QRectF(0, size.height() - 1, size.width(), 1), palette::Edge);
}

}  // namespace skingen

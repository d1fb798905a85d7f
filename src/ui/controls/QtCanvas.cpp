#include "ui/controls/QtCanvas.h"

#include <QFontMetrics>
#include <QPen>
#include <QPolygonF>

#include <cmath>
#include <utility>

#include "ui/controls/CellFont.h"

namespace zentrik::ui {

namespace {

QColor ToQColor(Rgb colour) {
    return QColor(colour.r, colour.g, colour.b);
}

// Whether drawing `source` on a buffer of `pixelRatio` maps its pixels onto whole device pixels:
// then they are copied or repeated as they are, else blended.
bool ScalesByWholePixels(const QImage& source, qreal pixelRatio) {
    const qreal factor = pixelRatio / source.devicePixelRatio();
    return factor == std::floor(factor);
}

}  // namespace

QtCanvas::QtCanvas(SkinImages& skins, QString skinFolder, qreal pixelRatio)
    : skins_(skins), folder_(std::move(skinFolder)), pixelRatio_(pixelRatio > 0 ? pixelRatio : 1) {}

QtCanvas::~QtCanvas() {
    if (painter_.isActive()) {
        painter_.end();
    }
}

bool QtCanvas::Begin(std::string_view backgroundFile) {
    if (painter_.isActive()) {
        painter_.end();
    }
    const QImage background = skins_.Get(SkinPath(folder_, backgroundFile), pixelRatio_);
    if (background.isNull() || background.devicePixelRatio() == pixelRatio_) {
        buffer_ = background;
        return IsValid();
    }
    const QSizeF size = background.deviceIndependentSize();
    buffer_ = QImage((size * pixelRatio_).toSize(), QImage::Format_RGB32);
    buffer_.setDevicePixelRatio(pixelRatio_);
    CopyPart(background, 0, 0, qRound(size.width()), qRound(size.height()), 0, 0);
    return IsValid();
}

QImage QtCanvas::Result() {
    if (painter_.isActive()) {
        painter_.end();
    }
    return buffer_;
}

QPainter& QtCanvas::Painter() {
    if (!painter_.isActive()) {
        painter_.begin(&buffer_);
        painter_.setRenderHint(QPainter::Antialiasing, false);
    }
    return painter_;
}

void QtCanvas::CopyPart(const QImage& source, int sx, int sy, int w, int h, int x, int y) {
    if (!IsValid() || source.isNull() || w <= 0 || h <= 0) {
        return;
    }
    QPainter& painter = Painter();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform,
                          !ScalesByWholePixels(source, pixelRatio_));
    const qreal scale = source.devicePixelRatio();
    painter.drawImage(QRectF(x, y, w, h), source,
                      QRectF(sx * scale, sy * scale, w * scale, h * scale));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void QtCanvas::Image(std::string_view file, int x, int y) {
    const QImage image = skins_.Get(SkinPath(folder_, file), pixelRatio_);
    const QSize size = image.deviceIndependentSize().toSize();
    CopyPart(image, 0, 0, size.width(), size.height(), x, y);
}

void QtCanvas::ImagePart(std::string_view file, int sx, int sy, int w, int h, int x, int y) {
    CopyPart(skins_.Get(SkinPath(folder_, file), pixelRatio_), sx, sy, w, h, x, y);
}

void QtCanvas::Bitmap(int id, int sx, int sy, int w, int h, int x, int y) {
    CopyPart(skins_.Bitmap(id, pixelRatio_), sx, sy, w, h, x, y);
}

void QtCanvas::Text(std::u16string_view text, int x, int y, int height, Rgb colour) {
    if (!IsValid() || text.empty()) {
        return;
    }
    QPainter& painter = Painter();
    const QFont font = WindowTextFont(height);
    painter.setFont(font);
    painter.setPen(ToQColor(colour));
    const QString string(reinterpret_cast<const QChar*>(text.data()),
                         static_cast<qsizetype>(text.size()));
    painter.drawText(QPoint(x, y + QFontMetrics(font).ascent()), string);
}

void QtCanvas::TextWithin(std::u16string_view text, int x, int y, int height, Rgb colour,
                          int width) {
    if (!IsValid() || text.empty()) {
        return;
    }
    const QFont font = WindowTextFont(height);
    const QString string(reinterpret_cast<const QChar*>(text.data()),
                         static_cast<qsizetype>(text.size()));
    const QFontMetricsF metrics(font);
    const qreal natural = metrics.boundingRect(string).right();
    if (width <= 0 || natural <= width) {
        Text(text, x, y, height, colour);
        return;
    }
    QPainter& painter = Painter();
    painter.save();
    painter.setFont(font);
    painter.setPen(ToQColor(colour));
    painter.translate(x, y + metrics.ascent());
    painter.scale(width / natural, 1.0);
    painter.drawText(QPointF(0, 0), string);
    painter.restore();
}

void QtCanvas::Fill(int left, int top, int right, int bottom, Rgb colour) {
    if (!IsValid() || right <= left || bottom <= top) {
        return;
    }
    Painter().fillRect(QRect(left, top, right - left, bottom - top), ToQColor(colour));
}

void QtCanvas::Polyline(const std::vector<Point>& points, Rgb colour) {
    if (!IsValid() || points.empty()) {
        return;
    }
    QPainter& painter = Painter();
    // A line one window pixel wide through the pixels' centres covers exactly the pixels of its
    // points at any pixel ratio; the square cap includes the last point of every line.
    QPen pen(ToQColor(colour));
    pen.setWidthF(1);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    QPolygonF polygon;
    polygon.reserve(static_cast<qsizetype>(points.size()));
    for (const Point& point : points) {
        polygon.append(QPointF(point.x + 0.5, point.y + 0.5));
    }
    painter.drawPolyline(polygon);
}

}  // namespace zentrik::ui

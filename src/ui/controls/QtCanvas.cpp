#include "ui/controls/QtCanvas.h"

#include <QFont>
#include <QFontMetrics>
#include <QPen>
#include <QPolygon>

#include <utility>

namespace zentrik::ui {

namespace {

QColor ToQColor(Rgb colour) {
    return QColor(colour.r, colour.g, colour.b);
}

QFont TextFont(int height) {
    // Arial, or its metric twin Liberation Sans where Arial is not installed.
    static const bool substituted = [] {
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
        return true;
    }();
    (void)substituted;
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(height > 0 ? height : 1);
    font.setWeight(QFont::Light);
    font.setItalic(false);
    font.setUnderline(false);
    return font;
}

}  // namespace

QtCanvas::QtCanvas(SkinImages& skins, QString skinFolder)
    : skins_(skins), folder_(std::move(skinFolder)) {}

QtCanvas::~QtCanvas() {
    if (painter_.isActive()) {
        painter_.end();
    }
}

bool QtCanvas::Begin(std::string_view backgroundFile) {
    if (painter_.isActive()) {
        painter_.end();
    }
    buffer_ = skins_.Get(SkinPath(folder_, backgroundFile));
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
    painter.drawImage(QPoint(x, y), source, QRect(sx, sy, w, h));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void QtCanvas::Image(std::string_view file, int x, int y) {
    const QImage image = skins_.Get(SkinPath(folder_, file));
    CopyPart(image, 0, 0, image.width(), image.height(), x, y);
}

void QtCanvas::ImagePart(std::string_view file, int sx, int sy, int w, int h, int x, int y) {
    CopyPart(skins_.Get(SkinPath(folder_, file)), sx, sy, w, h, x, y);
}

void QtCanvas::Bitmap(int id, int sx, int sy, int w, int h, int x, int y) {
    CopyPart(skins_.Bitmap(id), sx, sy, w, h, x, y);
}

void QtCanvas::Text(std::u16string_view text, int x, int y, int height, Rgb colour) {
    if (!IsValid() || text.empty()) {
        return;
    }
    QPainter& painter = Painter();
    const QFont font = TextFont(height);
    painter.setFont(font);
    painter.setPen(ToQColor(colour));
    const QString string(reinterpret_cast<const QChar*>(text.data()),
                         static_cast<qsizetype>(text.size()));
    painter.drawText(QPoint(x, y + QFontMetrics(font).ascent()), string);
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
    // A cosmetic pen without antialiasing puts each point on exactly its pixel; the square cap
    // includes the last point of every line.
    QPen pen(ToQColor(colour));
    pen.setWidth(0);
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    QPolygon polygon;
    polygon.reserve(static_cast<qsizetype>(points.size()));
    for (const Point& point : points) {
        polygon.append(QPoint(point.x, point.y));
    }
    painter.drawPolyline(polygon);
}

}  // namespace zentrik::ui

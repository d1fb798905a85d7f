#include "ui/controls/QtCanvas.h"

#include <QFontMetrics>
#include <QPaintEngine>
#include <QPen>
#include <QPolygonF>

#include <array>
#include <cmath>
#include <cstring>
#include <utility>

#include "ui/controls/CellFont.h"
#include "ui/controls/ImageMemory.h"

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

// Whether QPainter copies `source` onto the buffer row by row as it is: same format, same scale.
bool PlainCopy(const QImage& source, qreal pixelRatio) {
    return source.format() == QImage::Format_RGB32 && source.devicePixelRatio() == pixelRatio;
}

// QPainter hands a drawing of many rows that is not a plain copy (a palette picture, a picture
// scaled) to helper threads, which it starts at their first use. Drawn in bands of this many
// device rows, every picture is drawn on the window thread like the rest of the frame.
constexpr int BandRows = 64;

// Whether `image` keeps a pixel in 32 bits the way Format_RGB32 does, for opaque colours.
bool HoldsRgb32(const QImage& image) {
    switch (image.format()) {
        case QImage::Format_RGB32:
        case QImage::Format_ARGB32:
        case QImage::Format_ARGB32_Premultiplied:
            return true;
        default:
            return false;
    }
}

// From this many bytes on, the memory a copy writes is made resident first.
constexpr qsizetype ResidentBytes = qsizetype{128} << 10;

// Copies `area` of a palette or RGB32 `source` into the 32-bit `target` (see HoldsRgb32) pixel
// for pixel, the area's top left corner going to `at`; `area` must lie inside `source` and its
// copy inside `target`.
void CopyPixels(const QImage& source, QRect area, QImage& target, QPoint at) {
    const auto width = static_cast<std::size_t>(area.width());
    const QPoint shift = at - area.topLeft();
    uchar* rows = target.bits();
    const auto row = [&](int y) {
        return reinterpret_cast<QRgb*>(rows + (y + shift.y()) * target.bytesPerLine()) + at.x();
    };
    if (source.format() == QImage::Format_RGB32) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            std::memcpy(row(y),
                        reinterpret_cast<const QRgb*>(source.constScanLine(y)) + area.left(),
                        width * 4);
        }
        return;
    }
    // Every byte gets a colour, so that an index past the colour table needs no check per pixel.
    const QList<QRgb> colours = source.colorTable();
    std::array<QRgb, 256> lookup{};
    for (qsizetype i = 0; i < qsizetype{256}; ++i) {
        lookup[static_cast<std::size_t>(i)] = colours.value(i, colours.value(0));
    }
    for (int y = area.top(); y <= area.bottom(); ++y) {
        QRgb* to = row(y);
        const uchar* from = source.constScanLine(y) + area.left();
        for (std::size_t x = 0; x < width; ++x) {
            to[x] = lookup[from[x]];
        }
    }
}

// `region` (in window pixels) in device pixels, `ratio` of them to a window pixel.
QRegion ToDevicePixels(const QRegion& region, int ratio) {
    QRegion scaled;
    for (const QRect& rect : region) {
        scaled += QRect(rect.topLeft() * ratio, rect.size() * ratio);
    }
    return scaled;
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
    target_ = nullptr;
    direct_ = nullptr;
    const QImage background = skins_.Compact(SkinPath(folder_, backgroundFile), pixelRatio_);
    if (background.isNull()) {
        buffer_ = QImage();
        return false;
    }
    // The picture is made once at its size and format and the background goes into it in one
    // pass.
    const QSizeF size = background.deviceIndependentSize();
    buffer_ = NewImage((size * pixelRatio_).toSize(), QImage::Format_RGB32);
    if (buffer_.isNull()) {
        return false;
    }
    buffer_.setDevicePixelRatio(pixelRatio_);
    target_ = &buffer_;
    width_ = size.width();
    AllowDirectCopies(buffer_, buffer_.rect());
    CopyPart(background, 0, 0, qRound(size.width()), qRound(size.height()), 0, 0);
    return true;
}

bool QtCanvas::BeginOn(QPaintDevice& device, const QRegion& region,
                       std::string_view backgroundFile) {
    if (painter_.isActive()) {
        painter_.end();
    }
    target_ = nullptr;
    direct_ = nullptr;
    buffer_ = QImage();
    const QImage background = skins_.Compact(SkinPath(folder_, backgroundFile), pixelRatio_);
    if (background.isNull()) {
        return false;
    }
    const QSizeF size = background.deviceIndependentSize();
    target_ = &device;
    width_ = size.width();
    // The painter has made the picture under the device its own when it began on it.
    QPainter& painter = Painter();
    QPaintEngine* engine = painter.paintEngine();
    const int ratio = qRound(pixelRatio_);
    if (engine != nullptr && engine->type() == QPaintEngine::Raster &&
        engine->paintDevice() != nullptr && engine->paintDevice()->devType() == QInternal::Image &&
        ratio == pixelRatio_ && painter.deviceTransform() == QTransform::fromScale(ratio, ratio)) {
        AllowDirectCopies(*static_cast<QImage*>(engine->paintDevice()),
                          ToDevicePixels(region, ratio));
    }
    CopyPart(background, 0, 0, qRound(size.width()), qRound(size.height()), 0, 0);
    return true;
}

void QtCanvas::AllowDirectCopies(QImage& picture, const QRegion& area) {
    direct_ = HoldsRgb32(picture) ? &picture : nullptr;
    directArea_ = direct_ != nullptr ? area & picture.rect() : QRegion();
}

bool QtCanvas::CopyDirect(const QImage& source, int sx, int sy, int w, int h, int x, int y) {
    const bool copyable =
        source.format() == QImage::Format_Indexed8 || source.format() == QImage::Format_RGB32;
    if (direct_ == nullptr || !copyable || source.devicePixelRatio() != pixelRatio_ ||
        (painter_.isActive() &&
         (painter_.hasClipping() || !painter_.worldTransform().isIdentity()))) {
        return false;
    }
    // Like QPainter, only the part of the source rectangle that lies inside the source is drawn.
    const int ratio = qRound(pixelRatio_);
    const QRect part = QRect(sx * ratio, sy * ratio, w * ratio, h * ratio) & source.rect();
    const QPoint shift = QPoint(x - sx, y - sy) * ratio;
    const QRegion area = directArea_ & part.translated(shift);
    if (area.isEmpty()) {
        return true;
    }
    const QRect bounds = area.boundingRect();
    if (qsizetype{bounds.height()} * direct_->bytesPerLine() >= ResidentBytes) {
        MakeRowsResident(*direct_, bounds.top(), bounds.bottom() + 1);
    }
    for (const QRect& rect : area) {
        CopyPixels(source, rect.translated(-shift), *direct_, rect.topLeft());
    }
    return true;
}

QImage QtCanvas::Result() {
    if (painter_.isActive()) {
        painter_.end();
    }
    return buffer_;
}

QPainter& QtCanvas::Painter() {
    if (!painter_.isActive()) {
        painter_.begin(target_);
        painter_.setRenderHint(QPainter::Antialiasing, false);
    }
    return painter_;
}

void QtCanvas::CopyPart(const QImage& source, int sx, int sy, int w, int h, int x, int y) {
    if (!IsValid() || source.isNull() || w <= 0 || h <= 0 ||
        CopyDirect(source, sx, sy, w, h, x, y)) {
        return;
    }
    QPainter& painter = Painter();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform,
                          !ScalesByWholePixels(source, pixelRatio_));
    const qreal scale = source.devicePixelRatio();
    const QRectF target(x, y, w, h);
    const QRectF part(sx * scale, sy * scale, w * scale, h * scale);
    const qreal firstRow = y * pixelRatio_;
    const qreal endRow = (y + h) * pixelRatio_;
    if (PlainCopy(source, pixelRatio_) || endRow - firstRow <= BandRows) {
        painter.drawImage(target, source, part);
    } else {
        // Each band clips the same whole drawing, so every pixel gets what one drawing would
        // give it; the bands meet on whole device rows.
        for (int row = static_cast<int>(std::floor(firstRow / BandRows)) * BandRows; row < endRow;
             row += BandRows) {
            painter.setClipRect(QRectF(0, row / pixelRatio_, width_, BandRows / pixelRatio_));
            painter.drawImage(target, source, part);
        }
        painter.setClipping(false);
    }
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void QtCanvas::Image(std::string_view file, int x, int y) {
    const QImage image = skins_.Compact(SkinPath(folder_, file), pixelRatio_);
    const QSize size = image.deviceIndependentSize().toSize();
    CopyPart(image, 0, 0, size.width(), size.height(), x, y);
}

void QtCanvas::ImagePart(std::string_view file, int sx, int sy, int w, int h, int x, int y) {
    CopyPart(skins_.Compact(SkinPath(folder_, file), pixelRatio_), sx, sy, w, h, x, y);
}

void QtCanvas::Bitmap(int id, int sx, int sy, int w, int h, int x, int y) {
    CopyPart(skins_.CompactBitmap(id, pixelRatio_), sx, sy, w, h, x, y);
}

bool QtCanvas::SkinText(std::u16string_view text, int x, int y, int height, Rgb colour, int width) {
    const SkinFont* font = skins_.Font(folder_, height, pixelRatio_);
    if (font == nullptr || !font->Covers(text) || (width > 0 && font->Advance(text) > width)) {
        return false;
    }
    qreal penOffset = 0;
    const QImage run = font->Draw(text, ToQColor(colour), &penOffset);
    if (!run.isNull()) {
        Painter().drawImage(QPointF(x + penOffset, y), run);
    }
    return true;
}

void QtCanvas::Text(std::u16string_view text, int x, int y, int height, Rgb colour) {
    if (!IsValid() || text.empty() || SkinText(text, x, y, height, colour, 0)) {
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
    if (!IsValid() || text.empty() || SkinText(text, x, y, height, colour, width)) {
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

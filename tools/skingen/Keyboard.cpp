// The keyboard picture: a dark plate with one cap per key exactly at its rectangle, so that the
// window can light a key by copying its rectangle from the lit picture. Every cap carries its
// legend, the key's label from the key layout, inside its face.
#include <QFontMetricsF>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Art.h"
#include "keyboard/KeyLayout.h"

namespace skingen {

namespace {

// A cap made of one or more rectangles (the Enter has two) filling them completely: a 1-pixel
// rim, then one face over all of them, lit from the top. No antialiasing, so every pixel of the
// rectangles belongs to the cap and none outside them does.
void Cap(QPainter& painter, const std::vector<QRect>& parts, bool lit) {
    for (const auto& part : parts) {
        painter.fillRect(part, lit ? palette::AccentLight : palette::KeyEdge);
    }
    const QRect top = parts.front().adjusted(1, 1, -1, -1);
    QRect bounds;
    for (const auto& part : parts) {
        bounds |= part.adjusted(1, 1, -1, -1);
    }
    // The lit face stays bright from top to bottom so that its dark legend reads everywhere.
    QLinearGradient shade(bounds.topLeft(), bounds.bottomLeft());
    shade.setColorAt(0, lit ? palette::Accent : palette::KeyCap);
    shade.setColorAt(1, lit ? QColor(0x00, 0xA8, 0xC2) : palette::Backdrop.lighter(160));
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // A part below the first joins it without a rim between them.
        const int join = i == 0 ? 0 : 2;
        painter.fillRect(parts[i].adjusted(1, 1 - join, -1, -1), shade);
    }
    // A highlight line along the top of the face.
    painter.fillRect(QRect(top.left() + 1, top.top(), top.width() - 2, 1),
                     lit ? QColor(0xB0, 0xF4, 0xFC) : palette::EdgeLight);
}

QRect Inclusive(int left, int top, int right, int bottom) {
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

constexpr qreal LargestLegend = 11;
constexpr qreal SmallestLegend = 7.5;
// At small sizes a slightly narrowed word reads better than a still smaller one.
constexpr qreal SqueezeBelow = 9;
constexpr qreal MostSqueeze = 0.8;
// Below this size a label of two words reads better on two lines.
constexpr qreal SmallestSingleLine = 9;

struct LegendFit {
    QStringList lines;
    qreal pixelSize;
    qreal squeeze;  // horizontal scale, below 1 only when the smallest size is still too wide
};

qreal WidestLine(const QStringList& lines, const QFont& font) {
    const QFontMetricsF metrics(font);
    qreal widest = 0;
    for (const auto& line : lines) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    return widest;
}

// The largest size at which `lines` fit `width`, not below the smallest legend size.
LegendFit FitLines(const QStringList& lines, qreal width) {
    for (qreal size = LargestLegend; size >= SmallestLegend; size -= 0.5) {
        const qreal widest = WidestLine(lines, SkinFont(size));
        if (widest <= width) {
            return {lines, size, 1};
        }
        if (size <= SqueezeBelow && widest * MostSqueeze <= width) {
            return {lines, size, width / widest};
        }
    }
    const qreal widest = WidestLine(lines, SkinFont(SmallestLegend));
    return {lines, SmallestLegend, width / widest};
}

LegendFit Fit(const QString& label, qreal width) {
    const LegendFit single = FitLines({label}, width);
    const QStringList words = label.split(' ', Qt::SkipEmptyParts);
    if (words.size() == 2 && (single.pixelSize < SmallestSingleLine || single.squeeze < 1)) {
        return FitLines(words, width);
    }
    return single;
}

// The legend centred on `centre`, its capital letters (one or two lines of them) centred
// vertically, kept inside `face`.
void Legend(QPainter& painter, const QString& label, const QRectF& face, QPointF centre, bool lit) {
    const LegendFit fit = Fit(label, face.width() - 3);
    const QFont font = SkinFont(fit.pixelSize);
    const QFontMetricsF metrics(font);
    const qreal cap = metrics.capHeight();
    const qreal gap = fit.pixelSize * 0.4;
    const auto lines = static_cast<qreal>(fit.lines.size());
    const qreal block = cap * lines + gap * (lines - 1);
    painter.save();
    painter.setClipRect(face);
    painter.setFont(font);
    painter.setPen(lit ? palette::LegendLit : palette::Legend);
    qreal baseline = centre.y() - block / 2 + cap;
    for (const auto& line : fit.lines) {
        const qreal width = metrics.horizontalAdvance(line) * fit.squeeze;
        painter.save();
        // Whole pixels keep the strokes of small legends crisp.
        painter.translate(std::round(centre.x() - width / 2), std::round(baseline));
        painter.scale(fit.squeeze, 1);
        painter.drawText(QPointF(0, 0), line);
        painter.restore();
        baseline += cap + gap;
    }
    painter.restore();
}

QString Label(const zentrik::KeyLayoutEntry& key) {
    return QString::fromUtf16(key.label.data(), static_cast<qsizetype>(key.label.size()));
}

}  // namespace

void KeyboardPicture(QPainter& painter, QSize size, bool lit) {
    painter.setRenderHint(QPainter::Antialiasing, false);
    Surface(painter, size, QColor(0x16, 0x19, 0x1E), QColor(0x0E, 0x10, 0x13));
    for (int i = 0; i < zentrik::KeyCount; ++i) {
        const auto& key = zentrik::KeyLayout[static_cast<std::size_t>(i)];
        if (!key.onPicture) {
            continue;
        }
        const auto& r = key.keyRect;
        if (i == zentrik::EnterKeyIndex) {
            // The tall Enter: an upper part 41 x 26 and a lower part 34 x 28 below its right side.
            Cap(painter, {QRect(r.left, r.top, 41, 26), QRect(r.left + 7, r.top + 26, 34, 28)},
                lit);
            // The legend sits where the two parts meet, over the lower part's middle.
            const QRectF lower(r.left + 8, r.top + 1, 32, 52);
            Legend(painter, Label(key), lower, QPointF(r.left + 24, r.top + 27), lit);
            continue;
        }
        const QRect cap = Inclusive(r.left, r.top, r.right, r.bottom);
        Cap(painter, {cap}, lit);
        const QRectF face = QRectF(cap).adjusted(1, 1, -1, -1);
        Legend(painter, Label(key), face, face.center(), lit);
    }
}

}  // namespace skingen

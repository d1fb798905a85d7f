// iconrender: draws the program's icon (packaging/zentrik.svg) at the bitmap sizes the desktops
// look for, so every size shows the same picture as the scalable one.
//   iconrender ICON.svg OUTPUT SIZE...   writes OUTPUT/<SIZE>/zentrik.png
// Only what the icon uses is read: <rect> (x, y, width, height, rx) and <polygon> (points), each
// with a solid fill, stroke and stroke-width. Anything else is refused rather than drawn wrong.
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

namespace {

using Shape = std::function<void(QPainter&)>;

// Holds the icon as drawing steps: width is the side of the square viewBox, and shapes are painted
// in document order in viewBox units, so main only has to scale by size / width.
struct Icon {
    qreal width = 0;
    std::vector<Shape> shapes;
};

// Prints the reason and returns false, so a failing reader can end with `return Fail(...)`.
bool Fail(const QString& why) {
    std::fprintf(stderr, "iconrender: %s\n", qPrintable(why));
    return false;
}

std::optional<qreal> Number(const QXmlStreamAttributes& attributes, const char* name) {
    bool ok = false;
    const qreal value = attributes.value(QLatin1String(name)).toDouble(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

// The fill and the stroke; "none" or a missing one draws nothing.
bool Paint(const QXmlStreamAttributes& attributes, QBrush& brush, QPen& pen) {
    // Both are reset first, so an element without fill or stroke paints nothing through this brush
    // or pen.
    brush = Qt::NoBrush;
    pen = Qt::NoPen;
    const auto fill = attributes.value(QLatin1String("fill")).toString();
    if (!fill.isEmpty() && fill != QLatin1String("none")) {
        const QColor colour = QColor::fromString(fill);
        if (!colour.isValid()) {
            return Fail(QStringLiteral("bad fill %1").arg(fill));
        }
        brush = colour;
    }
    const auto stroke = attributes.value(QLatin1String("stroke")).toString();
    if (!stroke.isEmpty() && stroke != QLatin1String("none")) {
        const QColor colour = QColor::fromString(stroke);
        // A stroke must come with a numeric stroke-width; a stroke colour alone is refused.
        const auto width = Number(attributes, "stroke-width");
        if (!colour.isValid() || !width) {
            return Fail(QStringLiteral("bad stroke %1").arg(stroke));
        }
        pen = QPen(colour, *width);
        // Sharp corners, as SVG joins strokes by default; QPen would otherwise bevel them.
        pen.setJoinStyle(Qt::MiterJoin);
    }
    return true;
}

bool ReadIcon(const QString& file, Icon& icon) {
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly)) {
        return Fail(QStringLiteral("cannot read %1").arg(file));
    }
    QXmlStreamReader xml(&input);
    // For <svg> the loop continues without skipping, so the next call enters its children. Each
    // shape is skipped whole at the end of its turn, and the </svg> end tag makes this return
    // false.
    while (xml.readNextStartElement()) {
        const auto name = xml.name();
        const auto attributes = xml.attributes();
        if (name == QLatin1String("svg")) {
            // The test is textual: "0 0 64 64" gives width 64, but "0.0 0 64 64" or doubled spaces
            // are refused.
            const auto box = attributes.value(QLatin1String("viewBox")).toString().split(' ');
            if (box.size() != 4 || box[0] != QLatin1String("0") || box[1] != QLatin1String("0") ||
                box[2] != box[3] || box[2].toDouble() <= 0) {
                return Fail(QStringLiteral("the icon needs a square viewBox from 0 0"));
            }
            icon.width = box[2].toDouble();
            continue;  // into its children
        }
        // Paint runs before the element's name is checked, so an unknown element with a bad fill
        // reports the fill.
        QBrush brush;
        QPen pen;
        if (!Paint(attributes, brush, pen)) {
            return false;
        }
        if (name == QLatin1String("rect")) {
            const auto x = Number(attributes, "x"), y = Number(attributes, "y");
            const auto w = Number(attributes, "width"), h = Number(attributes, "height");
            // rx is used for both radii; without it the corners are square.
            const qreal r = Number(attributes, "rx").value_or(0);
            if (!x || !y || !w || !h) {
                return Fail(QStringLiteral("a rect without its position and size"));
            }
            const QRectF rect(*x, *y, *w, *h);
            // The lambda copies brush, pen, rect and r, so each shape still draws after ReadIcon's
            // locals are gone.
            icon.shapes.push_back([=](QPainter& p) {
                p.setBrush(brush);
                p.setPen(pen);
                p.drawRoundedRect(rect, r, r);
            });
        } else if (name == QLatin1String("polygon")) {
            QPolygonF polygon;
            const auto numbers =
                attributes.value(QLatin1String("points"))
                    .toString()
                    .split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
            // "0,0 10,0 10,10" splits into six numbers and gives three points; a trailing odd
            // number is left out here and refused below.
            for (qsizetype i = 0; i + 1 < numbers.size(); i += 2) {
                polygon << QPointF(numbers[i].toDouble(), numbers[i + 1].toDouble());
            }
            if (numbers.size() % 2 != 0 || polygon.size() < 3) {
                return Fail(QStringLiteral("a polygon needs pairs of points"));
            }
            icon.shapes.push_back([=](QPainter& p) {
                p.setBrush(brush);
                p.setPen(pen);
                p.drawPolygon(polygon);
            });
        } else {
            return Fail(QStringLiteral("cannot draw <%1>").arg(name.toString()));
        }
        xml.skipCurrentElement();
    }
    // Malformed XML ends the loop early; this reports it instead of drawing a partial icon.
    if (xml.hasError()) {
        return Fail(xml.errorString());
    }
    // A file with no <svg> element or no shapes is refused.
    if (icon.width <= 0 || icon.shapes.empty()) {
        return Fail(QStringLiteral("%1 holds no icon").arg(file));
    }
    return true;
}

}  // namespace

// Exits with 2 for usage errors and bad sizes, and with 1 for files that cannot be read or
// written.
int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: iconrender ICON.svg OUTPUT SIZE...\n");
        return 2;
    }
    Icon icon;
    if (!ReadIcon(QString::fromLocal8Bit(argv[1]), icon)) {
        return 1;
    }
    for (int i = 3; i < argc; ++i) {
        // Text such as "48px" does not convert and gives 0, which is refused as a bad size.
        const int size = QByteArray(argv[i]).toInt();
        if (size <= 0) {
            Fail(QStringLiteral("bad size %1").arg(QString::fromLocal8Bit(argv[i])));
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // Starts transparent, so whatever the shapes leave uncovered, such as rounded corners,
        // stays see-through.
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            // A 48-pixel icon from a 64-unit viewBox draws at a scale of 0.75.
            painter.scale(size / icon.width, size / icon.width);
            for (const auto& shape : icon.shapes) {
                shape(painter);
            }
        }
        const QString folder =
            QStringLiteral("%1/%2").arg(QString::fromLocal8Bit(argv[2])).arg(size);
        // mkpath creates OUTPUT/SIZE and any missing parents.
        if (!QDir().mkpath(folder) || !image.save(folder + QStringLiteral("/zentrik.png"), "PNG")) {
            Fail(QStringLiteral("cannot write %1/zentrik.png").arg(folder));
            return 1;
        }
    }
    return 0;
}

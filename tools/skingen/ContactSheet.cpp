// One sheet with every image and its name, and the skin fonts' glyphs, for reviewing the skin at a
// glance.
#include <QFont>
#include <QFontMetrics>
#include <QPen>

#include <algorithm>

#include "Art.h"
#include "ui/controls/SkinFont.h"

namespace skingen {

QImage ContactSheet(int scale) {
    std::vector<SkinImage> all = SkinImages();
    for (auto bitmap : BitmapResources()) {
        bitmap.path = "bitmap " + bitmap.path;
        all.push_back(bitmap);
    }
    // Laid out at 1x, then every measure times `scale`.
    const int SheetWidth = 1600 * scale;
    const int Margin = 16 * scale;
    const int LabelHeight = 18 * scale;
    const int MaxCell = 330 * scale;
    const int Small = 40 * scale;

    // Lay the images out in rows, left to right, each scaled down to fit a cell when large.
    struct Placed {
        QImage image;
        QString label;
        QPoint at;
    };
    QFont font("Liberation Sans");
    font.setPixelSize(11 * scale);
    const QFontMetrics metrics(font);
    std::vector<Placed> placed;
    int x = Margin;
    int y = Margin;
    int rowHeight = 0;
    const auto place = [&](QImage image, const QString& label) {
        if (image.width() > MaxCell * 2 || image.height() > MaxCell) {
            image =
                image.scaled(MaxCell * 2, MaxCell, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        }
        // Small images are shown at twice their size, so that their edges can be judged.
        if (image.width() <= Small && image.height() <= Small) {
            image = image.scaled(image.size() * 2);
        }
        const int cellWidth = std::max(image.width(), metrics.horizontalAdvance(label));
        if (x + cellWidth > SheetWidth - Margin) {
            x = Margin;
            y += rowHeight + LabelHeight + Margin;
            rowHeight = 0;
        }
        placed.push_back({image, label, QPoint(x, y)});
        x += cellWidth + Margin;
        rowHeight = std::max(rowHeight, image.height());
    };
    for (const auto& entry : all) {
        const QImage image = Render(entry, scale);
        place(image, QString("%1  %2x%3")
                         .arg(ScaledName(entry.path, scale))
                         .arg(image.width())
                         .arg(image.height()));
    }
    // The skin fonts, their one long row of glyphs wrapped to the width of a cell.
    for (const bool chinese : {false, true}) {
        for (const int textHeight : WindowTextHeights()) {
            const QImage strip = WindowFont(textHeight, scale, WindowFontCharacters(chinese));
            const int width = std::min(strip.width(), MaxCell * 2);
            const int rows = (strip.width() + width - 1) / width;
            QImage wrapped(width, rows * strip.height(), QImage::Format_Grayscale8);
            wrapped.fill(0);
            for (int row = 0; row < rows; ++row) {
                for (int line = 0; line < strip.height(); ++line) {
                    const int from = row * width;
                    const int count = std::min(width, strip.width() - from);
                    std::copy_n(strip.constScanLine(line) + from, count,
                                wrapped.scanLine(row * strip.height() + line));
                }
            }
            place(wrapped.convertToFormat(QImage::Format_RGB32),
                  QString("%1/%2  %3 glyphs")
                      .arg(chinese ? "chinese" : "english")
                      .arg(zentrik::ui::SkinFont::FileName(textHeight, scale))
                      .arg(WindowFontCharacters(chinese).size()));
        }
    }
    const int height = y + rowHeight + LabelHeight + Margin;

    QImage sheet(SheetWidth, height, QImage::Format_RGB32);
    sheet.fill(QColor(0x30, 0x33, 0x38));
    QPainter painter(&sheet);
    painter.setFont(font);
    for (const auto& item : placed) {
        painter.drawImage(item.at, item.image);
        painter.setPen(QPen(QColor(0x60, 0x66, 0x70), 1));
        painter.drawRect(QRect(item.at - QPoint(1, 1), item.image.size() + QSize(1, 1)));
        painter.setPen(QColor(0xE0, 0xE4, 0xEA));
        painter.drawText(QPoint(item.at.x(), item.at.y() + item.image.height() + 13 * scale),
                         item.label);
    }
    painter.end();
    return sheet;
}

}  // namespace skingen

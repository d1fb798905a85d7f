// One sheet with every image and its name, for reviewing the skin at a glance.
#include <QFont>
#include <QFontMetrics>
#include <QPen>

#include <algorithm>

#include "Art.h"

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
    for (const auto& entry : all) {
        QImage image = Render(entry, scale);
        const QString label = QString("%1  %2x%3")
                                  .arg(ScaledName(entry.path, scale))
                                  .arg(image.width())
                                  .arg(image.height());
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

#include "ui/controls/CellFont.h"

#include <QFontMetrics>
#include <algorithm>
#include <map>
#include <tuple>

namespace zentrik::ui {

namespace {

QFont FontOfPixelSize(const QString& face, int pixelSize, QFont::Weight weight) {
    QFont font(face);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    font.setItalic(false);
    font.setUnderline(false);
    return font;
}

int CellOf(const QFont& font) {
    const QFontMetrics metrics(font);
    return metrics.ascent() + metrics.descent();
}

int PixelSizeForCell(const QString& face, int cellHeight, QFont::Weight weight) {
    // The cell grows with the pixel size, never less than one pixel per step, and is at least
    // the em; so the search starts at the cell height and steps down.
    int pixelSize = cellHeight;
    while (pixelSize > 1 && CellOf(FontOfPixelSize(face, pixelSize, weight)) > cellHeight) {
        --pixelSize;
    }
    return pixelSize;
}

}  // namespace

QFont CellFont(const QString& face, int cellHeight, QFont::Weight weight) {
    static const bool substituted = [] {
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
        return true;
    }();
    (void)substituted;
    static std::map<std::tuple<QString, int, int>, int> pixelSizes;

    cellHeight = std::max(cellHeight, 1);
    const auto key = std::make_tuple(face, cellHeight, static_cast<int>(weight));
    auto known = pixelSizes.find(key);
    if (known == pixelSizes.end()) {
        known = pixelSizes.emplace(key, PixelSizeForCell(face, cellHeight, weight)).first;
    }
    return FontOfPixelSize(face, known->second, weight);
}

QFont WindowTextFont(int cellHeight) {
    return CellFont(QStringLiteral("Arial"), cellHeight, QFont::Light);
}

}  // namespace zentrik::ui

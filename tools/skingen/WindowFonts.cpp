// The skin fonts: every glyph the main window's texts need, drawn with the window font at each
// text height the main window uses, once per language and scale. The window draws its texts from
// these; the file format is described with the reader (src/ui/controls/SkinFont.h).
#include <QFontMetricsF>
#include <QPainter>
#include <QStringList>

#include <algorithm>

#include "Art.h"
#include "config/SettingsRules.h"
#include "ui/controls/CellFont.h"
#include "ui/controls/SkinFont.h"

namespace skingen {

namespace {

// The Chinese characters of the main window's own texts; the effect names come from their table.
constexpr char16_t ChineseWindowCharacters[] =
    u"亮保光关动取向启告响器复存宏应度开式快恢慢戏报按效新方时更果模消游灯率理管置速配键闭间驱黑";

}  // namespace

const std::vector<int>& WindowTextHeights() {
    static const std::vector<int> heights{10, 13, 14, 15, 16, 18};
    return heights;
}

QString WindowFontCharacters(bool chinese) {
    QString characters;
    for (char16_t c = 0x20; c < 0x7F; ++c) {
        characters += QChar(c);
    }
    if (!chinese) {
        return characters;
    }
    const auto add = [&characters](std::u16string_view text) {
        for (const char16_t c : text) {
            if (!characters.contains(QChar(c))) {
                characters += QChar(c);
            }
        }
    };
    add(ChineseWindowCharacters);
    for (const auto& effect : zentrik::EffectTable) {
        add(effect.chinese);
    }
    return characters;
}

QImage WindowFont(int height, int scale, const QString& characters) {
    const QFont font = zentrik::ui::WindowTextFont(height);
    const QFontMetricsF metrics(font);
    const int ascent = qRound(metrics.ascent());
    const int cell = qRound(metrics.ascent() + metrics.descent());
    // Each glyph is drawn alone, white on black, in a box wide enough for any overhang; the red
    // of each pixel is the glyph's coverage there.
    const int pad = 2 * height;  // window pixels left of the pen
    const int box = 5 * height;
    struct Drawn {
        QImage pixels;
        int left = 0;
        int width = 0;
        int advance = 0;
    };
    std::vector<Drawn> glyphs;
    int stripWidth = 0;
    for (const QChar c : characters) {
        QImage image(box * scale, cell * scale, QImage::Format_RGB32);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::black);
        {
            QPainter painter(&image);
            painter.setFont(font);
            painter.setPen(Qt::white);
            painter.drawText(QPoint(pad, ascent), QString(c));
        }
        int first = image.width();
        int last = -1;
        for (int y = 0; y < image.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                if (qRed(row[x]) != 0) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
            }
        }
        Drawn drawn;
        // Advances in fractions of a device pixel, so that a text's glyphs land where Qt's own
        // layout would put them, give or take a pixel.
        drawn.advance =
            qRound(metrics.horizontalAdvance(c) * scale * zentrik::ui::SkinFont::AdvanceUnits);
        if (last >= first) {
            drawn.left = first - pad * scale;
            drawn.width = last - first + 1;
            drawn.pixels = image.copy(first, 0, drawn.width, image.height());
        }
        stripWidth += drawn.width;
        glyphs.push_back(drawn);
    }
    QImage strip(std::max(stripWidth, 1), cell * scale, QImage::Format_Grayscale8);
    strip.fill(0);
    QStringList lines{QStringLiteral("ascent %1").arg(ascent * scale)};
    int x = 0;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const Drawn& drawn = glyphs[i];
        for (int y = 0; y < drawn.pixels.height(); ++y) {
            const auto* from = reinterpret_cast<const QRgb*>(drawn.pixels.constScanLine(y));
            uchar* to = strip.scanLine(y) + x;
            for (int column = 0; column < drawn.width; ++column) {
                to[column] = static_cast<uchar>(qRed(from[column]));
            }
        }
        lines << QStringLiteral("G %1 %2 %3 %4 %5")
                     .arg(characters[static_cast<qsizetype>(i)].unicode(), 0, 16)
                     .arg(x)
                     .arg(drawn.width)
                     .arg(drawn.left)
                     .arg(drawn.advance);
        x += drawn.width;
    }
    strip.setText(QStringLiteral("Glyphs"), lines.join(u'\n'));
    return strip;
}

}  // namespace skingen

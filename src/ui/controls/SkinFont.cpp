/*
 * Reads a skin font's grey strip and its "Glyphs" text chunk into a table of glyphs keyed by
 * UTF-16 code unit, then measures and draws texts from it. Read must succeed first: Covers is
 * false for an invalid font, while Advance and Draw look glyphs up with a zero glyph as the
 * default, so a text is checked with Covers before it is drawn. Pen positions add up in 64ths of a
 * device pixel, and each glyph is placed at the whole pixel Pixel rounds its pen to.
 */
#include "ui/controls/SkinFont.h"

#include <QStringList>
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "ui/controls/SkinImages.h"

namespace zentrik::ui {

SkinFont SkinFont::Read(const QString& file, int scale) {
    SkinFont font;
    const QImage strip = DecodeCompact(file);
    // A scale below 1 is refused because Advance and Draw divide by scale_.
    if (strip.format() != QImage::Format_Grayscale8 || scale < 1) {
        return font;
    }
    bool ascentSeen = false;
    const QStringList lines = strip.text(QStringLiteral("Glyphs")).split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const QStringList fields = line.split(u' ');
        if (fields.size() == 2 && fields[0] == u"ascent") {
            bool ok = false;
            const int ascent = fields[1].toInt(&ok);
            // The ascent is only checked, not kept; a later ascent line replaces the verdict of an
            // earlier one.
            ascentSeen = ok && ascent > 0 && ascent <= strip.height();
            continue;
        }
        // Any other kind of line makes the whole font invalid rather than skipping that line.
        if (fields.size() != 6 || fields[0] != u"G") {
            return {};
        }
        bool ok[5] = {};
        const uint code = fields[1].toUInt(&ok[0], 16);
        Glyph glyph{fields[2].toInt(&ok[1]), fields[3].toInt(&ok[2]), fields[4].toInt(&ok[3]),
                    fields[5].toInt(&ok[4])};
        // Written as width > strip.width() - x so that x + width cannot overflow; this keeps every
        // column Draw reads inside the strip.
        if (!std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; }) || code > 0xFFFF ||
            glyph.x < 0 || glyph.width < 0 || glyph.width > strip.width() - glyph.x ||
            glyph.advance < 0 || std::abs(glyph.left) > strip.width() ||
            glyph.advance / AdvanceUnits > strip.width()) {
            return {};
        }
        // A code given twice keeps its last line's glyph.
        font.glyphs_.insert(static_cast<char16_t>(code), glyph);
    }
    if (!ascentSeen || font.glyphs_.isEmpty()) {
        return {};
    }
    font.strip_ = strip;
    font.scale_ = scale;
    return font;
}

bool SkinFont::Covers(std::u16string_view text) const {
    return IsValid() && std::all_of(text.begin(), text.end(),
                                    [this](char16_t c) { return glyphs_.contains(c); });
}

namespace {

// The whole device pixel nearest a pen position in advance units.
int Pixel(int pen) {
    // Rounds half up, e.g. pen 96 gives (96 + 32) / 64 = 2 and pen 95 gives 127 / 64 = 1.
    return (pen + SkinFont::AdvanceUnits / 2) / SkinFont::AdvanceUnits;
}

}  // namespace

qreal SkinFont::Advance(std::u16string_view text) const {
    int pen = 0;
    for (const char16_t c : text) {
        pen += glyphs_.value(c).advance;
    }
    // At scale 2, a pen of 200 gives Pixel 3, so 1.5 window pixels.
    return static_cast<qreal>(Pixel(pen)) / scale_;
}

QImage SkinFont::Draw(std::u16string_view text, QColor colour, qreal* penOffset) const {
    // Where the ink of the whole text starts and ends, from the pen's start, in device pixels.
    int first = INT_MAX;
    int last = INT_MIN;
    int pen = 0;
    for (const char16_t c : text) {
        const Glyph glyph = glyphs_.value(c);
        if (glyph.width > 0) {
            first = std::min(first, Pixel(pen) + glyph.left);
            last = std::max(last, Pixel(pen) + glyph.left + glyph.width);
        }
        pen += glyph.advance;
    }
    // Only glyphs of width 0, e.g. spaces, or an empty text, leave no ink and give a null image.
    if (first >= last) {
        *penOffset = 0;
        return {};
    }
    QImage run(last - first, strip_.height(), QImage::Format_ARGB32_Premultiplied);
    run.fill(Qt::transparent);
    const QRgb rgb = colour.rgb();
    pen = 0;
    for (const char16_t c : text) {
        const Glyph glyph = glyphs_.value(c);
        const int at = Pixel(pen) + glyph.left - first;
        for (int y = 0; y < strip_.height(); ++y) {
            const uchar* coverage = strip_.constScanLine(y) + glyph.x;
            auto* out = reinterpret_cast<QRgb*>(run.scanLine(y)) + at;
            for (int x = 0; x < glyph.width; ++x) {
                // Glyphs that overlap add their coverage, as one text's ink would.
                const int alpha = std::min(255, coverage[x] + qAlpha(out[x]));
                out[x] = qPremultiply(qRgba(qRed(rgb), qGreen(rgb), qBlue(rgb), alpha));
            }
        }
        pen += glyph.advance;
    }
    run.setDevicePixelRatio(scale_);
    *penOffset = static_cast<qreal>(first) / scale_;
    return run;
}

}  // namespace zentrik::ui

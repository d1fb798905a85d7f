#pragma once
// A skin font: the glyphs of the window font (WindowTextFont) at one text height and one scale,
// drawn once by skingen into "font-H.png" (and "font-H@2x.png" for screens of two device pixels
// per window pixel) in a language's skin folder. The main window draws its texts from these, so
// that its first frame needs neither the system's font configuration nor a font rasteriser.
// Glyphs stand side by side, each on whole device pixels; a text with a character the font does
// not have is left to Qt's own fonts.
//
// The file is a grey PNG, one row of glyphs as coverage (0 none, 255 full) and as tall as the
// text's character cell, with a text chunk "Glyphs" that describes them, one line each:
//   ascent A               the baseline, in device pixels from the top
//   G CODE X WIDTH LEFT ADVANCE
// CODE is the UTF-16 code unit in hexadecimal; the glyph's pixels are columns X to X + WIDTH - 1,
// to be put LEFT device pixels right of the pen (negative: left of it); the pen then moves
// ADVANCE 64ths of a device pixel, and each glyph goes to the whole pixel nearest the pen.

#include <QColor>
#include <QHash>
#include <QImage>
#include <QString>
#include <string_view>

namespace zentrik::ui {

class SkinFont {
  public:
    // The font in `file`, drawn for `scale` device pixels per window pixel; an invalid font when
    // the file is missing, is not a grey PNG, or does not describe its glyphs within its width.
    static SkinFont Read(const QString& file, int scale);
    // The name of the skin font of text height `height` at `scale`: "font-15.png",
    // "font-15@2x.png".
    static QString FileName(int height, int scale) {
        return scale == 1 ? QStringLiteral("font-%1.png").arg(height)
                          : QStringLiteral("font-%1@%2x.png").arg(height).arg(scale);
    }
    // An advance's unit: a 64th of a device pixel.
    static constexpr int AdvanceUnits = 64;

    bool IsValid() const { return !strip_.isNull(); }
    // Whether every character of `text` has a glyph.
    bool Covers(std::u16string_view text) const;
    // How far the pen moves over `text`, in window pixels.
    qreal Advance(std::u16string_view text) const;
    // `text` in `colour` on transparent, Format_ARGB32_Premultiplied, at the font's scale
    // (devicePixelRatio()), as tall as the character cell. Its left edge lies `*penOffset`
    // window pixels right of the pen (a negative number when a glyph reaches left of it).
    // `text` must be covered.
    QImage Draw(std::u16string_view text, QColor colour, qreal* penOffset) const;

  private:
    struct Glyph {
        int x = 0;
        int width = 0;
        int left = 0;
        int advance = 0;
    };

    QImage strip_;  // Format_Grayscale8
    QHash<char16_t, Glyph> glyphs_;
    int scale_ = 1;
};

}  // namespace zentrik::ui

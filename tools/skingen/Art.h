#pragma once
// The theme and the drawing vocabulary shared by every generated image: near-black surfaces with
// soft gradients, one cyan accent, 1-pixel edges, rounded controls. Words appear only where the
// windows draw none of their own: the key legends, the wordmark and the report-rate steps.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QSize>
#include <QString>

#include <functional>
#include <vector>

namespace skingen {

namespace palette {
inline const QColor Backdrop{0x0B, 0x0D, 0x10};
inline const QColor BackdropLight{0x15, 0x18, 0x1D};
inline const QColor Panel{0x14, 0x17, 0x1C};
inline const QColor Raised{0x1E, 0x22, 0x29};
inline const QColor RaisedHover{0x28, 0x2E, 0x37};
inline const QColor Edge{0x2C, 0x32, 0x3B};
inline const QColor EdgeLight{0x3E, 0x46, 0x52};
inline const QColor Glyph{0xB8, 0xC2, 0xCE};
inline const QColor GlyphDim{0x5A, 0x63, 0x6E};
inline const QColor Accent{0x00, 0xC8, 0xE6};
inline const QColor AccentLight{0x5C, 0xE4, 0xF7};
inline const QColor AccentDark{0x00, 0x6E, 0x80};
inline const QColor Danger{0xE5, 0x3E, 0x4C};
inline const QColor KeyCap{0x23, 0x27, 0x2E};
inline const QColor KeyEdge{0x39, 0x40, 0x4A};
inline const QColor Legend{0xD4, 0xDC, 0xE6};
inline const QColor LegendLit{0x00, 0x1C, 0x24};
}  // namespace palette

// One image of the skin: its path under the skin folder, its size and how it is drawn.
struct SkinImage {
    QString path;
    QSize size;
    std::function<void(QPainter&, QSize)> draw;
};

// Every image of one language's skin folder (the same set for every language).
std::vector<SkinImage> SkinImages();

// The numbered bitmaps the window program compiles in: "131" ... "155".
std::vector<SkinImage> BitmapResources();

// An opaque image of the given size times `scale`, drawn by `draw` through a painter scaled by
// `scale`, so a 2x image is drawn afresh at double resolution rather than enlarged.
QImage Render(const SkinImage& image, int scale = 1);

// The file name of an image's twin at `scale`: "Config/New.png" at 2 is "Config/New@2x.png".
QString ScaledName(const QString& path, int scale);

// The skin fonts of the main window's texts: the text heights they come in, the characters of a
// language's fonts, and one font of `height` at `scale` as a grey strip of glyphs described by its
// "Glyphs" text.
const std::vector<int>& WindowTextHeights();
QString WindowFontCharacters(bool chinese);
QImage WindowFont(int height, int scale, const QString& characters);

// The sans-serif face of every word in the skin, at a pixel size in image units.
QFont SkinFont(qreal pixelSize, QFont::Weight weight = QFont::Normal);

// Drawing vocabulary.
void FillVertical(QPainter& painter, const QRectF& rect, const QColor& top, const QColor& bottom);
void Surface(QPainter& painter, QSize size, const QColor& top, const QColor& bottom);
void RoundedBox(QPainter& painter, const QRectF& rect, qreal radius, const QColor& fill,
                const QColor& edge);
void AccentBar(QPainter& painter, const QRectF& rect);
void Arrow(QPainter& painter, const QRectF& box, int direction, const QColor& colour);
void Tick(QPainter& painter, const QRectF& box, const QColor& colour, qreal width);
void Cross(QPainter& painter, const QRectF& box, const QColor& colour, qreal width);
void Plus(QPainter& painter, const QRectF& box, const QColor& colour, qreal width);
void Minus(QPainter& painter, const QRectF& box, const QColor& colour, qreal width);
// What a section header's arrow says: nothing (a section that never folds), folded (pointing
// right) or unfolded (pointing down).
enum class Fold { None, Closed, Open };
void SectionHeader(QPainter& painter, QSize size, Fold fold);
void SectionBody(QPainter& painter, QSize size);

// The keyboard picture: every key cap at its rectangle with its legend from the key layout;
// `lit` draws every cap in the accent.
void KeyboardPicture(QPainter& painter, QSize size, bool lit);

// One PNG showing every image with its name under it, each drawn at `scale`.
QImage ContactSheet(int scale = 1);

}  // namespace skingen

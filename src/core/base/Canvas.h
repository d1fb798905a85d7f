#pragma once
// What the windows draw on. The views implement it with QPainter over a back buffer built from
// the window's background image; tests record the calls.

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/Geometry.h"

namespace zentrik {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

inline constexpr Rgb White{0xFF, 0xFF, 0xFF};

class Canvas {
  public:
    virtual ~Canvas() = default;
    // A skin image of the window's skin folder, copied opaque at its natural size. A missing or
    // unreadable file draws nothing.
    virtual void Image(std::string_view file, int x, int y) = 0;
    // Part of a skin image: source (sx, sy), size w x h, to (x, y).
    virtual void ImagePart(std::string_view file, int sx, int sy, int w, int h, int x, int y) = 0;
    // Part of one of the program's numbered bitmaps (the slider tracks and the list pictures).
    virtual void Bitmap(int id, int sx, int sy, int w, int h, int x, int y) = 0;
    // Text in Arial of the given pixel height, weight 300, top-left at (x, y), no background.
    virtual void Text(std::u16string_view text, int x, int y, int height, Rgb colour) = 0;
    // The same text for a caption its button must hold: narrowed just enough to end within
    // `width` pixels of x, at the same height. A canvas that cannot measure draws it as Text.
    virtual void TextWithin(std::u16string_view text, int x, int y, int height, Rgb colour,
                            int width) {
        (void)width;
        Text(text, x, y, height, colour);
    }
    // Fills left/top inclusive to right/bottom exclusive.
    virtual void Fill(int left, int top, int right, int bottom, Rgb colour) = 0;
    // 1-pixel lines through the points, in order.
    virtual void Polyline(const std::vector<Point>& points, Rgb colour) = 0;
};

// The white 1-pixel frame (x, y) -> (x, y + h) -> (x + w, y + h) -> (x + w, y) -> (x, y).
inline void DrawOutline(Canvas& canvas, int x, int y, int w, int h) {
    canvas.Polyline({{x, y}, {x, y + h}, {x + w, y + h}, {x + w, y}, {x, y}}, White);
}

}  // namespace zentrik

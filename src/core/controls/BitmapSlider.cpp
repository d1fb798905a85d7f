/*
 * Computes the geometry of the skinned sliders and of the picture strips they are drawn from.
 * BitmapStrip derives frame rectangles from a picture's size and cell size. BitSlider keeps its
 * position clamped to its range. TrackbarThumbLeft maps the position onto the channel and
 * UpdateThumb turns that into the picture's offset. JumpTo maps a pressed x back to a position;
 * thumbX and thumbY change only through UpdateThumb.
 */
#include "controls/BitmapSlider.h"

#include <algorithm>

namespace zentrik {

namespace {

// 218 - 13, so the channel is 205 pixels wide.
constexpr int ChannelWidth = SliderChannelRight - SliderChannelLeft;

}  // namespace

BitmapStrip BitmapStrip::Create(int width, int height, int cellWidth, int cellHeight) {
    BitmapStrip strip;
    strip.width = width;
    strip.height = height;
    strip.cellWidth = cellWidth == 0 ? width : cellWidth;
    strip.cellHeight = cellHeight == 0 ? height : cellHeight;
    strip.vertical = width < height;
    if (strip.cellWidth > 0 && strip.cellHeight > 0) {
        // A non-positive cell size leaves frameCount at 0, so FrameRect refuses every frame. A
        // 60x20 picture with 20-pixel cells gives 3 side-by-side frames.
        strip.frameCount = strip.vertical ? height / strip.cellHeight : width / strip.cellWidth;
    }
    return strip;
}

std::optional<Rect> BitmapStrip::FrameRect(int frame) const {
    if (frame < 0 || frame >= frameCount) {
        return std::nullopt;
    }
    if (vertical) {
        const int top = frame * cellHeight;
        return Rect{0, top, cellWidth, top + cellHeight};
    }
    const int left = frame * cellWidth;
    return Rect{left, 0, left + cellWidth, cellHeight};
}

void BitSlider::SetRange(int low, int high) {
    minimum = low;
    maximum = high;
    // Re-clamps the existing position into the new range.
    SetPosition(position);
}

void BitSlider::SetPosition(int value) {
    position = std::max(minimum, std::min(value, maximum));
}

int BitSlider::TrackbarThumbLeft() const {
    const int range = maximum - minimum;
    // For range 0..100 at position 50: offset = 50*205/100 = 102, so left = 13 + 102 - 5 = 110. An
    // empty range pins the thumb to the channel start.
    const int offset = range > 0 ? (position - minimum) * ChannelWidth / range : 0;
    return SliderChannelLeft + offset - TrackbarThumbWidth / 2;
}

void BitSlider::UpdateThumb() {
    // Continuing the example: 110 + (15-11)/2 = 112, so thumbX is 102.
    const int left = TrackbarThumbLeft() + (SliderThumbWidth - TrackbarThumbWidth) / 2;
    thumbX = left - 10;
    thumbY = thumbOffset;
}

void BitSlider::JumpTo(int x) {
    const int range = maximum - minimum;
    if (range <= 0) {
        SetPosition(minimum);
        return;
    }
    const int along = x - SliderChannelLeft;
    // For range 100 and x = 115: along = 102 and steps = 10200/205 = 49. The remainder is 155, and
    // 310 >= 205, so steps becomes 50.
    int steps = along * range / ChannelWidth;
    // The remainder over the width is the fraction of a step; half a step or more rounds up.
    const int remainder = along * range - steps * ChannelWidth;
    if (2 * remainder >= ChannelWidth) {
        ++steps;
    }
    // The clamp handles presses left of or beyond the channel.
    position = minimum + std::clamp(steps, 0, range);
}

}  // namespace zentrik

#pragma once
// The skinned sliders of the main window. A slider keeps a trackbar's value logic (range,
// position, dragging, a click jumping to the clicked value) and draws nothing itself: it works
// out where its thumb belongs and the window draws the track bitmaps and the thumb there.

#include <optional>

#include "base/Geometry.h"

namespace zentrik {

// One picture cut into equal frames, side by side or, for a picture narrower than tall, stacked.
struct BitmapStrip {
    int width = 0, height = 0;  // the whole picture
    int cellWidth = 0, cellHeight = 0;
    bool vertical = false;
    int frameCount = 0;

    // A cell size of 0 takes the picture's own width or height.
    static BitmapStrip Create(int width, int height, int cellWidth, int cellHeight);
    std::optional<Rect> FrameRect(int frame) const;
};

inline constexpr int SliderTrackWidth = 220;  // bitmaps 139 (empty) and 140 (filled)
inline constexpr int SliderTrackHeight = 17;
inline constexpr int SliderThumbWidth = 15;  // Thumb.png and bitmap 141
inline constexpr int SliderThumbHeight = 14;

// The trackbar geometry inside a slider of the track's size: the channel the thumb's centre
// travels along, and the trackbar's own thumb, which is narrower than the picture drawn for it.
inline constexpr int SliderChannelLeft = 13;
inline constexpr int SliderChannelRight = 218;
inline constexpr int TrackbarThumbWidth = 11;

struct BitSlider {
    int notifyId = 0;  // control id sent with every change
    int minimum = 0, maximum = 0;
    int position = 0;
    int thumbOffset = 0;

    // Thumb picture position relative to the slider's top-left corner, as last computed.
    int thumbX = 0, thumbY = 0;

    void SetRange(int low, int high);
    void SetPosition(int value);  // kept within the range

    // The trackbar's thumb rectangle at the current position (left edge and width).
    int TrackbarThumbLeft() const;
    // Recomputes thumbX and thumbY: the picture centred on the trackbar's thumb, 10 to the left.
    void UpdateThumb();
    // A press at slider x jumps to the value under it: x' = x - channel left, p = x' * range / w
    // in integers, one more when the exact quotient is at least half a step above p.
    void JumpTo(int x);
};

}  // namespace zentrik

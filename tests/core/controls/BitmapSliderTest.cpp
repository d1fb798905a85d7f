/*
 * Tests the slider's mapping between values and pixels, and the cutting of a bitmap strip into
 * frames. BitSlider keeps its position clamped to the range given to SetRange. JumpTo turns a
 * click at x into the nearest value, and UpdateThumb places the thumb picture from the position.
 * BitmapStrip::Create picks the frame count and direction, and FrameRect gives each frame's
 * rectangle, or nullopt outside the strip.
 */
#include "controls/BitmapSlider.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using zentrik::BitmapStrip;
using zentrik::BitSlider;

// The range is set before the position, so the position is clamped against the intended range.
BitSlider MakeSlider(int minimum, int maximum, int position = 0) {
    BitSlider slider;
    slider.SetRange(minimum, maximum);
    slider.SetPosition(position);
    return slider;
}

struct JumpCase {
    int minimum, maximum;
    int x;  // slider coordinate; the channel runs from 13 to 218
    int expected;
};

// The channel is 205 wide, an odd number, so the exact quotient never lands on a half step;
// pairs of neighbouring clicks show where the rounding turns.
TEST(BitSlider, JumpToRoundsToTheNearestValueAndStaysInRange) {
    // For example, in 0..3 a click 35 pixels into the channel gives 35 * 3 / 205 = 0.512, which
    // rounds to 1. In 1..10 a click 103 pixels in gives 1 + 103 * 9 / 205 = 5.522, which rounds to
    // 6. Clicks outside the channel clamp to its ends.
    const JumpCase cases[] = {
        {0, 3, 0, 0},                                // left of the channel
        {0, 3, 13, 0},                               // channel start
        {0, 3, 13 + 34, 0},                          // 0.498
        {0, 3, 13 + 35, 1},                          // 0.512
        {0, 3, 13 + 154, 2},                         // 2.254
        {0, 3, 13 + 170, 2},                         // 2.488
        {0, 3, 13 + 171, 3},                         // 2.502
        {0, 3, 13 + 175, 3},                         // 2.561
        {0, 3, 218, 3},                              // channel end
        {0, 3, 400, 3},                              // past the end
        {1, 10, 0, 1},        {1, 10, 13 + 102, 5},  // 1 + 4.478
        {1, 10, 13 + 103, 6},                        // 1 + 4.522
        {1, 10, 218, 10},     {1, 10, 300, 10},
        {5, 5, 100, 5},  // an empty range stays at its only value
    };
    for (const auto& c : cases) {
        BitSlider slider = MakeSlider(c.minimum, c.maximum, c.minimum);
        slider.JumpTo(c.x);
        EXPECT_EQ(slider.position, c.expected)
            << "range " << c.minimum << ".." << c.maximum << ", x " << c.x;
    }
}

// thumbX runs from 0 at the minimum to 205 at the maximum, and thumbY takes thumbOffset as it is.
TEST(BitSlider, ThumbTravelsFromZeroToTheChannelWidth) {
    struct ThumbCase {
        int minimum, maximum, position, thumbX;
    };
    const ThumbCase cases[] = {
        {0, 3, 0, 0},   {0, 3, 1, 68},  // centre 13 + 205 / 3 = 81, picture left 78, minus 10
        {0, 3, 3, 205}, {1, 10, 1, 0}, {1, 10, 10, 205}, {0, 50, 25, 102},
    };
    for (const auto& c : cases) {
        BitSlider slider = MakeSlider(c.minimum, c.maximum, c.position);
        slider.thumbOffset = 2;
        slider.UpdateThumb();
        EXPECT_EQ(slider.thumbX, c.thumbX)
            << c.minimum << ".." << c.maximum << " at " << c.position;
        EXPECT_EQ(slider.thumbY, 2);
    }
}

// SetRange clamps the current position again, so 8 becomes 5 when the range shrinks to 0..5.
TEST(BitSlider, PositionIsKeptWithinTheRange) {
    BitSlider slider = MakeSlider(1, 10, 20);
    EXPECT_EQ(slider.position, 10);
    slider.SetPosition(-3);
    EXPECT_EQ(slider.position, 1);
    slider.SetPosition(8);
    slider.SetRange(0, 5);
    EXPECT_EQ(slider.position, 5);
}

// A strip 60 wide and 14 high, with 15 as the third argument, holds four side-by-side frames.
// Rectangles are left, top, right, bottom, and an index below 0 or at the frame count gives
// nullopt.
TEST(BitmapStrip, SideBySideFramesEndAtTheFrameCount) {
    const BitmapStrip strip = BitmapStrip::Create(60, 14, 15, 0);
    EXPECT_FALSE(strip.vertical);
    EXPECT_EQ(strip.frameCount, 4);
    EXPECT_EQ(strip.FrameRect(0), (zentrik::Rect{0, 0, 15, 14}));
    EXPECT_EQ(strip.FrameRect(3), (zentrik::Rect{45, 0, 60, 14}));
    EXPECT_EQ(strip.FrameRect(4), std::nullopt);
    EXPECT_EQ(strip.FrameRect(-1), std::nullopt);
}

// With 0 and 14 as the last two arguments, the 42-high strip is cut into three frames stacked
// downward. With both at 0, the whole bitmap is one frame.
TEST(BitmapStrip, NarrowerThanTallIsCutTopToBottom) {
    const BitmapStrip strip = BitmapStrip::Create(15, 42, 0, 14);
    EXPECT_TRUE(strip.vertical);
    EXPECT_EQ(strip.frameCount, 3);
    EXPECT_EQ(strip.FrameRect(1), (zentrik::Rect{0, 14, 15, 28}));
    EXPECT_EQ(strip.FrameRect(2), (zentrik::Rect{0, 28, 15, 42}));
    EXPECT_EQ(strip.FrameRect(3), std::nullopt);

    const BitmapStrip whole = BitmapStrip::Create(15, 42, 0, 0);
    EXPECT_EQ(whole.frameCount, 1);
    EXPECT_EQ(whole.FrameRect(0), (zentrik::Rect{0, 0, 15, 42}));
}

}  // namespace

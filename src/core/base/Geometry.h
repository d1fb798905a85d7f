#pragma once
// Points and rectangles in a window's client coordinates (or a picture's), as the models hit-test
// and paint them.

namespace zentrik {

struct Point {
    int x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

// Right and bottom are exclusive: the rectangle holds left <= x < right, top <= y < bottom.
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool Contains(Point point) const { return Contains(point.x, point.y); }
    Point TopLeft() const { return {left, top}; }
    bool operator==(const Rect&) const = default;
};

// The rectangle through the pixels (left, top) and (right, bottom), both included: tables that
// name a button's first and last pixels use it.
constexpr Rect RectThrough(int left, int top, int right, int bottom) {
    return {left, top, right + 1, bottom + 1};
}

}  // namespace zentrik

#pragma once
// The owner-drawn tree's painting arithmetic. The tree paints its scrolled content into an
// off-screen picture of its client size: the background reaches as far as the content does, so a
// tiled or stretched background moves with the scroll position. These functions say where things
// go; the view draws them.

#include <optional>
#include <vector>

#include "base/Canvas.h"
#include "base/Geometry.h"

namespace zentrik {

// Bitmap resources of the program that the tree uses.
inline constexpr int TreeBackgroundBitmap = 131;  // 10 x 14, background mode Bitmap
inline constexpr int TreeCollapsedBitmap = 133;   // 9 x 9, a box with a plus
inline constexpr int TreeExpandedBitmap = 134;    // 9 x 9, a box with a minus

enum class TreeBackground : int { Bitmap = 0, Gradient = 1, Solid = 2 };

inline constexpr Rgb TreeGradientFrom{255, 255, 255};  // at the painted area's top-left corner
inline constexpr Rgb TreeGradientTo{213, 213, 224};    // at its bottom-right corner
inline constexpr Rgb TreeSolidColour{30, 30, 30};
inline constexpr Rgb TreeSelectionColour{102, 46, 47};

// A scroll bar's range and thumb position, as the control reports it.
struct TreeScrollBar {
    int minimum = 0, maximum = 0, position = 0;
};

// The scrolled content's top-left corner in client coordinates, and its size.
struct TreePaintExtent {
    int originX = 0, originY = 0, width = 0, height = 0;
    bool operator==(const TreePaintExtent&) const = default;
};

// Horizontally: with a scroll bar the content starts at minus the position and is as wide as
// the scroll maximum + 1, at least the client width. Vertically: with a scroll bar it starts
// `itemHeight` times the position above the top and is (itemHeight + 1) x (maximum + 2) high, at
// least the client height; a range of exactly 0..100 (a bar whose range was never set) counts as
// maximum 0. Without a bar the extent is the client area.
TreePaintExtent ComputeTreePaintExtent(const Rect& client,
                                       const std::optional<TreeScrollBar>& horizontal,
                                       const std::optional<TreeScrollBar>& vertical,
                                       int itemHeight);

// Where the copies of a tiled background bitmap go: row i while i <= height / bitmap height and
// column j while j <= width / bitmap width, from the extent's origin. None for an empty bitmap.
std::vector<Point> TreeTileOrigins(const TreePaintExtent& extent, int bitmapWidth,
                                   int bitmapHeight);

// One item's drawing places, from the text rectangle the tree control gives for it.
struct TreeItemPlacement {
    Rect selectionBar;  // from x 0 to the content's right edge, the item's height
    Point picture;      // the expand or collapse picture's top-left corner
    Rect text;          // white, left and top aligned, one line
    bool operator==(const TreeItemPlacement&) const = default;
};

// The text rectangle moves 7 pixels right; the picture sits its width + 2 left of it and 4 below
// its top; the text is drawn 1 pixel inside at top and bottom.
TreeItemPlacement PlaceTreeItem(const Rect& itemText, const TreePaintExtent& extent,
                                int pictureWidth);

// A selected item shows its bar only while the tree has the focus, or with the
// show-selection-always style.
bool TreeDrawsSelection(bool selected, bool hasFocus, bool showSelectionAlways);

// Expanding or collapsing a visible item repaints the whole control in bitmap mode only.
bool TreeExpansionRepaintsWhole(TreeBackground mode, bool itemVisible);

}  // namespace zentrik

/*
 * Turns the tree's client rectangle, scroll bar state and item height into the origin and size of
 * the painted content. From that result it then works out background tile positions and each
 * item's drawing places. ComputeTreePaintExtent comes first, and TreeTileOrigins and PlaceTreeItem
 * both take its result.
 */
#include "controls/TreeExtents.h"

#include <algorithm>

namespace zentrik {

TreePaintExtent ComputeTreePaintExtent(const Rect& client,
                                       const std::optional<TreeScrollBar>& horizontal,
                                       const std::optional<TreeScrollBar>& vertical,
                                       int itemHeight) {
    const int clientWidth = client.Width();
    const int clientHeight = client.Height();
    TreePaintExtent extent{client.left, client.top, clientWidth, clientHeight};
    if (horizontal) {
        extent.originX = -horizontal->position;
        extent.width = std::max(horizontal->maximum + 1, clientWidth);
    }
    if (vertical) {
        // Example: a vertical range of 0..9, position 3, item height 16 and client height 100 give
        // originY -48 and height max(100, 17 * 11 = 187) = 187.
        const bool neverSet = vertical->minimum == 0 && vertical->maximum == 100;
        const int maximum = neverSet ? 0 : vertical->maximum;
        extent.originY = -(itemHeight * vertical->position);
        extent.height = std::max(clientHeight, (itemHeight + 1) * (maximum + 2));
    }
    return extent;
}

std::vector<Point> TreeTileOrigins(const TreePaintExtent& extent, int bitmapWidth,
                                   int bitmapHeight) {
    std::vector<Point> origins;
    if (bitmapWidth <= 0 || bitmapHeight <= 0) {
        return origins;
    }
    // The <= bound adds one tile beyond the last whole one, so a partial strip is still covered. A
    // 187-high extent with 14-high tiles gives rows 0..13, which is 14 rows.
    for (int i = 0; i <= extent.height / bitmapHeight; ++i) {
        for (int j = 0; j <= extent.width / bitmapWidth; ++j) {
            origins.push_back(
                {extent.originX + j * bitmapWidth, extent.originY + i * bitmapHeight});
        }
    }
    return origins;
}

TreeItemPlacement PlaceTreeItem(const Rect& itemText, const TreePaintExtent& extent,
                                int pictureWidth) {
    const Rect moved{itemText.left + 7, itemText.top, itemText.right + 7, itemText.bottom};
    // With a text left of 20 and a 9-wide picture, the text starts at 27 and the picture at x 16.
    // The bar ends at originX + width, the content's right edge in client coordinates.
    return {
        {0, moved.top, extent.originX + extent.width, moved.bottom},
        {moved.left - pictureWidth - 2, moved.top + 4},
        {moved.left, moved.top + 1, moved.right, moved.bottom - 1},
    };
}

bool TreeDrawsSelection(bool selected, bool hasFocus, bool showSelectionAlways) {
    return selected && (hasFocus || showSelectionAlways);
}

bool TreeExpansionRepaintsWhole(TreeBackground mode, bool itemVisible) {
    return mode == TreeBackground::Bitmap && itemVisible;
}

}  // namespace zentrik

// The owner-drawn tree's painting arithmetic.

#include "controls/TreeExtents.h"

#include <gtest/gtest.h>

namespace zentrik {
namespace {

// A 295 by 160 client area and 16-pixel rows, shared by the cases.
constexpr Rect Client{0, 0, 295, 160};
constexpr int ItemHeight = 16;

// Each bar is given as minimum, maximum and position. The content starts at minus the position:
// pixels across, and rows of ItemHeight down, so position 3 gives -48. The content is never
// smaller than the client, and a horizontal maximum of 399 gives a width of 400. A vertical range
// of 0..100 counts as never set, so only the offset applies.
TEST(TreeExtentsTest, TheContentReachesAsFarAsTheScrollBarsSay) {
    struct Case {
        const char* name;
        std::optional<TreeScrollBar> horizontal, vertical;
        TreePaintExtent extent;
    };
    const Case cases[] = {
        {"no bars", {}, {}, {0, 0, 295, 160}},
        {"wide content", TreeScrollBar{0, 399, 20}, {}, {-20, 0, 400, 160}},
        {"narrow maximum", TreeScrollBar{0, 100, 5}, {}, {-5, 0, 295, 160}},
        {"tall content", {}, TreeScrollBar{0, 30, 3}, {0, -48, 295, 17 * 32}},
        {"short content", {}, TreeScrollBar{0, 4, 0}, {0, 0, 295, 160}},
        {"range never set", {}, TreeScrollBar{0, 100, 2}, {0, -32, 295, 160}},
        {"range 1..100 is set", {}, TreeScrollBar{1, 100, 0}, {0, 0, 295, 17 * 102}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ComputeTreePaintExtent(Client, c.horizontal, c.vertical, ItemHeight), c.extent)
            << c.name;
    }
    // The extent is left, top, width, height, taken from the client when there are no bars.
    EXPECT_EQ(ComputeTreePaintExtent({10, 20, 110, 70}, {}, {}, ItemHeight),
              (TreePaintExtent{10, 20, 100, 50}));
}

// Origins step by the tile size from the content's left and top, filling a row before moving to
// the next. A zero tile width gives no tiles.
TEST(TreeExtentsTest, TilesCoverTheContentFromItsOrigin) {
    const auto tiles = TreeTileOrigins({-5, -14, 25, 30}, 10, 14);
    ASSERT_EQ(tiles.size(), 9u);  // rows 0..2 (30 / 14 = 2), columns 0..2 (25 / 10 = 2)
    EXPECT_EQ(tiles.front(), (Point{-5, -14}));
    EXPECT_EQ(tiles[1], (Point{5, -14}));
    EXPECT_EQ(tiles.back(), (Point{15, 14}));
    EXPECT_TRUE(TreeTileOrigins({0, 0, 25, 30}, 0, 14).empty());
}

// The selection bar covers the item's rows and ends at the content's right edge, 380 = -20 + 400.
// The text box sits one pixel inside the item's top and bottom.
TEST(TreeExtentsTest, AnItemsBarPictureAndText) {
    const auto placed = PlaceTreeItem({20, 32, 60, 48}, {-20, 0, 400, 160}, 9);
    EXPECT_EQ(placed.selectionBar, (Rect{0, 32, 380, 48}));
    EXPECT_EQ(placed.picture, (Point{16, 36}));
    EXPECT_EQ(placed.text, (Rect{27, 33, 67, 47}));
}

// A selection is drawn only when the first flag is set and either of the others is. Only a bitmap
// background with the flag set repaints the whole tree on expansion.
TEST(TreeExtentsTest, SelectionAndExpansionRules) {
    EXPECT_TRUE(TreeDrawsSelection(true, true, false));
    EXPECT_TRUE(TreeDrawsSelection(true, false, true));
    EXPECT_FALSE(TreeDrawsSelection(true, false, false));
    EXPECT_FALSE(TreeDrawsSelection(false, true, true));
    EXPECT_TRUE(TreeExpansionRepaintsWhole(TreeBackground::Bitmap, true));
    EXPECT_FALSE(TreeExpansionRepaintsWhole(TreeBackground::Bitmap, false));
    EXPECT_FALSE(TreeExpansionRepaintsWhole(TreeBackground::Gradient, true));
    EXPECT_FALSE(TreeExpansionRepaintsWhole(TreeBackground::Solid, true));
}

}  // namespace
}  // namespace zentrik

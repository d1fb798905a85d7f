#include "ui/controls/VividTree.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QScrollBar>
#include <QTest>

#include <cstdlib>
#include <string>

#include "controls/TreeExtents.h"
#include "keymap/FunctionTree.h"
#include "ui/controls/SkinImages.h"

namespace {

using zentrik::FunctionTree;
using zentrik::Rgb;
using zentrik::TreeBackground;
using zentrik::ui::SkinImages;
using zentrik::ui::VividTree;

constexpr int Width = 120, Height = 70;

QRgb ToRgb(Rgb colour) {
    return qRgb(colour.r, colour.g, colour.b);
}

bool Near(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// A tree without the focus, so no selection bar covers the background.
class VividTreeTest : public ::testing::Test {
  protected:
    VividTreeTest() {
        view.resize(Width, Height);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    // Items enough to scroll, scrolled down by `rows`.
    void FillAndScroll(int rows) {
        for (int i = 0; i < 20; ++i) {
            functions.Insert(u"Item " + std::u16string(1, static_cast<char16_t>(u'A' + i)));
        }
        view.Refresh();
        view.verticalScrollBar()->setValue(rows);
        ASSERT_EQ(view.verticalScrollBar()->value(), rows);
    }

    SkinImages skins;
    FunctionTree functions;
    VividTree view{nullptr, skins, functions};
};

TEST_F(VividTreeTest, SolidFillsTheClientArea) {
    view.SetBackground(TreeBackground::Solid);
    const QImage frame = view.Render(1);
    ASSERT_EQ(frame.size(), QSize(Width, Height));
    for (const QPoint corner : {QPoint(0, 0), QPoint(Width - 1, 0), QPoint(0, Height - 1),
                                QPoint(Width - 1, Height - 1), QPoint(Width / 2, Height / 2)}) {
        EXPECT_EQ(frame.pixel(corner), ToRgb(zentrik::TreeSolidColour));
    }
}

// The colour runs from the first colour at one edge to the second at the opposite edge, and is
// the same all along the other direction.
TEST_F(VividTreeTest, GradientRunsTheWayItIsSet) {
    constexpr Rgb From{250, 10, 10}, To{10, 10, 250};
    for (const bool horizontal : {true, false}) {
        view.SetBackground(TreeBackground::Gradient);
        view.SetGradient(From, To, horizontal);
        const QImage frame = view.Render(1);
        const auto along = [&](int step, int across) {
            return horizontal ? frame.pixel(step, across) : frame.pixel(across, step);
        };
        const int steps = horizontal ? Width : Height;
        const int acrossSize = horizontal ? Height : Width;
        EXPECT_TRUE(Near(along(0, 0), ToRgb(From), 8)) << "horizontal " << horizontal;
        EXPECT_TRUE(Near(along(steps - 1, 0), ToRgb(To), 8)) << "horizontal " << horizontal;
        for (int step = 1; step < steps; ++step) {
            EXPECT_LE(qRed(along(step, 0)), qRed(along(step - 1, 0)));
            EXPECT_EQ(along(step, acrossSize - 1), along(step, 0));
        }
    }
}

TEST_F(VividTreeTest, GradientIsTheDefaultWithItsOwnColours) {
    const QImage frame = view.Render(1);
    EXPECT_TRUE(Near(frame.pixel(0, 0), ToRgb(zentrik::TreeGradientFrom), 4));
    EXPECT_TRUE(Near(frame.pixel(Width - 1, 0), ToRgb(zentrik::TreeGradientTo), 4));
}

// Tiles start at the scrolled content's top, so they move with the items: the left edge, where
// no item draws, shows the tile rows shifted by the scrolled height.
TEST_F(VividTreeTest, TiledBitmapRepeatsFromTheScrolledContentsOrigin) {
    const QImage tile = skins.Bitmap(zentrik::TreeBackgroundBitmap);
    ASSERT_FALSE(tile.isNull());
    view.SetBackground(TreeBackground::Bitmap);
    view.SetTileBackground(true);
    for (const int scrolled : {0, 3}) {
        if (scrolled > 0) {
            FillAndScroll(scrolled);
        }
        const QImage frame = view.Render(1);
        const int shift = scrolled * view.ItemHeight();
        for (int y = 0; y < Height; ++y) {
            for (int x = 0; x < 4; ++x) {
                ASSERT_EQ(frame.pixel(x, y),
                          tile.pixel(x % tile.width(), (y + shift) % tile.height()))
                    << "at " << x << "," << y << " scrolled " << scrolled;
            }
        }
    }
}

TEST_F(VividTreeTest, StretchedBitmapCoversTheWholeArea) {
    const QImage bitmap = skins.Bitmap(zentrik::TreeBackgroundBitmap);
    ASSERT_FALSE(bitmap.isNull());
    view.SetBackground(TreeBackground::Bitmap);
    view.SetTileBackground(false);
    const QImage frame = view.Render(1);
    const QImage expected = bitmap.scaled(Width, Height);
    EXPECT_EQ(frame.pixel(0, 0), bitmap.pixel(0, 0));
    EXPECT_EQ(frame.pixel(Width - 1, Height - 1),
              bitmap.pixel(bitmap.width() - 1, bitmap.height() - 1));
    int differing = 0;
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            differing += frame.pixel(x, y) != expected.pixel(x, y) ? 1 : 0;
        }
    }
    // Rounding at the seams may put a pixel row on the other side.
    EXPECT_LT(differing, Width * Height / 20);
}

// At twice the pixel ratio the item texts are laid out at the screen's resolution: some 2 x 2
// blocks of device pixels are not one colour, as they would all be in an enlarged drawing.
TEST_F(VividTreeTest, TextsAreDrawnAtTheScreensResolution) {
    view.SetBackground(TreeBackground::Solid);
    functions.Insert(u"Shortcut");
    view.Refresh();
    const QImage frame = view.Render(2);
    ASSERT_EQ(frame.size(), QSize(Width, Height) * 2);
    int split = 0;
    for (int y = 0; y < frame.height(); y += 2) {
        for (int x = 0; x < frame.width(); x += 2) {
            const QRgb corner = frame.pixel(x, y);
            split += frame.pixel(x + 1, y) != corner || frame.pixel(x, y + 1) != corner ||
                             frame.pixel(x + 1, y + 1) != corner
                         ? 1
                         : 0;
        }
    }
    EXPECT_GT(split, 20);
}

}  // namespace

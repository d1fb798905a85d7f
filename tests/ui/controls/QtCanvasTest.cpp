#include "ui/controls/QtCanvas.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <set>
#include <string>
#include <utility>

#include "support/TempFolder.h"
#include "ui/controls/CellFont.h"
#include "ui/controls/SkinImages.h"

namespace {

using zentrik::Point;
using zentrik::Rgb;
using zentrik::testing::TempFolder;
using zentrik::ui::QtCanvas;
using zentrik::ui::SkinImages;

constexpr QRgb Background = 0xFF101010;
constexpr Rgb Paint{0xF0, 0x80, 0x20};
constexpr QRgb PaintRgb = 0xFFF08020;

using PixelSet = std::set<std::pair<int, int>>;

PixelSet PixelsNot(const QImage& image, QRgb colour) {
    PixelSet found;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != colour) {
                found.insert({x, y});
            }
        }
    }
    return found;
}

PixelSet Rectangle(int left, int top, int right, int bottom) {  // inclusive
    PixelSet pixels;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            pixels.insert({x, y});
        }
    }
    return pixels;
}

// A skin folder with a plain background and a picture whose every pixel differs.
class QtCanvasTest : public ::testing::Test {
  protected:
    void SetUp() override {
        QImage background(60, 40, QImage::Format_RGB32);
        background.fill(Background);
        ASSERT_TRUE(background.save(File("main.png")));
        pattern_ = QImage(10, 8, QImage::Format_RGB32);
        for (int y = 0; y < pattern_.height(); ++y) {
            for (int x = 0; x < pattern_.width(); ++x) {
                pattern_.setPixel(x, y, qRgb(x * 20 + 5, y * 25 + 5, 99));
            }
        }
        ASSERT_TRUE(pattern_.save(File("pattern.png")));
        ASSERT_TRUE(canvas_.Begin("main.png"));
    }

    QString File(const char* name) const {
        return QString::fromStdString((folder_ / name).string());
    }

    TempFolder folder_;
    SkinImages skins_;
    QtCanvas canvas_{skins_, QString::fromStdString(folder_.path().string()) + "/"};
    QImage pattern_;
};

TEST_F(QtCanvasTest, FillExcludesRightAndBottom) {
    canvas_.Fill(5, 6, 9, 8, Paint);
    canvas_.Fill(20, 20, 20, 30, Paint);  // empty
    const QImage result = canvas_.Result();
    EXPECT_EQ(PixelsNot(result, Background), Rectangle(5, 6, 8, 7));
    EXPECT_EQ(result.pixel(5, 6), PaintRgb);
}

TEST_F(QtCanvasTest, PolylineCoversExactlyThePixelsOfItsPoints) {
    struct Case {
        const char* what;
        std::vector<Point> points;
        PixelSet expected;
    };
    PixelSet frame = Rectangle(3, 4, 9, 9);
    for (const auto& inside : Rectangle(4, 5, 8, 8)) {
        frame.erase(inside);
    }
    const Case cases[] = {
        {"outline 6 x 5 at (3, 4)", {{3, 4}, {3, 9}, {9, 9}, {9, 4}, {3, 4}}, frame},
        {"down the column", {{12, 2}, {12, 7}}, Rectangle(12, 2, 12, 7)},
        {"along the row", {{2, 30}, {8, 30}}, Rectangle(2, 30, 8, 30)},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(canvas_.Begin("main.png"));
        canvas_.Polyline(c.points, Paint);
        const QImage result = canvas_.Result();
        EXPECT_EQ(PixelsNot(result, Background), c.expected) << c.what;
        for (const auto& [x, y] : c.expected) {
            EXPECT_EQ(result.pixel(x, y), PaintRgb) << c.what << " at " << x << "," << y;
        }
    }
}

TEST_F(QtCanvasTest, ImagePartCopiesExactlyTheGivenArea) {
    struct Case {
        int sx, sy, w, h, x, y;
    };
    const Case cases[] = {
        {2, 3, 4, 2, 20, 10},  // inner part
        {0, 0, 10, 8, 1, 1},   // the whole picture
        {7, 5, 3, 3, 50, 30},  // its bottom-right corner
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(canvas_.Begin("main.png"));
        if (c.w == pattern_.width() && c.h == pattern_.height()) {
            canvas_.Image("pattern.png", c.x, c.y);
        } else {
            canvas_.ImagePart("pattern.png", c.sx, c.sy, c.w, c.h, c.x, c.y);
        }
        const QImage result = canvas_.Result();
        EXPECT_EQ(PixelsNot(result, Background), Rectangle(c.x, c.y, c.x + c.w - 1, c.y + c.h - 1));
        for (int j = 0; j < c.h; ++j) {
            for (int i = 0; i < c.w; ++i) {
                ASSERT_EQ(result.pixel(c.x + i, c.y + j), pattern_.pixel(c.sx + i, c.sy + j));
            }
        }
    }
}

// Pictures of few colours are kept with their palette: the background is expanded into the
// buffer and the pictures are drawn from their palettes, to exactly the pixels the same pictures
// in full colour give, at every pixel ratio; a tall one too, which is drawn in bands.
TEST_F(QtCanvasTest, PalettePicturesDrawTheSamePixelsAsFullColourOnes) {
    QImage background(60, 200, QImage::Format_RGB32);
    QImage tall(12, 150, QImage::Format_RGB32);
    for (QImage* image : {&background, &tall}) {
        for (int y = 0; y < image->height(); ++y) {
            for (int x = 0; x < image->width(); ++x) {
                image->setPixel(x, y, qRgb(x % 5 * 50 + (image == &tall), y % 40 * 6, 30));
            }
        }
    }
    const std::pair<const QImage*, const char*> pictures[] = {
        {&background, "background"}, {&pattern_, "pattern"}, {&tall, "tall"}};
    for (const auto& [image, name] : pictures) {
        const QImage indexed = image->convertToFormat(QImage::Format_Indexed8);
        ASSERT_EQ(indexed.convertToFormat(QImage::Format_RGB32), *image) << name;
        ASSERT_TRUE(image->save(File((std::string(name) + "-full.png").c_str())));
        ASSERT_TRUE(indexed.save(File((std::string(name) + "-indexed.png").c_str())));
    }

    const QString folder = QString::fromStdString(folder_.path().string()) + "/";
    for (const qreal ratio : {1.0, 1.5, 2.0}) {
        const auto draw = [&](const std::string& form) {
            QtCanvas canvas(skins_, folder, ratio);
            EXPECT_TRUE(canvas.Begin("background-" + form + ".png"));
            canvas.Image("pattern-" + form + ".png", 3, 4);
            canvas.ImagePart("pattern-" + form + ".png", 2, 1, 5, 6, 40, 25);
            canvas.Image("tall-" + form + ".png", 20, 30);
            canvas.ImagePart("tall-" + form + ".png", 2, 7, 9, 130, 45, 61);
            return canvas.Result();
        };
        const QImage full = draw("full");
        const QImage indexed = draw("indexed");
        EXPECT_EQ(indexed.format(), QImage::Format_RGB32) << "ratio " << ratio;
        EXPECT_EQ(indexed, full) << "ratio " << ratio;
    }
}

// A tall picture that is not copied as it is (here scaled) is drawn in bands; together they give
// exactly what one drawing of the whole picture gives.
TEST_F(QtCanvasTest, TallPictureDrawnInBandsEqualsOneDrawing) {
    QImage tall(14, 150, QImage::Format_RGB32);
    for (int y = 0; y < tall.height(); ++y) {
        for (int x = 0; x < tall.width(); ++x) {
            tall.setPixel(x, y, qRgb(x * 17, y, (x * y) % 256));
        }
    }
    ASSERT_TRUE(tall.save(File("tall.png")));
    QImage background(60, 200, QImage::Format_RGB32);
    background.fill(Background);
    ASSERT_TRUE(background.save(File("high.png")));

    const QString folder = QString::fromStdString(folder_.path().string()) + "/";
    for (const qreal ratio : {1.5, 2.0}) {
        QtCanvas canvas(skins_, folder, ratio);
        ASSERT_TRUE(canvas.Begin("high.png"));
        QImage expected = canvas.Result().copy();
        canvas.Image("tall.png", 7, 11);
        {
            QPainter painter(&expected);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.setRenderHint(QPainter::SmoothPixmapTransform, ratio == 1.5);
            painter.drawImage(QRectF(7, 11, 14, 150), tall, QRectF(0, 0, 14, 150));
        }
        EXPECT_EQ(canvas.Result(), expected) << "ratio " << ratio;
    }
}

// What the file stores replaces the background, whatever its alpha says.
TEST_F(QtCanvasTest, HalfTransparentPictureIsDrawnOpaque) {
    QImage translucent(4, 1, QImage::Format_ARGB32);
    const QRgb stored[] = {qRgba(200, 100, 50, 128), qRgba(10, 220, 30, 1), qRgba(90, 90, 250, 254),
                           qRgba(255, 255, 255, 0)};
    for (int x = 0; x < 4; ++x) {
        translucent.setPixel(x, 0, stored[x]);
    }
    ASSERT_TRUE(translucent.save(File("translucent.png")));
    canvas_.Image("translucent.png", 30, 20);
    const QImage result = canvas_.Result();
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(result.pixel(30 + x, 20), stored[x] | 0xFF000000) << "pixel " << x;
    }
}

TEST_F(QtCanvasTest, MissingPicturesDrawNothingAndAMissingBackgroundNothingAtAll) {
    canvas_.Image("absent.png", 0, 0);
    canvas_.ImagePart("absent.png", 0, 0, 5, 5, 0, 0);
    EXPECT_TRUE(PixelsNot(canvas_.Result(), Background).empty());

    EXPECT_FALSE(canvas_.Begin("absent.png"));
    canvas_.Fill(0, 0, 10, 10, Paint);
    canvas_.Image("pattern.png", 0, 0);
    canvas_.Text(u"x", 0, 0, 12, Paint);
    canvas_.Polyline({{0, 0}, {5, 5}}, Paint);
    EXPECT_TRUE(canvas_.Result().isNull());
}

TEST_F(QtCanvasTest, BitmapIsCutFromTheNumberedBitmap) {
    const QImage thumb(ZENTRIK_RES_DIR "/141.png");
    ASSERT_FALSE(thumb.isNull());
    canvas_.Bitmap(141, 0, 0, thumb.width(), thumb.height(), 7, 9);
    const QImage result = canvas_.Result();
    EXPECT_EQ(PixelsNot(result, Background).size(),
              PixelsNot(result.copy(7, 9, thumb.width(), thumb.height()), Background).size());
    for (int y = 0; y < thumb.height(); ++y) {
        for (int x = 0; x < thumb.width(); ++x) {
            ASSERT_EQ(result.pixel(7 + x, 9 + y), thumb.pixel(x, y) | 0xFF000000);
        }
    }
}

// Arial (here its metric twin) of the given cell height, its top-left corner at the point.
TEST_F(QtCanvasTest, TextHangsFromItsTopLeftCorner) {
    constexpr int X = 10, Y = 8, Height = 20;
    canvas_.Text(u"H", X, Y, Height, Paint);
    const PixelSet drawn = PixelsNot(canvas_.Result(), Background);
    ASSERT_FALSE(drawn.empty());

    const QFontMetrics metrics(zentrik::ui::WindowTextFont(Height));
    ASSERT_EQ(metrics.ascent() + metrics.descent(), Height);
    const QRect box = metrics.boundingRect(QChar(u'H'));  // relative to the baseline
    int top = 1000, bottom = -1, left = 1000, right = -1;
    for (const auto& [x, y] : drawn) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        left = std::min(left, x);
        right = std::max(right, x);
    }
    const int baseline = Y + metrics.ascent();
    EXPECT_EQ(bottom, baseline - 1);
    EXPECT_NEAR(top, baseline + box.top(), 1);
    EXPECT_NEAR(left, X + box.left(), 1);
    EXPECT_LE(right, X + metrics.horizontalAdvance(QChar(u'H')));
}

// At twice the pixel ratio the buffer has twice the pixels; a picture with a twin twice its size
// is drawn from the twin pixel for pixel, one without is drawn with every pixel doubled.
TEST_F(QtCanvasTest, TwinPicturesAreDrawnAtTwiceTheResolution) {
    QImage background(120, 80, QImage::Format_RGB32);
    background.fill(0xFF204060);
    ASSERT_TRUE(background.save(File("main@2x.png")));
    QImage twin(20, 16, QImage::Format_RGB32);
    for (int y = 0; y < twin.height(); ++y) {
        for (int x = 0; x < twin.width(); ++x) {
            twin.setPixel(x, y, qRgb(x * 12 + 3, y * 15 + 3, 200));
        }
    }
    ASSERT_TRUE(twin.save(File("twin.png").replace(".png", "@2x.png")));
    ASSERT_TRUE(pattern_.scaled(10, 8).save(File("twin.png")));

    QtCanvas sharp(skins_, QString::fromStdString(folder_.path().string()) + "/", 2);
    ASSERT_TRUE(sharp.Begin("main.png"));
    sharp.Image("twin.png", 5, 6);
    sharp.ImagePart("twin.png", 2, 1, 3, 2, 40, 30);
    sharp.Image("pattern.png", 20, 20);
    const QImage result = sharp.Result();
    ASSERT_EQ(result.size(), QSize(120, 80));
    EXPECT_EQ(result.devicePixelRatio(), 2);
    EXPECT_EQ(result.pixel(0, 0), 0xFF204060u);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 20; ++x) {
            ASSERT_EQ(result.pixel(10 + x, 12 + y), twin.pixel(x, y)) << x << "," << y;
        }
    }
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) {
            ASSERT_EQ(result.pixel(80 + x, 60 + y), twin.pixel(4 + x, 2 + y)) << x << "," << y;
        }
    }
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 20; ++x) {
            ASSERT_EQ(result.pixel(40 + x, 40 + y), pattern_.pixel(x / 2, y / 2)) << x << "," << y;
        }
    }
}

// A background without a twin is enlarged to the buffer's resolution; at 1.5 the buffer has
// one and a half times the pixels.
TEST_F(QtCanvasTest, BufferFollowsAnyPixelRatio) {
    for (const qreal ratio : {1.5, 2.0}) {
        QtCanvas canvas(skins_, QString::fromStdString(folder_.path().string()) + "/", ratio);
        ASSERT_TRUE(canvas.Begin("main.png"));
        canvas.Fill(10, 10, 20, 20, Paint);
        const QImage result = canvas.Result();
        EXPECT_EQ(result.size(), QSize(60, 40) * ratio);
        EXPECT_EQ(result.deviceIndependentSize(), QSizeF(60, 40));
        EXPECT_EQ(result.pixel(0, 0), Background);
        const PixelSet painted = PixelsNot(result, Background);
        const int first = static_cast<int>(10 * ratio), last = static_cast<int>(20 * ratio) - 1;
        EXPECT_EQ(painted, Rectangle(first, first, last, last)) << "ratio " << ratio;
    }
}

// A widget that paints itself the way the windows do: straight onto itself, in its paint event.
class CanvasWidget final : public QWidget {
  public:
    CanvasWidget(SkinImages& skins, QString folder) : skins_(skins), folder_(std::move(folder)) {
        resize(60, 40);
    }

    static void Draw(QtCanvas& canvas) {
        canvas.Image("pattern.png", 3, 4);
        canvas.ImagePart("pattern.png", 6, 4, 10, 10, 50, 30);  // past the picture's edges
        canvas.Fill(20, 20, 30, 25, Paint);
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        QtCanvas canvas(skins_, folder_, devicePixelRatioF());
        if (canvas.BeginOn(*this, event->region(), "main.png")) {
            Draw(canvas);
        }
    }

  private:
    SkinImages& skins_;
    QString folder_;
};

// Painted onto a widget, the pictures are copied straight into the frame where the frame allows
// it. Whether copied or drawn by QPainter (moved, or at another scale than the widget's), the
// frame gets what the canvas's own picture shows, in the part being painted and nowhere else.
TEST_F(QtCanvasTest, PaintingAWidgetWritesWhatTheCanvasShowsWithinThePaintedRegionOnly) {
    const QString folder = QString::fromStdString(folder_.path().string()) + "/";
    QtCanvas own(skins_, folder);
    ASSERT_TRUE(own.Begin("main.png"));
    CanvasWidget::Draw(own);
    const QImage expectedFrame = own.Result();
    // The picture is off the background where it reaches past its edges, and only there.
    ASSERT_EQ(PixelsNot(expectedFrame.copy(50, 30, 10, 10), Background), Rectangle(0, 0, 3, 3));

    struct Case {
        const char* name;
        QPoint offset;
        QRegion region;  // in widget pixels; empty for the whole widget
        qreal ratio;     // of the picture painted into
    };
    const Case cases[] = {
        {"whole", {}, {}, 1},
        {"two parts", {}, QRegion(0, 0, 20, 10) + QRegion(40, 28, 15, 12), 1},
        {"moved", {7, 3}, {}, 1},
        {"twice the pixels", {}, QRegion(0, 0, 30, 20), 2},
    };
    CanvasWidget widget(skins_, folder);
    for (const auto& c : cases) {
        const QSize size = (QSize(70, 50) * c.ratio);
        QImage frame(size, QImage::Format_ARGB32_Premultiplied);
        frame.setDevicePixelRatio(c.ratio);
        frame.fill(Qt::magenta);
        QImage expected = frame.copy();
        widget.render(&frame, c.offset, c.region, QWidget::DrawWindowBackground);
        {
            // render() puts the region's top left corner at the offset.
            const QRegion region = c.region.isEmpty() ? QRegion(0, 0, 60, 40) : c.region;
            const QPoint shift = c.offset - region.boundingRect().topLeft();
            QPainter painter(&expected);
            painter.setClipRegion(region.translated(shift));
            painter.drawImage(shift, expectedFrame);
        }
        EXPECT_EQ(frame, expected) << c.name;
    }
}

}  // namespace

#include "ui/controls/SkinImages.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QImage>

#include <chrono>
#include <cstring>
#include <filesystem>

#include "support/TempFolder.h"

namespace {

using zentrik::LanguageId;
using zentrik::testing::TempFolder;
using zentrik::ui::SkinCaching;
using zentrik::ui::SkinFolder;
using zentrik::ui::SkinImages;
using zentrik::ui::SkinSubfolder;

QString Path(const std::filesystem::path& file) {
    return QString::fromStdString(file.string());
}

// Uncompressed, so that pictures of one size make files of one size.
void SavePng(const std::filesystem::path& file, QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(Path(file), "PNG", 100));
}

// A picture replaced on disk is decoded again, whether its time or only its size tells.
TEST(SkinImages, ReplacedFileShowsAtTheNextUse) {
    TempFolder folder;
    const auto file = folder / "skin.png";
    SavePng(file, {4, 4}, Qt::red);
    SkinImages skins;
    EXPECT_EQ(skins.Get(Path(file)).pixel(0, 0), qRgb(255, 0, 0));

    // New content of the same length with a later time.
    const auto first = std::filesystem::last_write_time(file);
    const auto length = std::filesystem::file_size(file);
    SavePng(file, {4, 4}, Qt::green);
    ASSERT_EQ(std::filesystem::file_size(file), length);
    std::filesystem::last_write_time(file, first + std::chrono::seconds(2));
    EXPECT_EQ(skins.Get(Path(file)).pixel(0, 0), qRgb(0, 255, 0));

    // New content of another size with the time put back.
    const auto second = std::filesystem::last_write_time(file);
    SavePng(file, {9, 5}, Qt::blue);
    std::filesystem::last_write_time(file, second);
    const QImage replaced = skins.Get(Path(file));
    EXPECT_EQ(replaced.size(), QSize(9, 5));
    EXPECT_EQ(replaced.pixel(0, 0), qRgb(0, 0, 255));
}

TEST(SkinImages, KeepsTheDecodedPictureOnlyWhenCaching) {
    TempFolder folder;
    const auto file = folder / "skin.png";
    SavePng(file, {4, 4}, Qt::red);
    SkinImages kept;
    EXPECT_EQ(kept.Get(Path(file)).cacheKey(), kept.Get(Path(file)).cacheKey());
    SkinImages uncached(SkinCaching::DecodeEveryTime);
    EXPECT_NE(uncached.Get(Path(file)).cacheKey(), uncached.Get(Path(file)).cacheKey());
}

TEST(SkinImages, MissingOrBrokenFileIsNullUntilAPictureArrives) {
    TempFolder folder;
    const auto file = folder / "late.png";
    const auto broken = folder / "broken.png";
    {
        QFile out(Path(broken));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("\x89PNG not really");
    }
    SkinImages skins;
    EXPECT_TRUE(skins.Get(Path(file)).isNull());
    EXPECT_TRUE(skins.Get(Path(broken)).isNull());
    EXPECT_TRUE(skins.Get(Path(broken)).isNull());

    SavePng(file, {2, 2}, Qt::white);
    EXPECT_EQ(skins.Get(Path(file)).pixel(1, 1), qRgb(255, 255, 255));
}

// A palette file is kept as a palette picture, a quarter of the memory of its colours spelled
// out; like every picture it is opaque, its colours as the file stores them. Get spells them out.
TEST(SkinImages, PaletteFileIsKeptAsAPalettePictureWithOpaqueColours) {
    TempFolder folder;
    const QList<QRgb> stored = {qRgba(200, 100, 50, 128), qRgba(10, 220, 30, 0), qRgb(1, 2, 3)};
    QImage indexed(3, 2, QImage::Format_Indexed8);
    indexed.setColorTable(stored);
    for (int x = 0; x < 3; ++x) {
        indexed.setPixel(x, 0, x);
        indexed.setPixel(x, 1, 2 - x);
    }
    ASSERT_TRUE(indexed.save(Path(folder / "palette.png")));

    SkinImages skins;
    const QImage compact = skins.Compact(Path(folder / "palette.png"));
    const QImage full = skins.Get(Path(folder / "palette.png"));
    EXPECT_EQ(compact.format(), QImage::Format_Indexed8);
    EXPECT_EQ(full.format(), QImage::Format_RGB32);
    for (const QImage* image : {&compact, &full}) {
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(image->pixel(x, 0), stored[x] | 0xFF000000) << x;
            EXPECT_EQ(image->pixel(x, 1), stored[2 - x] | 0xFF000000) << x;
        }
    }
}

// Images whose memory is made in one go, from the heap's small ones to those in 2 MB pages: every
// row can be written and read back, also through a copy that outlives the image itself.
TEST(SkinImages, NewImagesOfEverySizeHoldTheirPixels) {
    struct Case {
        QSize size;
        QImage::Format format;
    };
    const Case cases[] = {
        {{16, 16}, QImage::Format_RGB32},    {{401, 100}, QImage::Format_Indexed8},
        {{300, 200}, QImage::Format_RGB32},  {{1000, 640}, QImage::Format_Indexed8},
        {{1000, 640}, QImage::Format_RGB32}, {{2000, 1281}, QImage::Format_RGB32},
    };
    for (const auto& c : cases) {
        QImage copy;
        {
            QImage image = zentrik::ui::NewImage(c.size, c.format);
            ASSERT_EQ(image.size(), c.size);
            ASSERT_EQ(image.format(), c.format);
            if (c.format == QImage::Format_Indexed8) {
                QList<QRgb> grey(256);
                for (int i = 0; i < 256; ++i) {
                    grey[i] = qRgb(i, i, i);
                }
                image.setColorTable(grey);
            }
            for (int y = 0; y < c.size.height(); ++y) {
                std::memset(image.scanLine(y), y % 251,
                            static_cast<std::size_t>(image.bytesPerLine()));
            }
            copy = image;
        }
        for (const int y : {0, c.size.height() / 2, c.size.height() - 1}) {
            const int value = y % 251;
            EXPECT_EQ(copy.pixel(c.size.width() - 1, y), qRgb(value, value, value))
                << c.size.width() << "x" << c.size.height() << " row " << y;
        }
    }
}

TEST(SkinImages, NumberedBitmapsComeFromTheProgram) {
    SkinImages skins;
    const QImage track = skins.Bitmap(139);
    ASSERT_FALSE(track.isNull());
    EXPECT_EQ(track.size(), QSize(220, 17));
    EXPECT_EQ(track.format(), QImage::Format_RGB32);
    EXPECT_TRUE(skins.Bitmap(1).isNull());
}

// Above ratio 1 a picture comes from its twin when that is exactly twice its size; the result
// always measures the picture's own size in window pixels.
TEST(SkinImages, TwinIsTakenAboveRatioOneWhenTwiceTheSize) {
    struct Case {
        const char* what;
        QSize twinSize;  // empty: no twin
        qreal ratio;
        QRgb expected;
        qreal expectedRatio;
    };
    const Case cases[] = {
        {"ratio 1 keeps the picture", {8, 6}, 1, qRgb(255, 0, 0), 1},
        {"ratio 2 takes the twin", {8, 6}, 2, qRgb(0, 0, 255), 2},
        {"ratio 1.5 takes the twin", {8, 6}, 1.5, qRgb(0, 0, 255), 2},
        {"a twin of another size is not taken", {9, 6}, 2, qRgb(255, 0, 0), 1},
        {"without a twin the picture", {}, 2, qRgb(255, 0, 0), 1},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        SavePng(folder / "button.png", {4, 3}, Qt::red);
        if (!c.twinSize.isEmpty()) {
            SavePng(folder / "button@2x.png", c.twinSize, Qt::blue);
        }
        SkinImages skins;
        const QImage image = skins.Get(Path(folder / "button.png"), c.ratio);
        EXPECT_EQ(image.pixel(0, 0), c.expected) << c.what;
        EXPECT_EQ(image.devicePixelRatio(), c.expectedRatio) << c.what;
        EXPECT_EQ(image.deviceIndependentSize(), QSizeF(4, 3)) << c.what;
    }
}

// The twin alone is enough at ratio 2: the picture it doubles is not needed, so not decoded.
TEST(SkinImages, TwinWorksWithoutItsPicture) {
    TempFolder folder;
    SavePng(folder / "logo@2x.png", {6, 4}, Qt::green);
    SkinImages skins;
    EXPECT_EQ(skins.Get(Path(folder / "logo.png"), 2).pixel(0, 0), qRgb(0, 255, 0));
    EXPECT_TRUE(skins.Get(Path(folder / "logo.png"), 1).isNull());
    EXPECT_EQ(zentrik::ui::DoubleSizePath(QStringLiteral("/a/b.c/main.png")),
              QStringLiteral("/a/b.c/main@2x.png"));
    EXPECT_EQ(zentrik::ui::PictureSize(Path(folder / "logo@2x.png")), QSize(6, 4));
}

// The window's size comes from its background's header alone; anything short of a whole PNG
// header gives no size.
TEST(SkinImages, PictureSizeNeedsAWholePngHeader) {
    TempFolder folder;
    SavePng(folder / "whole.png", {7, 3}, Qt::blue);
    QFile whole(Path(folder / "whole.png"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray png = whole.readAll();
    QByteArray noWidth = png;
    noWidth[16] = noWidth[17] = noWidth[18] = noWidth[19] = 0;
    struct Case {
        const char* what;
        QByteArray bytes;
        QSize expected;
    };
    const Case cases[] = {
        {"a whole PNG", png, QSize(7, 3)},
        {"its header only", png.left(24), QSize(7, 3)},
        {"a header cut short", png.left(23), QSize()},
        {"an empty file", QByteArray(), QSize()},
        {"text", QByteArray("not a picture at all, just text"), QSize()},
        {"a width of 0", noWidth, QSize()},
    };
    for (const auto& c : cases) {
        QFile file(Path(folder / "case.png"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        EXPECT_EQ(zentrik::ui::PictureSize(Path(folder / "case.png")), c.expected) << c.what;
    }
    EXPECT_FALSE(zentrik::ui::PictureSize(Path(folder / "missing.png")).isValid());
}

TEST(SkinImages, NumberedBitmapsMeasureTheSameAtEveryRatio) {
    SkinImages skins;
    for (const qreal ratio : {1.0, 1.5, 2.0}) {
        EXPECT_EQ(skins.Bitmap(139, ratio).deviceIndependentSize(), QSizeF(220, 17)) << ratio;
    }
}

// The folders are those the build's skin tree has, spelled as on disk.
TEST(SkinFolder, NamesTheFoldersOfTheSkinTree) {
    struct Case {
        LanguageId language;
        SkinSubfolder sub;
        const char* file;
        const char* relative;
    };
    const Case cases[] = {
        {LanguageId::English, SkinSubfolder::None, "main.png", "png/english/main.png"},
        {LanguageId::Chinese, SkinSubfolder::None, "main.png", "png/chinese/main.png"},
        {LanguageId::English, SkinSubfolder::Config, "Config.png", "png/english/Config/Config.png"},
        {LanguageId::Chinese, SkinSubfolder::Custom, "Custom_BK.png",
         "png/chinese/Custom/Custom_BK.png"},
        {LanguageId::English, SkinSubfolder::MacroManagement, "Pane.png",
         "png/english/MacroManagement/Pane.png"},
    };
    for (const auto& c : cases) {
        for (const char* root : {ZENTRIK_BIN_DIR, ZENTRIK_BIN_DIR "/"}) {
            const QString path = zentrik::ui::SkinPath(SkinFolder(root, c.language, c.sub), c.file);
            EXPECT_EQ(path, ZENTRIK_BIN_DIR "/" + QString(c.relative));
            EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
        }
    }
}

}  // namespace

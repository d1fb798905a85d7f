#include "ui/controls/SkinFont.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <filesystem>

#include "support/TempFolder.h"

namespace zentrik::ui {
namespace {

using testing::TempFolder;

// A font of two glyphs in a strip 4 pixels high: 'A' two columns of full coverage, 'b' one
// column of half coverage that starts one pixel left of the pen, and a space without ink.
QImage Strip() {
    QImage strip(3, 4, QImage::Format_Grayscale8);
    strip.fill(0);
    for (int y = 0; y < 4; ++y) {
        strip.scanLine(y)[0] = 255;
        strip.scanLine(y)[1] = 255;
        strip.scanLine(y)[2] = 128;
    }
    return strip;
}

const QString Glyphs = QStringLiteral(
    "ascent 3\n"
    "G 41 0 2 0 160\n"  // 'A': 2.5 device pixels on
    "G 62 2 1 -1 128\n"
    "G 20 3 0 0 64\n");

QString Save(const TempFolder& folder, const char* name, QImage image, const QString& glyphs) {
    image.setText(QStringLiteral("Glyphs"), glyphs);
    const QString path = QString::fromStdString((folder / name).string());
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

TEST(SkinFont, ReadsOnlyAGreyStripWithGlyphsInsideIt) {
    TempFolder folder;
    QImage colour = Strip().convertToFormat(QImage::Format_RGB32);
    struct Case {
        const char* what;
        QImage image;
        QString glyphs;
        bool valid;
    };
    const Case cases[] = {
        {"a whole font", Strip(), Glyphs, true},
        {"no ascent", Strip(), QStringLiteral("G 41 0 2 0 160\n"), false},
        {"an ascent below the strip", Strip(), QStringLiteral("ascent 5\nG 41 0 2 0 160\n"), false},
        {"no glyphs", Strip(), QStringLiteral("ascent 3\n"), false},
        {"a glyph past the strip's end", Strip(), QStringLiteral("ascent 3\nG 41 2 2 0 160\n"),
         false},
        {"a glyph that is not a number", Strip(), QStringLiteral("ascent 3\nG x 0 2 0 160\n"),
         false},
        {"a field short", Strip(), QStringLiteral("ascent 3\nG 41 0 2 0\n"), false},
        {"a negative advance", Strip(), QStringLiteral("ascent 3\nG 41 0 2 0 -1\n"), false},
        {"a colour picture", colour, Glyphs, false},
    };
    for (const auto& c : cases) {
        const SkinFont font = SkinFont::Read(Save(folder, "font.png", c.image, c.glyphs), 1);
        EXPECT_EQ(font.IsValid(), c.valid) << c.what;
    }
    EXPECT_FALSE(
        SkinFont::Read(QString::fromStdString((folder / "none.png").string()), 1).IsValid());
}

TEST(SkinFont, DrawsItsGlyphsOnWholePixelsInTheColourAskedFor) {
    TempFolder folder;
    const SkinFont font = SkinFont::Read(Save(folder, "font.png", Strip(), Glyphs), 1);
    ASSERT_TRUE(font.IsValid());
    EXPECT_TRUE(font.Covers(u"Ab A"));
    EXPECT_FALSE(font.Covers(u"AB"));
    // 2.5 + 2 + 1 = 5.5 device pixels, the pen then on the whole pixel nearest.
    EXPECT_EQ(font.Advance(u"Ab "), 6);

    // "bA": 'b' reaches one pixel left of the pen, 'A' starts at 2.
    qreal offset = 0;
    const QImage run = font.Draw(u"bA", QColor(200, 100, 0), &offset);
    EXPECT_EQ(offset, -1);
    ASSERT_EQ(run.size(), QSize(5, 4));
    EXPECT_EQ(qAlpha(run.pixel(0, 0)), 128);     // 'b', half covered,
    EXPECT_NEAR(qRed(run.pixel(0, 0)), 100, 1);  // its colour premultiplied
    EXPECT_EQ(qAlpha(run.pixel(1, 0)), 0);
    EXPECT_EQ(qAlpha(run.pixel(2, 0)), 0);
    EXPECT_EQ(run.pixel(3, 3), qRgb(200, 100, 0));
    EXPECT_EQ(run.pixel(4, 3), qRgb(200, 100, 0));

    // At twice the resolution the same font measures half as many window pixels.
    const SkinFont twice = SkinFont::Read(Save(folder, "font@2x.png", Strip(), Glyphs), 2);
    EXPECT_EQ(twice.Advance(u"Ab "), 3);
    EXPECT_EQ(twice.Draw(u"A", Qt::white, &offset).devicePixelRatio(), 2);
    EXPECT_EQ(SkinFont::FileName(15, 1), QStringLiteral("font-15.png"));
    EXPECT_EQ(SkinFont::FileName(15, 2), QStringLiteral("font-15@2x.png"));
}

}  // namespace
}  // namespace zentrik::ui

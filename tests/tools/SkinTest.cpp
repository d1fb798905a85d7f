#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QSet>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "keyboard/KeyLayout.h"
#include "support/TempFolder.h"

namespace {

struct Expected {
    const char* path;
    int width, height;
};

// Every image the windows load, with the size they are drawn at.
const std::vector<Expected> SkinFiles = {
    {"main.png", 1000, 640},
    {"button-help-normal.png", 16, 16},
    {"button-min-normal.png", 16, 16},
    {"button-close-normal.png", 16, 16},
    {"logo.png", 242, 67},
    {"kb_BK.png", 640, 200},
    {"kb_hl.png", 640, 200},
    {"button-cancel-normal.png", 57, 30},
    {"button-save-normal.png", 57, 30},
    {"Config.png", 72, 30},
    {"itemBK.png", 242, 20},
    {"LEDEffect_open.png", 242, 205},
    {"Light_Item.png", 220, 16},
    {"freq.png", 242, 88},
    {"8.png", 20, 20},
    {"Direction-T-Enable.png", 35, 15},
    {"Direction-B-Enable.png", 35, 15},
    {"Direction-L-Enable.png", 35, 15},
    {"Direction-R-Enable.png", 35, 15},
    {"Direction-T-Disable.png", 35, 15},
    {"Direction-B-Disable.png", 35, 15},
    {"Direction-L-Disable.png", 35, 15},
    {"Direction-R-Disable.png", 35, 15},
    {"Enable.png", 14, 14},
    {"Disable.png", 14, 14},
    {"MacroManagementBK.png", 242, 55},
    {"MacroButton3.png", 240, 18},
    {"gamemode_Close.png", 242, 20},
    {"gamemode_open.png", 242, 55},
    {"responsetime_close.png", 242, 20},
    {"responsetime_open.png", 242, 55},
    {"reportrate_Close.png", 242, 20},
    {"reportrate_Open.png", 242, 60},
    {"HelpWindow.png", 166, 78},
    {"Thumb.png", 15, 14},
    {"Config/Config.png", 264, 630},
    {"Config/button-close-normal.png", 15, 14},
    {"Config/New.png", 66, 49},
    {"Config/Delete.png", 66, 49},
    {"Custom/Custom_BK.png", 325, 285},
    {"Custom/button-close-normal.png", 16, 16},
    {"Custom/button-close-over.png", 16, 16},
    {"Custom/large_button.png", 81, 26},
    {"Custom/single_combine_option.png", 325, 6},
    {"Custom/cursor.png", 10, 6},
    {"Custom/Disable.png", 11, 10},
    {"Custom/Enable.png", 11, 10},
    {"Custom/enable.png", 11, 10},
    {"Custom/button-cancel-normal.png", 57, 30},
    {"Custom/button-cancel-over.png", 57, 30},
    {"Custom/button-save-normal.png", 57, 30},
    {"Custom/button-save-over.png", 57, 30},
    {"Custom/Macro_BK.png", 295, 120},
    {"Custom/Advanced.png", 158, 15},
    {"Custom/view.png", 46, 15},
    {"Custom/view02.png", 46, 15},
    {"MacroManagement/MacroManagement.png", 410, 435},
    {"MacroManagement/Record-normal.png", 90, 25},
    {"MacroManagement/Record-over.png", 90, 25},
    {"MacroManagement/Pane.png", 15, 15},
    {"MacroManagement/PaneMakingTick.png", 15, 15},
    {"MacroManagement/button-new-normal.png", 58, 25},
    {"MacroManagement/button-new-over.png", 58, 25},
};

const std::vector<Expected> Bitmaps = {
    {"131", 10, 14},  {"133", 9, 9},    {"134", 9, 9},   {"137", 14, 14},   {"138", 10, 14},
    {"139", 220, 17}, {"140", 220, 17}, {"141", 15, 14}, {"145", 127, 305}, {"155", 256, 256},
};

QImage Skin(const std::string& language, const std::string& path) {
    return QImage(
        QString::fromStdString(std::string(ZENTRIK_BIN_DIR) + "/png/" + language + "/" + path));
}

QImage Bitmap(const std::string& name) {
    return QImage(QString("%1/%2.png").arg(ZENTRIK_RES_DIR, QString::fromStdString(name)));
}

// "Config/New.png" -> "Config/New@2x.png".
std::string Twin(const std::string& path) {
    return path.substr(0, path.size() - 4) + "@2x.png";
}

QRect Inclusive(const zentrik::PictureRect& r) {
    return QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom));
}

// The parts of every key on the picture, the Enter in its two parts.
std::vector<QRect> KeyParts() {
    std::vector<QRect> keys;
    for (int i = 0; i < zentrik::KeyCount; ++i) {
        const auto& key = zentrik::KeyLayout[static_cast<std::size_t>(i)];
        if (!key.onPicture) {
            continue;
        }
        const auto& r = key.keyRect;
        if (i == zentrik::EnterKeyIndex) {
            keys.push_back(QRect(r.left, r.top, 41, 26));
            keys.push_back(QRect(r.left + 7, r.top + 26, 34, 28));
        } else {
            keys.push_back(Inclusive(r));
        }
    }
    return keys;
}

// Pixels of `image` inside `area` whose grey level passes `test`.
template <typename Test>
int CountGrey(const QImage& image, const QRect& area, Test test) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            count += test(qGray(image.pixel(x, y))) ? 1 : 0;
        }
    }
    return count;
}

// The bounding box of the pixels brighter than `grey` inside `area`.
QRect BrightBox(const QImage& image, const QRect& area, int grey) {
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qGray(image.pixel(x, y)) > grey) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

// Mean absolute difference per channel between `twin` halved (each 2 x 2 block averaged) and
// `image`.
double HalvedDifference(const QImage& image, const QImage& twin) {
    double total = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb a = twin.pixel(2 * x, 2 * y), b = twin.pixel(2 * x + 1, 2 * y),
                       c = twin.pixel(2 * x, 2 * y + 1), d = twin.pixel(2 * x + 1, 2 * y + 1);
            const QRgb p = image.pixel(x, y);
            total += std::abs((qRed(a) + qRed(b) + qRed(c) + qRed(d)) / 4.0 - qRed(p)) +
                     std::abs((qGreen(a) + qGreen(b) + qGreen(c) + qGreen(d)) / 4.0 - qGreen(p)) +
                     std::abs((qBlue(a) + qBlue(b) + qBlue(c) + qBlue(d)) / 4.0 - qBlue(p));
        }
    }
    return total / (3.0 * image.width() * image.height());
}

// Share of pixels differing by more than 24 in some channel.
double ShareDiffering(const QImage& a, const QImage& b) {
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            differing += std::abs(qRed(p) - qRed(q)) > 24 || std::abs(qGreen(p) - qGreen(q)) > 24 ||
                                 std::abs(qBlue(p) - qBlue(q)) > 24
                             ? 1
                             : 0;
        }
    }
    return static_cast<double>(differing) / (a.width() * a.height());
}

bool Opaque(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 255) {
                return false;
            }
        }
    }
    return true;
}

TEST(Skins, EveryImageExistsInBothLanguagesAtItsSizeAndOpaque) {
    for (const char* language : {"english", "chinese"}) {
        for (const auto& file : SkinFiles) {
            const QImage image = Skin(language, file.path);
            ASSERT_FALSE(image.isNull()) << language << "/" << file.path;
            EXPECT_EQ(image.width(), file.width) << file.path;
            EXPECT_EQ(image.height(), file.height) << file.path;
            EXPECT_TRUE(Opaque(image)) << file.path;
        }
    }
    for (const auto& bitmap : Bitmaps) {
        const QImage image = Bitmap(bitmap.path);
        ASSERT_FALSE(image.isNull()) << bitmap.path;
        EXPECT_EQ(image.size(), QSize(bitmap.width, bitmap.height)) << bitmap.path;
        EXPECT_TRUE(Opaque(image)) << bitmap.path;
    }
}

// A picture of at most 256 colours is stored with a palette (grey ones may be stored as grey),
// so that the window keeps it at a byte per pixel; one of more colours is stored in full.
TEST(Skins, PicturesOfFewColoursAreStoredWithAPalette) {
    const auto colours = [](const QImage& image) {
        const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
        QSet<QRgb> found;
        for (int y = 0; y < pixels.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
            found.unite(QSet<QRgb>(row, row + pixels.width()));
        }
        return found.size();
    };
    std::vector<QString> files;
    for (const auto& file : SkinFiles) {
        for (const std::string& path : {std::string(file.path), Twin(file.path)}) {
            files.push_back(
                QString::fromStdString(std::string(ZENTRIK_BIN_DIR) + "/png/english/" + path));
        }
    }
    for (const auto& bitmap : Bitmaps) {
        files.push_back(QString("%1/%2.png").arg(ZENTRIK_RES_DIR, bitmap.path));
    }
    for (const QString& file : files) {
        const QImage image(file);
        ASSERT_FALSE(image.isNull()) << file.toStdString();
        const bool few = colours(image) <= 256;
        const bool palette = image.format() == QImage::Format_Indexed8 ||
                             image.format() == QImage::Format_Grayscale8;
        EXPECT_EQ(palette, few) << file.toStdString();
    }
    // The window's largest picture, drawn before anything else.
    EXPECT_EQ(Skin("english", "main.png").format(), QImage::Format_Indexed8);
}

TEST(Skins, StatesLookDifferent) {
    const std::vector<std::pair<const char*, const char*>> pairs = {
        {"Enable.png", "Disable.png"},
        {"Direction-T-Enable.png", "Direction-T-Disable.png"},
        {"Custom/Enable.png", "Custom/Disable.png"},
        {"Custom/button-close-normal.png", "Custom/button-close-over.png"},
        {"Custom/button-save-normal.png", "Custom/button-save-over.png"},
        {"Custom/button-cancel-normal.png", "Custom/button-cancel-over.png"},
        {"Custom/view.png", "Custom/view02.png"},
        {"MacroManagement/Record-normal.png", "MacroManagement/Record-over.png"},
        {"MacroManagement/Pane.png", "MacroManagement/PaneMakingTick.png"},
        {"MacroManagement/button-new-normal.png", "MacroManagement/button-new-over.png"},
    };
    for (const auto& [first, second] : pairs) {
        EXPECT_NE(Skin("english", first), Skin("english", second)) << first << " vs " << second;
    }
}

// Lighting a key copies its rectangle from kb_hl.png over kb_BK.png: every pixel of a key must
// change, and no pixel outside the keys may.
TEST(Skins, LitKeyboardDiffersExactlyInsideTheKeys) {
    const QImage plain = Skin("english", "kb_BK.png").convertToFormat(QImage::Format_RGB32);
    const QImage lit = Skin("english", "kb_hl.png").convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(plain.size(), QSize(640, 200));
    const std::vector<QRect> keys = KeyParts();
    ASSERT_EQ(keys.size(), 106u);  // 105 keys, the Enter in two parts
    int inside = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 640; ++x) {
            const bool inKey = std::any_of(keys.begin(), keys.end(),
                                           [&](const QRect& key) { return key.contains(x, y); });
            const bool differs = plain.pixel(x, y) != lit.pixel(x, y);
            ASSERT_EQ(differs, inKey) << "at " << x << "," << y;
            inside += inKey;
        }
    }
    EXPECT_GT(inside, 50000);
}

// The legends are light on the plain caps (nothing else on the picture is nearly as light) and
// clearly darker than the face on the lit ones, and lie inside the keys.
TEST(Skins, EveryKeyCarriesALegendInsideItsCap) {
    const QImage plain = Skin("english", "kb_BK.png");
    const QImage lit = Skin("english", "kb_hl.png");
    ASSERT_FALSE(plain.isNull());
    ASSERT_FALSE(lit.isNull());
    const auto light = [](int grey) { return grey > 110; };
    const auto dark = [](int grey) { return grey < 90; };

    // Short and long labels, a two-word one, the extra key beside the left Shift, the Enter, a
    // tall key and the space bar.
    for (const int key : {0, 15, 16, 42, 54, 61, 62, 94, 98}) {
        const auto& r = zentrik::KeyLayout[static_cast<std::size_t>(key)].keyRect;
        const QRect face = Inclusive(r).adjusted(1, 1, -1, -1);
        EXPECT_GE(CountGrey(plain, face, light), 6) << "key " << key;
        EXPECT_GE(CountGrey(lit, face, dark), 6) << "key " << key;
    }

    const std::vector<QRect> keys = KeyParts();
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            if (light(qGray(plain.pixel(x, y)))) {
                ASSERT_TRUE(std::any_of(keys.begin(), keys.end(),
                                        [&](const QRect& k) { return k.contains(x, y); }))
                    << "legend ink outside the caps at " << x << "," << y;
            }
        }
    }
}

// The legend follows the key's label: caps of one size look alike exactly when their labels do.
TEST(Skins, KeyCapsOfOneSizeDifferExactlyByTheirLabels) {
    struct Pair {
        int first, second;
        bool alike;
    };
    const QImage plain = Skin("english", "kb_BK.png");
    const QImage lit = Skin("english", "kb_hl.png");
    for (const auto& [first, second, alike] : {
             Pair{97, 99, true},   // "Alt" and "Alt"
             Pair{27, 58, true},   // "7" and the keypad's "7"
             Pair{31, 40, true},   // "-" and the keypad's "-"
             Pair{42, 43, false},  // "Q" and "W"
             Pair{0, 1, false},    // "Esc" and "F1"
             Pair{73, 72, false},  // "'" and ";"
         }) {
        const QRect a = Inclusive(zentrik::KeyLayout[static_cast<std::size_t>(first)].keyRect);
        const QRect b = Inclusive(zentrik::KeyLayout[static_cast<std::size_t>(second)].keyRect);
        ASSERT_EQ(a.size(), b.size()) << first << " and " << second;
        for (const QImage* picture : {&plain, &lit}) {
            EXPECT_EQ(picture->copy(a) == picture->copy(b), alike) << first << " and " << second;
        }
    }
}

// A folding section's header points right while folded and down while open; the lighting
// section's header is one picture for both states and so points nowhere.
TEST(Skins, SectionHeaderArrowsShowWhetherTheSectionIsOpen) {
    enum class Points { Nowhere, Right, Down };
    struct Case {
        const char* path;
        Points points;
    };
    for (const auto& [path, points] : {
             Case{"gamemode_Close.png", Points::Right},
             Case{"gamemode_open.png", Points::Down},
             Case{"responsetime_close.png", Points::Right},
             Case{"responsetime_open.png", Points::Down},
             Case{"reportrate_Close.png", Points::Right},
             Case{"reportrate_Open.png", Points::Down},
             Case{"itemBK.png", Points::Nowhere},
         }) {
        for (const int scale : {1, 2}) {
            const QImage image = Skin("english", scale == 1 ? path : Twin(path));
            ASSERT_FALSE(image.isNull()) << path;
            // The header's right end, where the text drawn over it never reaches.
            const QRect end(image.width() - 30 * scale, 0, 30 * scale, 20 * scale);
            const QRect arrow = BrightBox(image, end, 100);
            switch (points) {
                case Points::Nowhere:
                    EXPECT_TRUE(arrow.isNull()) << path;
                    break;
                case Points::Right:
                    EXPECT_GE(arrow.width(), 6 * scale) << path;
                    EXPECT_GT(arrow.height(), arrow.width() * 5 / 4) << path;
                    break;
                case Points::Down:
                    EXPECT_GE(arrow.height(), 6 * scale) << path;
                    EXPECT_GT(arrow.width(), arrow.height() * 5 / 4) << path;
                    break;
            }
        }
    }
}

// Under the report-rate slider (section x 9..228, y 23..39) each of the four rates is written
// below the place where the thumb (15 wide) stops for it: thumb x 2, 68, 136 and 205 on the
// track, so centres 18.5, 84.5, 152.5 and 221.5 in the section. Between them lies nothing.
TEST(Skins, ReportRatePictureLabelsTheFourSteps) {
    const QImage image = Skin("english", "reportrate_Open.png");
    ASSERT_FALSE(image.isNull());
    const auto ink = [](int grey) { return grey > 100; };
    const double centres[] = {18.5, 84.5, 152.5, 221.5};
    for (const double centre : centres) {
        const int x = static_cast<int>(centre);
        EXPECT_GE(CountGrey(image, QRect(x - 10, 41, 21, image.height() - 42), ink), 15)
            << "no label under step at " << centre;
    }
    for (int i = 0; i + 1 < 4; ++i) {
        const int between = static_cast<int>((centres[i] + centres[i + 1]) / 2);
        EXPECT_EQ(CountGrey(image, QRect(between - 2, 41, 5, image.height() - 42), ink), 0)
            << "labels run together at " << between;
    }
}

// Every picture has a twin at twice its width and height, drawn afresh at that resolution: halved
// it shows the picture, but it is not the picture enlarged.
TEST(Skins, EveryPictureHasADoubleResolutionTwin) {
    struct Pictures {
        QImage image, twin;
        std::string name;
    };
    std::vector<Pictures> all;
    for (const char* language : {"english", "chinese"}) {
        for (const auto& file : SkinFiles) {
            all.push_back({Skin(language, file.path), Skin(language, Twin(file.path)),
                           std::string(language) + "/" + file.path});
        }
    }
    for (const auto& bitmap : Bitmaps) {
        all.push_back({Bitmap(bitmap.path), Bitmap(std::string(bitmap.path) + "@2x"),
                       std::string("bitmap ") + bitmap.path});
    }
    for (const auto& [image, twin, name] : all) {
        ASSERT_FALSE(image.isNull()) << name;
        ASSERT_FALSE(twin.isNull()) << name << " has no 2x twin";
        EXPECT_EQ(twin.size(), image.size() * 2) << name;
        EXPECT_TRUE(Opaque(twin)) << name;
        if (twin.size() == image.size() * 2) {
            EXPECT_LT(HalvedDifference(image, twin), 8.0) << name;
        }
    }

    // Pictures with words and curves: an enlarged 1x picture differs from the twin in its edges.
    for (const char* path : {"kb_BK.png", "kb_hl.png", "logo.png", "reportrate_Open.png"}) {
        const QImage image = Skin("english", path).convertToFormat(QImage::Format_RGB32);
        const QImage twin = Skin("english", Twin(path)).convertToFormat(QImage::Format_RGB32);
        for (const auto mode : {Qt::FastTransformation, Qt::SmoothTransformation}) {
            const QImage enlarged = image.scaled(image.size() * 2, Qt::IgnoreAspectRatio, mode);
            EXPECT_GT(ShareDiffering(enlarged, twin), 0.004) << path;
        }
    }
}

// The window program finds bitmap N as ":/bitmaps/N" and its twin as ":/bitmaps/N@2x".
TEST(Skins, ResourceFileListsEveryBitmapAndItsTwin) {
    QFile qrc(QString("%1/bitmaps.qrc").arg(ZENTRIK_RES_DIR));
    ASSERT_TRUE(qrc.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(qrc.readAll());
    for (const auto& bitmap : Bitmaps) {
        for (const QString& name : {QString(bitmap.path), QString(bitmap.path) + "@2x"}) {
            EXPECT_TRUE(text.contains(QString("<file alias=\"%1\">%1.png</file>").arg(name)))
                << name.toStdString();
        }
    }
}

TEST(Skins, ContactSheetShowsEverything) {
    for (const int scale : {1, 2}) {
        zentrik::testing::TempFolder folder;
        const auto sheet = (folder / "sheet.png").string();
        const std::string command =
            std::string("QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 ") +
            ZENTRIK_SKINGEN + " --contact-sheet " + sheet + " --scale " + std::to_string(scale);
        ASSERT_EQ(std::system(command.c_str()), 0);
        const QImage image(QString::fromStdString(sheet));
        ASSERT_FALSE(image.isNull());
        EXPECT_GE(image.width(), 1200 * scale);
        EXPECT_GE(image.height(), 800 * scale);
    }
}

}  // namespace

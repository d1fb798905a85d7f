#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "mainwin/KeyLayout.h"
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
    {"reportrate_Open.png", 242, 45},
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
        const QImage image(QString("%1/%2.png").arg(ZENTRIK_RES_DIR, bitmap.path));
        ASSERT_FALSE(image.isNull()) << bitmap.path;
        EXPECT_EQ(image.size(), QSize(bitmap.width, bitmap.height)) << bitmap.path;
        EXPECT_TRUE(Opaque(image)) << bitmap.path;
    }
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
            keys.push_back(QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom)));
        }
    }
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

TEST(Skins, ContactSheetShowsEverything) {
    zentrik::testing::TempFolder folder;
    const auto sheet = (folder / "sheet.png").string();
    const std::string command =
        std::string("QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 ") + ZENTRIK_SKINGEN +
        " --contact-sheet " + sheet;
    ASSERT_EQ(std::system(command.c_str()), 0);
    const QImage image(QString::fromStdString(sheet));
    ASSERT_FALSE(image.isNull());
    EXPECT_GE(image.width(), 1200);
    EXPECT_GE(image.height(), 800);
}

}  // namespace

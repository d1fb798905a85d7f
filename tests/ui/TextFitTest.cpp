// The texts the windows draw: fonts of the cell height asked for, every button caption inside its
// button's picture, and texts laid out at the screen's resolution rather than enlarged.
#include <gtest/gtest.h>

#include <QFile>
#include <QFontMetrics>
#include <QImage>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "config/AppState.h"
#include "config/KeyRecord.h"
#include "config/ProfileStore.h"
#include "support/FakePlatform.h"
#include "support/TempFolder.h"
#include "ui/app/FirstFrame.h"
#include "ui/controls/CellFont.h"
#include "ui/controls/QtCanvas.h"
#include "ui/controls/SkinFont.h"
#include "ui/keymap/CKeyMap.h"
#include "ui/macro/CMacroRecordDlg.h"
#include "ui/mainwin/CTastrelDlg.h"
#include "ui/profiles/CConfigureDlg.h"

namespace zentrik {
namespace {

using testing::FakeDialogs;

const std::filesystem::path BinDir = ZENTRIK_BIN_DIR;

QString Skins(ui::SkinSubfolder sub) {
    return ui::SkinFolder(QString::fromStdString(BinDir.string()), LanguageId::English, sub);
}

int Cell(const QFont& font) {
    const QFontMetrics metrics(font);
    return metrics.ascent() + metrics.descent();
}

// The cell is the height asked for where a pixel size gives it, else the largest below it: one
// pixel size more would be too high.
TEST(CellFont, CellHeightIsTheLargestNotAboveTheHeightAskedFor) {
    for (int height = 8; height <= 24; ++height) {
        for (const auto weight : {QFont::Light, QFont::Normal, QFont::Bold}) {
            const QFont font = ui::CellFont(QStringLiteral("Arial"), height, weight);
            QFont larger = font;
            larger.setPixelSize(font.pixelSize() + 1);
            EXPECT_LE(Cell(font), height) << "height " << height << " weight " << weight;
            EXPECT_GT(Cell(larger), height) << "height " << height << " weight " << weight;
            EXPECT_EQ(font.weight(), weight);
        }
    }
    for (const int height : {14, 15, 16}) {  // the heights most captions use
        EXPECT_EQ(Cell(ui::WindowTextFont(height)), height);
    }
    EXPECT_EQ(ui::WindowTextFont(16).weight(), QFont::Light);
}

// Passes the drawing on, leaving out the texts equal to `hidden`, and notes where pictures and
// texts went.
class ProbeCanvas final : public Canvas {
  public:
    struct Placed {
        std::string file;
        int x, y;
    };
    struct Caption {
        std::u16string text;
        int x, y;
        std::size_t picturesBefore;  // how many pictures were drawn before it
    };

    ProbeCanvas(Canvas& inner, std::u16string_view hidden) : inner_(inner), hidden_(hidden) {}

    void Image(std::string_view file, int x, int y) override {
        pictures.push_back({std::string(file), x, y});
        inner_.Image(file, x, y);
    }
    void ImagePart(std::string_view file, int sx, int sy, int w, int h, int x, int y) override {
        inner_.ImagePart(file, sx, sy, w, h, x, y);
    }
    void Bitmap(int id, int sx, int sy, int w, int h, int x, int y) override {
        inner_.Bitmap(id, sx, sy, w, h, x, y);
    }
    void Text(std::u16string_view text, int x, int y, int height, Rgb colour) override {
        captions.push_back({std::u16string(text), x, y, pictures.size()});
        if (text != hidden_) {
            inner_.Text(text, x, y, height, colour);
        }
    }
    void TextWithin(std::u16string_view text, int x, int y, int height, Rgb colour,
                    int width) override {
        captions.push_back({std::u16string(text), x, y, pictures.size()});
        if (text != hidden_) {
            inner_.TextWithin(text, x, y, height, colour, width);
        }
    }
    void Fill(int left, int top, int right, int bottom, Rgb colour) override {
        inner_.Fill(left, top, right, bottom, colour);
    }
    void Polyline(const std::vector<Point>& points, Rgb colour) override {
        inner_.Polyline(points, colour);
    }

    std::vector<Placed> pictures;
    std::vector<Caption> captions;

  private:
    Canvas& inner_;
    std::u16string_view hidden_;
};

// One window's drawing: its skin folder, background picture and painter.
struct WindowDrawing {
    QString folder;
    std::string_view background;
    std::function<void(Canvas&)> paint;
};

struct Drawn {
    QImage frame;
    std::vector<ProbeCanvas::Placed> pictures;
    std::vector<ProbeCanvas::Caption> captions;
};

Drawn Draw(ui::SkinImages& skins, const WindowDrawing& window, std::u16string_view hidden,
           qreal pixelRatio) {
    ui::QtCanvas canvas(skins, window.folder, pixelRatio);
    EXPECT_TRUE(canvas.Begin(window.background));
    ProbeCanvas probe(canvas, hidden);
    window.paint(probe);
    return {canvas.Result(), probe.pictures, probe.captions};
}

// The device pixels where two drawings differ.
std::vector<QPoint> Differences(const QImage& a, const QImage& b) {
    std::vector<QPoint> found;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                found.emplace_back(x, y);
            }
        }
    }
    return found;
}

// The smallest picture drawn before a caption that holds the caption's top-left corner: the
// button or box the caption belongs to. In window pixels; empty when there is none.
QRect HolderOf(const Drawn& drawn, const QString& folder, const ProbeCanvas::Caption& caption) {
    QRect best;
    for (std::size_t i = 0; i < caption.picturesBefore; ++i) {
        const auto& picture = drawn.pictures[i];
        const QSize size = ui::PictureSize(folder + QString::fromStdString(picture.file));
        const QRect rect(QPoint(picture.x, picture.y), size);
        if (size.isValid() && rect.contains(caption.x, caption.y) &&
            (best.isNull() || rect.width() * rect.height() < best.width() * best.height())) {
            best = rect;
        }
    }
    return best;
}

// Each caption's pixels lie inside the picture that holds it, at both pixel ratios.
void ExpectCaptionsInside(ui::SkinImages& skins, const WindowDrawing& window,
                          const std::vector<std::u16string_view>& texts) {
    for (const qreal ratio : {1.0, 2.0}) {
        const Drawn full = Draw(skins, window, {}, ratio);
        ASSERT_FALSE(full.frame.isNull());
        for (const auto text : texts) {
            const QString name = QString::fromStdU16String(std::u16string(text));
            std::vector<QRect> holders;
            for (const auto& caption : full.captions) {
                if (caption.text == text) {
                    const QRect holder = HolderOf(full, window.folder, caption);
                    ASSERT_FALSE(holder.isNull()) << name.toStdString() << " lies on no picture";
                    holders.emplace_back(holder.topLeft() * ratio, holder.size() * ratio);
                }
            }
            ASSERT_FALSE(holders.empty()) << name.toStdString() << " is not drawn";
            const auto pixels = Differences(full.frame, Draw(skins, window, text, ratio).frame);
            EXPECT_FALSE(pixels.empty()) << name.toStdString() << " draws nothing";
            int outside = 0;
            QRect spill;
            for (const QPoint& pixel : pixels) {
                if (std::none_of(holders.begin(), holders.end(),
                                 [&](const QRect& holder) { return holder.contains(pixel); })) {
                    ++outside;
                    spill |= QRect(pixel, QSize(1, 1));
                }
            }
            EXPECT_EQ(outside, 0) << name.toStdString() << " at ratio " << ratio
                                  << " crosses its picture " << holders.front().x() << ","
                                  << holders.front().y() << " " << holders.front().width() << "x"
                                  << holders.front().height() << " at " << spill.x() << ","
                                  << spill.y() << " " << spill.width() << "x" << spill.height();
        }
    }
}

class TextFitTest : public ::testing::Test {
  protected:
    TextFitTest() {
        ResetKeyRecords(state->keyRecords);
        state->image.lightEffect = 3;
        state->assign.selectedKey = NoKey;
        state->assign.currentKeyVk = KeyLayout[63].vk;
    }

    std::unique_ptr<AppState> state = std::make_unique<AppState>();
    ui::SkinImages skins;
    FakeDialogs dialogs;
    testing::FakeShell shell;
};

TEST_F(TextFitTest, MainWindowCaptionsStayInsideTheirButtonsAndBoxes) {
    ui::CTastrelDlg window(*state, skins, Skins(ui::SkinSubfolder::None), dialogs, shell,
                           "updater");
    ASSERT_EQ(window.Model().Sections(), SectionFlags{});  // every section open
    ExpectCaptionsInside(skins,
                         {Skins(ui::SkinSubfolder::None), "main.png",
                          [&](Canvas& canvas) { window.Model().Paint(canvas); }},
                         {u"Return", u"Cancel", u"Save", u"OFF", u"Bright"});
}

TEST_F(TextFitTest, KeyAssignmentCaptionsStayInsideTheirButtons) {
    ui::CKeyMap dialog(*state, skins, Skins(ui::SkinSubfolder::Custom), dialogs);
    dialog.Model().Open();
    ExpectCaptionsInside(skins,
                         {Skins(ui::SkinSubfolder::Custom), "Custom_BK.png",
                          [&](Canvas& canvas) { dialog.Model().PaintWindow(canvas); }},
                         {u"Default", u"Cancel", u"Save", u"Macro", u"Basic", u"Advance"});
    dialog.Model().Destroyed();
}

// At its cell height "Single/Combine" is about 85 pixels wide, from x 6 of a tab 81 pixels wide:
// it is narrowed to fit.
TEST_F(TextFitTest, SingleCombineTabCaptionStaysInsideItsTab) {
    ui::CKeyMap dialog(*state, skins, Skins(ui::SkinSubfolder::Custom), dialogs);
    dialog.Model().Open();
    ExpectCaptionsInside(skins,
                         {Skins(ui::SkinSubfolder::Custom), "Custom_BK.png",
                          [&](Canvas& canvas) { dialog.Model().PaintWindow(canvas); }},
                         {u"Single/Combine"});
    dialog.Model().Destroyed();
}

TEST_F(TextFitTest, MacroManagerCaptionsStayInsideTheirButtons) {
    ASSERT_TRUE(AddMacro(state->macroStore, u"Copy"));  // a macro to record into
    ui::CMacroRecordDlg dialog(*state, skins, Skins(ui::SkinSubfolder::MacroManagement), dialogs);
    dialog.Model().Open();
    // The button's caption while recording.
    const auto& record = dialog.Model().HotAreaOf(MacroManagerModel::AreaRecord).rect;
    dialog.Model().LeftButtonUp(record.left, record.top);
    ASSERT_TRUE(dialog.Model().Recorder().recordButtonOn);
    ExpectCaptionsInside(skins,
                         {Skins(ui::SkinSubfolder::MacroManagement), "MacroManagement.png",
                          [&](Canvas& canvas) { dialog.Model().Paint(canvas); }},
                         {u"Stop Recording", u"New", u"Delete", u"OK", u"Cancel"});
}

// "Start Recording" at its cell height is as wide as the 90-pixel button it starts inside: it is
// narrowed to fit.
TEST_F(TextFitTest, StartRecordingStaysInsideItsButton) {
    ui::CMacroRecordDlg dialog(*state, skins, Skins(ui::SkinSubfolder::MacroManagement), dialogs);
    dialog.Model().Open();
    ExpectCaptionsInside(skins,
                         {Skins(ui::SkinSubfolder::MacroManagement), "MacroManagement.png",
                          [&](Canvas& canvas) { dialog.Model().Paint(canvas); }},
                         {u"Start Recording"});
}

TEST_F(TextFitTest, ProfileManagerCaptionsStayInsideTheirButtons) {
    testing::TempFolder folder;
    ProfileStore profiles;
    profiles.profileFolder = folder.path();
    ui::CConfigureDlg dialog(*state, profiles, folder.path(), skins,
                             Skins(ui::SkinSubfolder::Config), dialogs);
    ExpectCaptionsInside(skins,
                         {Skins(ui::SkinSubfolder::Config), ProfileManagerModel::BackgroundImage,
                          [&](Canvas& canvas) { dialog.Model().Paint(canvas); }},
                         {u"New", u"Delete"});
}

// A drawing enlarged from window pixels repeats every pixel in a 2 x 2 block; text laid out at
// the screen's resolution has edges inside the blocks.
TEST_F(TextFitTest, TextAtTwiceThePixelRatioIsNotAnEnlargedDrawing) {
    ui::CTastrelDlg window(*state, skins, Skins(ui::SkinSubfolder::None), dialogs, shell,
                           "updater");
    const QImage single = window.Render(1);
    const QImage twice = window.Render(2);
    ASSERT_FALSE(single.isNull());
    EXPECT_EQ(twice.devicePixelRatio(), 2);
    EXPECT_EQ(twice.size(), single.size() * 2);
    EXPECT_EQ(twice.deviceIndependentSize(), QSizeF(single.size()));

    const WindowDrawing drawing{Skins(ui::SkinSubfolder::None), "main.png",
                                [&](Canvas& canvas) { window.Model().Paint(canvas); }};
    for (const std::u16string_view text : {u"Cancel", u"Save", u"Profile"}) {
        const Drawn full = Draw(skins, drawing, {}, 2);
        const auto pixels = Differences(full.frame, Draw(skins, drawing, text, 2).frame);
        ASSERT_FALSE(pixels.empty());
        std::set<std::pair<int, int>> blocks, split;
        for (const QPoint& pixel : pixels) {
            const int bx = pixel.x() / 2 * 2, by = pixel.y() / 2 * 2;
            blocks.insert({bx, by});
            const QRgb corner = full.frame.pixel(bx, by);
            if (full.frame.pixel(bx + 1, by) != corner || full.frame.pixel(bx, by + 1) != corner ||
                full.frame.pixel(bx + 1, by + 1) != corner) {
                split.insert({bx, by});
            }
        }
        EXPECT_GT(split.size() * 3, blocks.size())
            << QString::fromStdU16String(std::u16string(text)).toStdString() << ": only "
            << split.size() << " of " << blocks.size() << " blocks have an edge inside";
    }
}

// The main window draws its texts from the skin fonts skingen makes: each such text has the ink
// of Qt's own drawing of it, from the same top-left pixel to within a pixel of the same end.
TEST_F(TextFitTest, SkinFontTextsLandWhereQtWouldDrawThem) {
    testing::TempFolder withoutFonts;
    ASSERT_TRUE(QFile::copy(Skins(ui::SkinSubfolder::None) + "main.png",
                            QString::fromStdString((withoutFonts / "main.png").string())));
    const QString plainFolder = QString::fromStdString(withoutFonts.path().string()) + "/";
    struct Case {
        LanguageId language;
        std::u16string_view text;
        int height;
    };
    const Case cases[] = {
        {LanguageId::English, u"Cancel", 16},     {LanguageId::English, u"Macro Management", 15},
        {LanguageId::English, u"Brightness", 13}, {LanguageId::English, u"PgUp", 10},
        {LanguageId::Chinese, u"取消", 16},       {LanguageId::Chinese, u"按键响应时间", 15},
    };
    // The ink of `text` alone: where it differs from the bare background.
    const auto ink = [](ui::SkinImages& images, const QString& folder, const Case& c, qreal ratio) {
        ui::QtCanvas bare(images, folder, ratio);
        ui::QtCanvas drawn(images, folder, ratio);
        EXPECT_TRUE(bare.Begin("main.png") && drawn.Begin("main.png"));
        drawn.Text(c.text, 40, 300, c.height, Rgb{255, 255, 255});
        QRect box;
        int pixels = 0;
        for (const QPoint& pixel : Differences(bare.Result(), drawn.Result())) {
            box |= QRect(pixel, QSize(1, 1));
            ++pixels;
        }
        return std::make_pair(box, pixels);
    };
    for (const auto& c : cases) {
        const QString folder = ui::SkinFolder(QString::fromStdString(BinDir.string()), c.language,
                                              ui::SkinSubfolder::None);
        for (const qreal ratio : {1.0, 2.0}) {
            const std::string what =
                QString::fromStdU16String(std::u16string(c.text)).toStdString() + " at ratio " +
                std::to_string(ratio);
            const ui::SkinFont* font = skins.Font(folder, c.height, ratio);
            ASSERT_NE(font, nullptr) << what;
            ASSERT_TRUE(font->Covers(c.text)) << what;
            ui::SkinImages qtOnly;
            const auto [fromFont, fontPixels] = ink(skins, folder, c, ratio);
            const auto [fromQt, qtPixels] = ink(qtOnly, plainFolder, c, ratio);
            ASSERT_FALSE(fromQt.isNull()) << what;
            EXPECT_EQ(fromFont.top(), fromQt.top()) << what;
            EXPECT_EQ(fromFont.left(), fromQt.left()) << what;
            EXPECT_NEAR(fromFont.bottom(), fromQt.bottom(), 1) << what;
            EXPECT_NEAR(fromFont.right(), fromQt.right(), 1) << what;
            EXPECT_NEAR(fontPixels, qtPixels, qtPixels / 10) << what;
        }
    }
}

// Every text of the main window's frames has its skin font, in both languages and at both
// scales, so that the window starts without Qt's fonts: the captions with every section open,
// and the legend of every key, drawn on the keys in DIY mode.
TEST_F(TextFitTest, MainWindowTextsAllHaveSkinFonts) {
    for (const LanguageId language : {LanguageId::English, LanguageId::Chinese}) {
        state->languageId = language;
        const QString folder = ui::SkinFolder(QString::fromStdString(BinDir.string()), language,
                                              ui::SkinSubfolder::None);
        ui::CTastrelDlg window(*state, skins, folder, dialogs, shell, "updater");
        ui::FrameContents contents;
        window.Model().Paint(contents);
        ASSERT_GT(contents.texts.size(), 10u);
        for (const auto& key : KeyLayout) {
            contents.texts.emplace(10, key.label);
        }
        for (const qreal ratio : {1.0, 2.0}) {
            for (const auto& [height, text] : contents.texts) {
                const ui::SkinFont* font = skins.Font(folder, height, ratio);
                EXPECT_TRUE(font != nullptr && font->Covers(text))
                    << "no skin font draws \"" << QString::fromStdU16String(text).toStdString()
                    << "\" at height " << height << ", ratio " << ratio;
            }
        }
    }
}

}  // namespace
}  // namespace zentrik

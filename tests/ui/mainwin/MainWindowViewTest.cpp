/*
 * Checks what the main window draws against the skin images generated into ZENTRIK_BIN_DIR. The
 * fixture builds the window on a fresh AppState without showing it, so most tests draw through
 * Render. ExpectPicture compares every pixel of the keyboard picture, placed at KeyboardOrigin,
 * with kb_hl.png inside the lit rectangles and with kb_BK.png everywhere else. Other tests show
 * the window to check that its painting matches Render, slider clicks and the wheel, the help
 * pop-up's address text and the About box. One test runs the built programs in a shell to take
 * screenshots of a key changed by the command-line tool.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "config/AppState.h"
#include "config/KeyRecord.h"
#include "support/FakePlatform.h"
#include "support/TempFolder.h"
#include "ui/controls/CBitSlider.h"
#include "ui/controls/Resources.h"
#include "ui/mainwin/CTastrelDlg.h"

namespace zentrik {
namespace {

using testing::FakeDialogs;
using testing::FakeShell;

// The build folder is passed in as a macro; the skin folder and both programs are found under it.
const std::filesystem::path BinDir = ZENTRIK_BIN_DIR;

QString SkinFolderOfBuild() {
    return ui::SkinFolder(QString::fromStdString(BinDir.string()), LanguageId::English,
                          ui::SkinSubfolder::None);
}

QImage Skin(const char* file) {
    return ui::DecodeOpaque(SkinFolderOfBuild() + QString::fromLatin1(file));
}

// The area a lit key copies from kb_hl.png, in picture coordinates.
QRect KeyArea(int key) {
    // Right and bottom become a width and a height, so a key from left 100 to right 130 gives
    // width 30, and QRect::contains then covers x 100..129.
    const auto& r = KeyLayout[static_cast<std::size_t>(key)].keyRect;
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

class MainWindowViewTest : public ::testing::Test {
  protected:
    // The window is not shown here; the tests that need real painting or real input show it
    // themselves.
    MainWindowViewTest() {
        ui::InitResources();
        ResetKeyRecords(state->keyRecords);
        state->image.lightEffect = 3;
        state->image.responseTime = 5;
        state->assign.selectedKey = NoKey;
        window.resize(1000, 640);
    }

    // Each pixel of the keyboard picture must come from kb_hl.png inside `lit` and from
    // kb_BK.png elsewhere; `lit` is in picture coordinates, right and bottom exclusive.
    void ExpectPicture(const QImage& frame, const std::vector<QRect>& lit) {
        const QImage plain = Skin("kb_BK.png");
        const QImage bright = Skin("kb_hl.png");
        ASSERT_FALSE(plain.isNull());
        int wrong = 0;
        for (int y = 0; y < plain.height(); ++y) {
            for (int x = 0; x < plain.width(); ++x) {
                const bool on = std::any_of(lit.begin(), lit.end(),
                                            [&](const QRect& r) { return r.contains(x, y); });
                const QRgb expected = on ? bright.pixel(x, y) : plain.pixel(x, y);
                // A picture pixel at (x, y) sits at (x, y) plus KeyboardOrigin in the frame. Every
                // mismatch is counted, but only the first three are reported.
                if (frame.pixel(x + KeyboardOrigin.x, y + KeyboardOrigin.y) != expected &&
                    ++wrong <= 3) {
                    ADD_FAILURE() << "picture pixel " << x << "," << y
                                  << (on ? " should be lit" : " should be plain");
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }

    // Finds the child slider widget whose Id matches, or returns null when there is none.
    ui::CBitSlider* SliderWidget(int id) {
        for (auto* slider : window.findChildren<ui::CBitSlider*>()) {
            if (slider->Id() == id) {
                return slider;
            }
        }
        return nullptr;
    }

    std::unique_ptr<AppState> state = std::make_unique<AppState>();
    ui::SkinImages skins;
    FakeDialogs dialogs;
    FakeShell shell;
    ui::CTastrelDlg window{*state, skins, SkinFolderOfBuild(), dialogs, shell, "updater"};
};

// The window paints straight onto itself; what it shows must be the picture Render makes for
// screenshots and tests, with a key lit and the firmware panel's texts on it.
TEST_F(MainWindowViewTest, WhatTheWindowShowsIsWhatRenderMakes) {
    // Key 5 is selected, so a lit key appears in both images.
    state->assign.selectedKey = 5;
    QImage shown(window.size(), QImage::Format_RGB32);
    // The magenta fill makes any pixel the window leaves unpainted differ from what Render makes.
    shown.fill(Qt::magenta);
    window.render(&shown, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    // Both images are in RGB32 before the comparison, so == compares pixels of the same format.
    const QImage rendered = window.Render(1).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(rendered.size(), shown.size());
    EXPECT_TRUE(shown == rendered);
}

TEST_F(MainWindowViewTest, RendersFromTheGeneratedSkinsWithThePlainPicture) {
    const QImage frame = window.Render();
    ASSERT_EQ(frame.size(), QSize(1000, 640));
    // With no key selected and no key modified, the whole keyboard picture must be plain
    // kb_BK.png.
    ExpectPicture(frame, {});
    // The logo is copied opaque at its place.
    const QImage logo = Skin("logo.png");
    EXPECT_EQ(frame.copy(19, 35, logo.width(), logo.height()), logo);
}

TEST_F(MainWindowViewTest, HoveredAndModifiedKeysAreLitExactlyAtTheirRectangles) {
    const int a = 63;
    const auto& rect = KeyLayout[a].keyRect;
    // The mouse moves to 3 pixels inside key 63's top-left corner in window coordinates, and
    // hovering there selects that key.
    window.Model().MouseMove(rect.left + KeyboardOrigin.x + 3, rect.top + KeyboardOrigin.y + 3,
                             false);
    ASSERT_EQ(state->assign.selectedKey, a);
    state->keyModifiedFlags[5] = 1;
    state->keyModifiedFlags[EnterKeyIndex] = 1;
    state->keyModifiedFlags[WinKeyIndex] = 1;  // never drawn lit
    const auto& enter = KeyLayout[EnterKeyIndex].keyRect;
    // The Enter key lights as two rectangles: 41x26 on top and 34x28 below, shifted 7 pixels
    // right. The Win key's flag is set, yet its area must stay plain because it is not in the
    // list.
    ExpectPicture(window.Render(), {KeyArea(a), KeyArea(5), QRect(enter.left, enter.top, 41, 26),
                                    QRect(enter.left + 7, enter.top + 26, 34, 28)});
}

TEST_F(MainWindowViewTest, SliderJumpsToTheClickAndIgnoresTheWheel) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The window is shown and repainted so the slider widgets have their geometry, which must
    // equal the model's placement.
    window.repaint();
    auto* report = SliderWidget(ReportRateSliderId);
    ASSERT_NE(report, nullptr);
    const Rect place = window.Model().SliderPlacement(ReportRateSliderId).rect;
    EXPECT_EQ(report->geometry(), QRect(place.left, place.top, place.Width(), place.Height()));

    // 0..3 over a 205-pixel channel that starts 13 pixels in: 2.49 stays 2, 2.5 goes up.
    struct Case {
        int channelX;
        int position;
    };
    // 154*3/205 = 2.25 gives 2, and the ends 0 and 205 give 0 and 3. The clicks land at
    // SliderChannelLeft plus the offset, 8 pixels down.
    for (const auto& c : {Case{154, 2}, Case{171, 3}, Case{170, 2}, Case{0, 0}, Case{205, 3}}) {
        QTest::mouseClick(report, Qt::LeftButton, {}, QPoint(SliderChannelLeft + c.channelX, 8));
        EXPECT_EQ(window.Model().Slider(ReportRateSliderId).position, c.position) << c.channelX;
        // The report rate takes the slider position as it is.
        EXPECT_EQ(state->image.reportRate, c.position);
    }

    QWheelEvent wheel(QPointF(100, 8), report->mapToGlobal(QPointF(100, 8)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(report, &wheel);
    // One wheel notch down (-120) must leave the rate at 3, as set by the last click.
    EXPECT_EQ(state->image.reportRate, 3);

    // Enter and Esc do not close the window.
    QTest::keyClick(&window, Qt::Key_Escape);
    QTest::keyClick(&window, Qt::Key_Return);
    EXPECT_TRUE(window.isVisible());
}

// The program itself, offscreen: a picture of the window after the start-up read, and a key
// changed from the command line lit in the next picture.
TEST(WindowProgram, ScreenshotShowsAKeyChangedFromTheCommandLine) {
    testing::TempFolder folder;
    const auto sim = (folder / "keyboard.bin").string();
    const auto data = (folder / "data").string();
    // The program runs offscreen with the simulated keyboard file and the data folder, then writes
    // a screenshot. The paths are quoted for the shell, stderr is discarded, and the exit status
    // must be 0.
    const auto shoot = [&](const std::string& file) {
        const std::string command = "QT_QPA_PLATFORM=offscreen '" + (BinDir / "zentrik").string() +
                                    "' --simulate='" + sim + "' --data-dir '" + data +
                                    "' --screenshot '" + (folder / file).string() + "' 2>/dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0);
        return QImage(QString::fromStdString((folder / file).string()));
    };
    const QImage before = shoot("before.png");
    ASSERT_EQ(before.size(), QSize(1000, 640));

    const std::string map = "'" + (BinDir / "zentrikctl").string() + "' --simulate='" + sim +
                            "' --data-dir '" + data + "' map A single B >/dev/null";
    // The command-line tool maps a key on the same simulated keyboard and data folder, so the next
    // start of the window program reads the change.
    ASSERT_EQ(std::system(map.c_str()), 0);
    const QImage after = shoot("after.png");
    ASSERT_EQ(after.size(), QSize(1000, 640));

    const QRect a = KeyArea(63).translated(KeyboardOrigin.x, KeyboardOrigin.y);
    const QImage bright = Skin("kb_hl.png");
    // Key 63 is the key this map changes. Its area must differ from before and match kb_hl.png
    // exactly.
    EXPECT_NE(before.copy(a), after.copy(a));
    EXPECT_EQ(after.copy(a).convertToFormat(QImage::Format_RGB32),
              bright.copy(KeyArea(63)).convertToFormat(QImage::Format_RGB32));
    const QRect s = KeyArea(64).translated(KeyboardOrigin.x, KeyboardOrigin.y);
    EXPECT_EQ(before.copy(s), after.copy(s));  // its neighbour is untouched
}

TEST_F(MainWindowViewTest, TheHomePageAddressEndsInsideTheHelpPopUp) {
    const QImage closed = window.Render();
    // A button-up at (940, 10) clicks the help button; the pop-up is then drawn at (830, 22).
    window.Model().LeftButtonUp(940, 10);  // the help button
    ASSERT_TRUE(window.Model().HelpOpen());
    const QImage open = window.Render();
    const QImage popup = Skin("HelpWindow.png");
    ASSERT_FALSE(popup.isNull());
    const QRect area(830, 22, popup.width(), popup.height());
    // The address line's band: whatever differs there from the bare pop-up is its text.
    int textLeft = open.width(), textRight = -1;
    // The scan covers the pop-up's first 25 rows and runs past its right edge to the window's
    // edge. Pixels outside the pop-up are compared with the closed frame, so text that overflows
    // is caught too.
    for (int y = area.top(); y < area.top() + 25; ++y) {
        for (int x = area.left(); x < open.width(); ++x) {
            const QRgb under = area.contains(x, y) ? popup.pixel(x - area.left(), y - area.top())
                                                   : closed.pixel(x, y);
            if (open.pixel(x, y) != under) {
                textLeft = std::min(textLeft, x);
                textRight = std::max(textRight, x);
            }
        }
    }
    ASSERT_GE(textRight, 0) << "no address drawn";
    EXPECT_GE(textLeft, 850);
    // The text must start at least 20 pixels into the pop-up and end at least 4 pixels inside its
    // right edge.
    EXPECT_LE(textRight, area.right() - 4) << "the address runs over the pop-up's edge";
}

TEST_F(MainWindowViewTest, TheAboutBoxNamesTheProgramAndItsVersion) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QString title;
    QStringList lines;
    bool menuShown = false;
    // The window menu opens on a right click; its only item opens the About box, modal.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr || menu->actions().isEmpty()) {
            if (menu != nullptr) {
                menu->close();
            }
            return;
        }
        menuShown = true;
        QTimer::singleShot(0, [&] {
            QWidget* about = QApplication::activeModalWidget();
            if (about == nullptr) {
                return;
            }
            title = about->windowTitle();
            for (const auto* label : about->findChildren<QLabel*>()) {
                lines << label->text();
            }
            about->close();
        });
        menu->actions().first()->trigger();
        menu->close();
    });
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(500, 300),
                            window.mapToGlobal(QPoint(500, 300)));
    QApplication::sendEvent(&window, &click);
    // The menu must have appeared, so a window with no menu fails here rather than on an empty
    // title.
    ASSERT_TRUE(menuShown);
    EXPECT_EQ(title, QStringLiteral("About Zentrik keyboard settings"));
    const QString all = lines.join(u'\n');
    EXPECT_TRUE(all.contains(QStringLiteral("Zentrik keyboard settings"))) << all.toStdString();
    // The version the project is built as, from the build files, not one written in the code.
    EXPECT_TRUE(all.contains(QStringLiteral("version " ZENTRIK_VERSION))) << all.toStdString();
    // The About text must not contain the word Tastrel, even though the dialog class is named
    // CTastrelDlg.
    EXPECT_FALSE(all.contains(QStringLiteral("Tastrel"))) << all.toStdString();
}

}  // namespace
}  // namespace zentrik

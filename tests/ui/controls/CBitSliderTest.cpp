/*
 * Tests CBitSlider, a slider control that reports left-button presses and drags to a SliderInput
 * with its id. It also swallows wheel events and lets its parent's drawing show through. Recorder
 * logs each call as a string, and Window paints its whole area in one colour and counts wheel
 * events. The fixture places the slider at (40, 30), sized 220×17, inside the window and sends it
 * synthesised mouse events at local y 8.
 */
#include "ui/controls/CBitSlider.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>

#include <string>
#include <vector>

namespace {

using zentrik::ui::CBitSlider;
using zentrik::ui::SliderInput;

struct Recorder : SliderInput {
    // Logged as "press <id> <x>", e.g. "press 1017 30", so the whole sequence can be compared at
    // once.
    void SliderPress(int id, int x) override {
        calls.push_back("press " + std::to_string(id) + " " + std::to_string(x));
    }
    void SliderDrag(int id, int x) override {
        calls.push_back("drag " + std::to_string(id) + " " + std::to_string(x));
    }
    std::vector<std::string> calls;
};

// Stands for the main window: paints everything, sliders included, in one colour.
class Window : public QWidget {
  public:
    Window() { resize(300, 80); }
    int wheelEvents = 0;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), QColor(0x12, 0x34, 0x56));
    }
    // Any wheel event passed on to the window shows up in this count.
    void wheelEvent(QWheelEvent*) override { ++wheelEvents; }
};

class CBitSliderTest : public ::testing::Test {
  protected:
    // The slider covers window x 40..259 and y 30..46.
    CBitSliderTest() { slider_.setGeometry(40, 30, 220, 17); }

    // `(x, 8)` is near the middle of the 17-pixel height, in slider coordinates. The global
    // position is mapped from it.
    void Mouse(QEvent::Type type, int x, Qt::MouseButton button, Qt::MouseButtons held) {
        const QPointF local(x, 8);
        QMouseEvent event(type, local, slider_.mapToGlobal(local), button, held, Qt::NoModifier);
        QApplication::sendEvent(&slider_, &event);
    }

    Recorder input_;
    Window window_;
    // Built after `window_` and `input_`, which it is given. The id 1017 is echoed in every call.
    CBitSlider slider_{&window_, input_, 1017};
};

TEST_F(CBitSliderTest, ReportsLeftPressesAndDragsInItsOwnCoordinates) {
    // A left press and two held moves are reported; x 250 lies past the 220-pixel width yet is
    // reported unchanged. Moves after the release, and a right-button press and drag, are ignored.
    Mouse(QEvent::MouseButtonPress, 30, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, 45, Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, 250, Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, 250, Qt::LeftButton, Qt::NoButton);
    Mouse(QEvent::MouseMove, 60, Qt::NoButton, Qt::NoButton);
    Mouse(QEvent::MouseButtonPress, 70, Qt::RightButton, Qt::RightButton);
    Mouse(QEvent::MouseMove, 80, Qt::NoButton, Qt::RightButton);
    EXPECT_EQ(input_.calls,
              (std::vector<std::string>{"press 1017 30", "drag 1017 45", "drag 1017 250"}));
}

TEST_F(CBitSliderTest, WheelChangesNothing) {
    const QPointF local(100, 8);
    // One notch downward: angle delta (0, -120).
    QWheelEvent wheel(local, slider_.mapToGlobal(local), {}, {0, -120}, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&slider_, &wheel);
    // Accepted and not passed on to the window, and no slider call was made.
    EXPECT_TRUE(wheel.isAccepted());
    EXPECT_EQ(window_.wheelEvents, 0);
    EXPECT_TRUE(input_.calls.empty());
}

// The slider covers part of the window's drawing and must leave it visible.
TEST_F(CBitSliderTest, WindowDrawingShowsThroughTheSlider) {
    const QRgb windowColour = qRgb(0x12, 0x34, 0x56);
    const QImage rendered = window_.grab().toImage();
    // (40, 30) is the slider's top-left corner and (150, 38) its middle. Both must show the
    // window's colour in the offscreen render.
    EXPECT_EQ(rendered.pixel(40, 30), windowColour);
    EXPECT_EQ(rendered.pixel(150, 38), windowColour);

    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    // Takes the pixels actually on screen, not the widget's own render. (259, 46) is the slider's
    // bottom-right pixel: 40 + 220 - 1 and 30 + 17 - 1.
    const QImage onScreen = window_.screen()->grabWindow(window_.winId()).toImage();
    ASSERT_FALSE(onScreen.isNull());
    EXPECT_EQ(onScreen.pixel(150, 38), windowColour);
    EXPECT_EQ(onScreen.pixel(259, 46), windowColour);
}

}  // namespace

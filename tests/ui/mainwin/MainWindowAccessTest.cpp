/*
 * Tests keyboard and screen-reader access to the main window while it runs on a simulated keyboard
 * through the same protocol, event reader and sync engine the program uses. The fixture starts the
 * reader, reads every setting from the simulated keyboard, snapshots and saves the key records,
 * then shows a 1000x640 window. The first test tabs through each area and counts cyan pixels to
 * prove that exactly one ring is drawn at a time, then checks Space on Save, the arrow keys on a
 * slider and that Enter, Esc and F1 change nothing. The second walks the accessibility tree and
 * checks each area's name, role, state, value and hit-test.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QImage>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <memory>

#include "app/TaskQueue.h"
#include "config/KeyRecord.h"
#include "link/EventReader.h"
#include "link/SyncEngine.h"
#include "sim/SimulatedKeyboard.h"
#include "support/FakePlatform.h"
#include "support/Recording.h"
#include "support/TempFolder.h"
#include "ui/controls/Resources.h"
#include "ui/mainwin/CTastrelDlg.h"

namespace zentrik {
namespace {

using namespace std::chrono_literals;

// The focus ring colour; every comparison masks with 0xFFFFFF, so only the RGB part counts and
// alpha is ignored.
const QRgb Cyan = qRgb(0, 255, 255);

// The pixels of the 2-pixel ring just outside `area`.
std::vector<QPoint> RingOf(const AccessibleArea& area) {
    std::vector<QPoint> ring;
    const Rect& r = area.rect;
    // For left 10 and right 20 the x loop runs 8..21, so up to two columns on each side are
    // visited; every point the rect's Contains rejects joins the ring.
    for (int y = r.top - 2; y < r.bottom + 2; ++y) {
        for (int x = r.left - 2; x < r.right + 2; ++x) {
            if (!r.Contains(x, y)) {
                ring.emplace_back(x, y);
            }
        }
    }
    return ring;
}

// Counts every pixel of the frame that matches the ring colour; this is compared against a
// baseline, so cyan already in the artwork is not mistaken for a ring.
int CyanPixels(const QImage& frame) {
    int count = 0;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            count += (frame.pixel(x, y) & 0xFFFFFF) == (Cyan & 0xFFFFFF) ? 1 : 0;
        }
    }
    return count;
}

// The main window on the simulated keyboard, read at start as the program does.
class MainWindowAccessTest : public ::testing::Test {
  protected:
    // The reader is started before ReadAllSettings, because both the reader and the engine use the
    // same acknowledgement signal.
    MainWindowAccessTest() {
        ui::InitResources();
        ResetKeyRecords(state->keyRecords);
        reader.Start();
        window.Model().AttachEngine(engine);
        EXPECT_EQ(engine.ReadAllSettings(), TransferStatus::Ok);
        TakeSnapshot(*state);
        SaveKeyRecords(*state);
        // These are set after TakeSnapshot, so the snapshot keeps what was read from the keyboard
        // while the image holds the test's values.
        state->image.lightEffect = 3;
        state->assign.selectedKey = NoKey;
        window.resize(1000, 640);
        window.show();
        // The checks here are EXPECT rather than ASSERT, because gtest's fatal assertions need a
        // function that returns void and cannot be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // The reader is stopped here, before the members that it reads into are destroyed in reverse
    // declaration order.
    ~MainWindowAccessTest() override { reader.Stop(); }

    QString Skins() const {
        return ui::SkinFolder(QString::fromStdString(std::filesystem::path(ZENTRIK_BIN_DIR)),
                              LanguageId::English, ui::SkinSubfolder::None);
    }

    testing::TempFolder folder;
    sim::SimulatedKeyboard keyboard;
    testing::RecordingPacer pacer;
    ReportProtocol protocol{keyboard, pacer};
    AcknowledgementSignal acknowledgements;
    TaskQueue queue;
    EventReader reader{keyboard, acknowledgements, queue, [](std::uint8_t) {}};
    std::unique_ptr<AppState> state = std::make_unique<AppState>();
    testing::FakeDialogs dialogs;
    testing::FakeShell shell;
    ui::SkinImages skins;
    // Members are built in declaration order, so the window comes after state and skins, and the
    // engine comes after the window, whose Model() it is given.
    ui::CTastrelDlg window{*state, skins, Skins(), dialogs, shell, "updater"};
    SyncEngine engine{
        *state,  protocol, acknowledgements,   {folder.path(), folder.path()}, window.Model(),
        dialogs, shell,    SyncOptions{1000ms}};
};

// Tab walks every area with one ring around it and none left behind; Space on Save saves.
TEST_F(MainWindowAccessTest, TabMovesTheRingAndSpaceOnSaveSaves) {
    // This baseline is taken before the first Tab, and every later frame is compared against it.
    const int background = CyanPixels(window.Render(1));
    const auto areas = window.Model().Areas();
    ASSERT_GT(areas.size(), 20u);
    for (const auto& area : areas) {
        QTest::keyClick(&window, Qt::Key_Tab);
        // Each Tab must land on the next entry of Areas(), so that list order is the tab order.
        ASSERT_EQ(window.Model().FocusedArea(), area.id);
        const QImage frame = window.Render(1);
        const auto ring = RingOf(area);
        int onRing = 0;
        for (const auto& point : ring) {
            onRing += (frame.pixel(point) & 0xFFFFFF) == (Cyan & 0xFFFFFF) ? 1 : 0;
        }
        EXPECT_EQ(onRing, static_cast<int>(ring.size())) << area.id;
        // Every ring pixel is cyan, and the total equals the baseline plus the ring, so no ring
        // from an earlier area is left behind.
        EXPECT_EQ(CyanPixels(frame), background + onRing) << area.id;
    }
    QTest::keyClick(&window, Qt::Key_Backtab);
    // After the loop the focus sits on the last area, so one Backtab lands on the second to last.
    EXPECT_EQ(window.Model().FocusedArea(), areas[areas.size() - 2].id);

    while (window.Model().FocusedArea() != HitSave) {
        QTest::keyClick(&window, Qt::Key_Backtab);
    }
    // The brightness is changed only in the working image, so the two checks below show that Space
    // on Save wrote it to the keyboard's memory and took a new snapshot.
    state->image.lightBrightness = 20;
    QTest::keyClick(&window, Qt::Key_Space);
    EXPECT_EQ(keyboard.Memory().brightness, 20);
    EXPECT_EQ(state->snapshot.lightBrightness, 20);
    // The save showed no message through the fake dialogs.
    EXPECT_TRUE(dialogs.messages.empty());

    // The arrows move a focused slider; Enter, Esc and F1 still do nothing.
    while (window.Model().FocusedArea() != BrightnessSliderId) {
        QTest::keyClick(&window, Qt::Key_Tab);
    }
    const int before = window.Model().Slider(BrightnessSliderId).position;
    QTest::keyClick(&window, Qt::Key_Right);
    EXPECT_EQ(window.Model().Slider(BrightnessSliderId).position, before + 1);
    // The slider's position and the brightness share one scale, so one Right press raises both by
    // exactly 1.
    EXPECT_EQ(state->image.lightBrightness, before + 1);
    for (const auto key : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_F1}) {
        QTest::keyClick(&window, key);
    }
    // None of the three keys may close the window, move the focus or open the help.
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.Model().FocusedArea(), BrightnessSliderId);
    EXPECT_FALSE(window.Model().HelpOpen());
}

TEST_F(MainWindowAccessTest, AScreenReaderReadsEachAreasNameRoleAndValue) {
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&window);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->role(), QAccessible::Window);
    const auto areas = window.Model().Areas();
    ASSERT_EQ(root->childCount(), static_cast<int>(areas.size()));
    // Pressing the brightness slider at the right end of its channel gives the value 50 that the
    // Brightness case expects.
    window.Model().SliderPress(BrightnessSliderId, SliderChannelRight);
    // With game mode set to 1, "Game Mode on" reads checked and "Game Mode off" reads unchecked.
    state->image.gameMode = 1;
    struct Expected {
        QString name;
        QAccessible::Role role;
        QVariant value;
        bool checkable, checked;
    };
    const std::vector<Expected> cases = {
        {"Save", QAccessible::Button, {}, false, false},
        {"Brightness", QAccessible::Slider, 50, false, false},
        {"Speed", QAccessible::Slider, 0, false, false},
        {"Game Mode on", QAccessible::RadioButton, {}, true, true},
        {"Game Mode off", QAccessible::RadioButton, {}, true, false},
        {"Effect", QAccessible::ComboBox, {}, false, false},
        {"Key Esc", QAccessible::Button, {}, false, false},
    };
    for (const auto& c : cases) {
        QAccessibleInterface* found = nullptr;
        // Children are matched by name; if two children share a name, the last one wins.
        for (int i = 0; i < root->childCount(); ++i) {
            if (root->child(i)->text(QAccessible::Name) == c.name) {
                found = root->child(i);
            }
        }
        ASSERT_NE(found, nullptr) << c.name.toStdString();
        EXPECT_EQ(root->indexOfChild(found) >= 0, true);
        EXPECT_EQ(found->parent(), root);
        EXPECT_EQ(found->role(), c.role) << c.name.toStdString();
        EXPECT_EQ(found->state().checkable, c.checkable) << c.name.toStdString();
        EXPECT_EQ(found->state().checked, c.checked) << c.name.toStdString();
        auto* value = found->valueInterface();
        // Only areas whose case gives a value (the sliders) may expose a value interface, and its
        // text must be that value as a string.
        EXPECT_EQ(value != nullptr, c.value.isValid()) << c.name.toStdString();
        if (value != nullptr) {
            EXPECT_EQ(value->currentValue(), c.value) << c.name.toStdString();
            EXPECT_EQ(found->text(QAccessible::Value), c.value.toString());
        }
        // The area is where the window draws it, and a point in it finds it again.
        const QRect rect = found->rect();
        // The centre of the rect that the child reports must hit-test back to the same child.
        EXPECT_EQ(root->childAt(rect.center().x(), rect.center().y()), found)
            << c.name.toStdString();
    }
    // Asking for the child one past the last index returns no interface.
    EXPECT_EQ(root->child(root->childCount()), nullptr);
}

}  // namespace
}  // namespace zentrik

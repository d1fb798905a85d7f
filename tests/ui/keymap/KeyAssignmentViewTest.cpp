/*
 * Checks the key assignment window as it is drawn and driven by the mouse, then runs the whole
 * path from the main window to the simulated keyboard. The view tests build an AppState with key
 * 63 selected, open a CKeyMap on the Custom skin folder and compare rendered images before and
 * after clicks or pointer moves. The end-to-end fixture wires a simulated keyboard, its reader and
 * a SyncEngine to the main window, so that clicking a key on the picture opens the key window
 * through OpenKeyAssignment. Saves in that window go through engine.SaveKeymap. The main window's
 * own Save then writes the image to the keyboard's memory, which the test reads back.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>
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
#include "ui/controls/VividTree.h"
#include "ui/keymap/CKeyMap.h"
#include "ui/mainwin/CTastrelDlg.h"
#include "windows/OpenKeyAssignment.h"

namespace zentrik {
namespace {

using namespace std::chrono_literals;
using testing::FakeDialogs;
using Model = KeyAssignmentModel;

const std::filesystem::path BinDir = ZENTRIK_BIN_DIR;

QString Skins(ui::SkinSubfolder sub) {
    return ui::SkinFolder(QString::fromStdString(BinDir.string()), LanguageId::English, sub);
}

QPoint Centre(const Model::KeyMapButton& button) {
    const Rect& r = button.rect;
    // The right and bottom edges are taken as one past the last pixel, so a button with left 10
    // and right 30 gives x = (10 + 29) / 2 = 19.
    return QPoint((r.left + r.right - 1) / 2, (r.top + r.bottom - 1) / 2);
}

TEST(KeyAssignmentView, OpensAtTheSkinsSizeAndTabsSwitchPages) {
    auto state = std::make_unique<AppState>();
    ResetKeyRecords(state->keyRecords);
    state->assign.selectedKey = 63;
    state->assign.currentKeyVk = KeyLayout[63].vk;
    ui::SkinImages skins;
    FakeDialogs dialogs;
    ui::CKeyMap dialog(*state, skins, Skins(ui::SkinSubfolder::Custom), dialogs);
    dialog.Model().Open();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    const QImage background =
        skins.Get(ui::SkinPath(Skins(ui::SkinSubfolder::Custom), "Custom_BK.png"));
    ASSERT_FALSE(background.isNull());
    // The window takes its size from the background picture, so a missing or differently sized
    // skin shows up here.
    EXPECT_EQ(dialog.size(), background.size());
    EXPECT_EQ(dialog.Render().size(), background.size());
    EXPECT_EQ(dialog.Model().CurrentPage(), Model::PageSingleCombine);
    EXPECT_TRUE(dialog.SingleField().isVisible());
    EXPECT_FALSE(dialog.Tree().isVisible());

    // One row per page tab: whether the Single/Combine fields, the macro list and the function
    // tree should be visible once that tab is clicked.
    struct Case {
        Model::Button tab;
        std::int32_t page;
        bool fields, list, tree;
    };
    for (const auto& c :
         {Case{Model::ButtonTabBasic, Model::PageBasic, false, false, true},
          Case{Model::ButtonTabMacro, Model::PageMacro, false, true, false},
          Case{Model::ButtonTabAdvance, Model::PageAdvance, false, false, false},
          Case{Model::ButtonTabSingleCombine, Model::PageSingleCombine, true, false, false}}) {
        // The frame before the click lets the check below catch a page switch that changes the
        // model but not the picture.
        const QImage before = dialog.Render();
        QTest::mouseClick(&dialog, Qt::LeftButton, {}, Centre(dialog.Model().ButtonAt(c.tab)));
        EXPECT_EQ(dialog.Model().CurrentPage(), c.page);
        EXPECT_EQ(dialog.SingleField().isVisible(), c.fields);
        EXPECT_EQ(dialog.MacroList().isVisible(), c.list);
        EXPECT_EQ(dialog.Tree().isVisible(), c.tree);
        EXPECT_NE(dialog.Render(), before) << "page " << c.page << " looks like the last one";
    }
    dialog.Model().Destroyed();
}

// On the "Advance" page the browse button under the pointer shows its hover picture, whether the
// pointer came from empty space or from one of the window's buttons, and only that one.
TEST(KeyAssignmentView, BrowseButtonUnderThePointerIsLit) {
    auto state = std::make_unique<AppState>();
    ResetKeyRecords(state->keyRecords);
    state->assign.selectedKey = 63;
    state->assign.currentKeyVk = KeyLayout[63].vk;
    ui::SkinImages skins;
    FakeDialogs dialogs;
    const QString folder = Skins(ui::SkinSubfolder::Custom);
    ui::CKeyMap dialog(*state, skins, folder, dialogs);
    dialog.Model().Open();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(&dialog, Qt::LeftButton, {},
                      Centre(dialog.Model().ButtonAt(Model::ButtonTabAdvance)));
    ASSERT_EQ(dialog.Model().CurrentPage(), Model::PageAdvance);

    const QImage plain = skins.Get(ui::SkinPath(folder, "view.png"));
    const QImage lit = skins.Get(ui::SkinPath(folder, "view02.png"));
    ASSERT_FALSE(plain.isNull());
    // If both pictures were equal, the lit/plain comparisons below could not tell the rows apart.
    ASSERT_NE(plain, lit);
    const auto browse = [&](int row) {
        const Rect place = Model::AdvancePartRect(row, Model::PartBrowse);
        // Crops the frame at the row's browse part, using the plain picture's size, so it can be
        // compared pixel for pixel with either skin picture.
        return dialog.Render(1).copy(place.left, place.top, plain.width(), plain.height());
    };
    const QPoint empty(5, 200);
    const QPoint button = Centre(dialog.Model().ButtonAt(Model::ButtonTabBasic));
    for (const QPoint from : {empty, button}) {
        for (int row = 0; row < Model::AdvanceRowCount; ++row) {
            // Each row is approached fresh from the same starting point, so a lit state left over
            // from the previous row would show up as two lit buttons.
            QTest::mouseMove(&dialog, from);
            QTest::mouseMove(&dialog,
                             QPoint(270, Model::AdvanceRowTop[static_cast<std::size_t>(row)]));
            for (int other = 0; other < Model::AdvanceRowCount; ++other) {
                EXPECT_EQ(browse(other), other == row ? lit : plain)
                    << "row " << other << " with the pointer on row " << row << " from " << from.x()
                    << "," << from.y();
            }
        }
        // Leaving for empty space must clear the hover from every row, not just the one last lit.
        QTest::mouseMove(&dialog, empty);
        for (int row = 0; row < Model::AdvanceRowCount; ++row) {
            EXPECT_EQ(browse(row), plain) << "row " << row << " after the pointer left";
        }
    }
    dialog.Model().Destroyed();
}

// From a click on the keyboard picture to the keyboard: the key assignment window opens on the
// key, LCtrl and C are captured for Combine through the hook, Save in both windows.
class KeyAssignmentEndToEnd : public ::testing::Test {
  protected:
    // The reader is started before ReadAllSettings so the keyboard's replies are picked up.
    // Snapshot, records and keymap are then saved as the baseline, before the engine is attached
    // and the key window is hooked up.
    KeyAssignmentEndToEnd() {
        ResetKeyRecords(state->keyRecords);
        reader.Start();
        EXPECT_EQ(engine.ReadAllSettings(), TransferStatus::Ok);
        TakeSnapshot(*state);
        SaveKeyRecords(*state);
        engine.SaveKeymap(state->image, state->keyRecords);
        window.Model().AttachEngine(engine);
        // Clicking a key on the picture calls this with the key index; the dialog's Run serves as
        // the modal step and the engine's SaveKeymap as the save step.
        window.onOpenKeyAssignment = [this](int key) {
            OpenKeyAssignment(
                *state, key, folder / "keymap.bin", [this] { return dialog.Run(); },
                [this](const ConfigImage& image, const KeyRecordTable& records) {
                    engine.SaveKeymap(image, records);
                });
        };
        // Large enough that the main window's Save at (950, 620) lies inside it.
        window.resize(1000, 640);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    ~KeyAssignmentEndToEnd() override { reader.Stop(); }

    // Clicks key `key` on the picture; while the key window is open, `inside` runs in it.
    void ClickKey(int key, const std::function<void()>& inside) {
        bool ran = false;
        // The click is handled while the key window is open, so the test body runs from a 10 ms
        // timer. It fires during that handling, waits until the dialog is visible and uses `ran`
        // to run `inside` only once.
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, &window, [&] {
            if (ran || !dialog.isVisible()) {
                return;
            }
            ran = true;
            poll.stop();
            dialog.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
            // Let the focus that comes with the activation land first, as it does long before a
            // person clicks: a late one would choose its field after the test's click.
            QTest::qWait(100);
            inside();
        });
        poll.start();
        const auto& rect = KeyLayout[static_cast<std::size_t>(key)].keyRect;
        // Five pixels in from the key's top-left corner, shifted by the keyboard picture's place
        // in the window.
        const QPoint at(rect.left + KeyboardOrigin.x + 5, rect.top + KeyboardOrigin.y + 5);
        QTest::mouseMove(&window, at);
        QTest::mouseClick(&window, Qt::LeftButton, {}, at);
        // Checked after the click returns, so it fails if the key window never became visible
        // while the click was handled.
        EXPECT_TRUE(ran);
    }

    void CaptureCtrlC() {
        // The Combine field is only visible on the Single/Combine page, so that tab is clicked
        // first.
        QTest::mouseClick(&dialog, Qt::LeftButton, {},
                          Centre(dialog.Model().ButtonAt(Model::ButtonTabSingleCombine)));
        QTest::mouseClick(&dialog.CombineField(), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.CombineField().hasFocus(); }));
        QTest::qWait(20);
        // One press each, as the keyboard sends them (QTest would press Ctrl again for a
        // modifier given with C).
        QTest::keyPress(&dialog.CombineField(), Qt::Key_Control);
        QTest::keyPress(&dialog.CombineField(), Qt::Key_C);
        QTest::keyRelease(&dialog.CombineField(), Qt::Key_C);
        QTest::keyRelease(&dialog.CombineField(), Qt::Key_Control);
    }

    void SaveInKeyWindow() {
        QTest::mouseClick(&dialog, Qt::LeftButton, {},
                          Centre(dialog.Model().ButtonAt(Model::ButtonSave)));
    }

    KeyMapEntry OnKeyboard(int key) const {
        // Reads the key's entry straight from the simulated keyboard's memory, through the key's
        // index in the keymap table.
        return keyboard.Memory().keyMap[static_cast<std::size_t>(
            KeyLayout[static_cast<std::size_t>(key)].KeyMapIndex())];
    }

    // Members are built in this order and destroyed in reverse. The reader needs the keyboard,
    // acknowledgements and queue above it, the engine needs the window's model, and the dialog
    // takes the window as its parent.
    testing::TempFolder folder;
    sim::SimulatedKeyboard keyboard;
    testing::RecordingPacer pacer;
    ReportProtocol protocol{keyboard, pacer};
    AcknowledgementSignal acknowledgements;
    TaskQueue queue;
    EventReader reader{keyboard, acknowledgements, queue, [](std::uint8_t) {}};
    std::unique_ptr<AppState> state = std::make_unique<AppState>();
    FakeDialogs dialogs;
    testing::FakeShell shell;
    ui::SkinImages skins;
    ui::CTastrelDlg window{*state,  skins, Skins(ui::SkinSubfolder::None),
                           dialogs, shell, "updater"};
    SyncEngine engine{
        *state,  protocol, acknowledgements,   {folder.path(), folder.path()}, window.Model(),
        dialogs, shell,    SyncOptions{1000ms}};
    ui::CKeyMap dialog{*state, skins, Skins(ui::SkinSubfolder::Custom), dialogs, &window};
};

TEST_F(KeyAssignmentEndToEnd, CombinationCapturedThroughTheHookReachesTheKeyboard) {
    const int key = 63;  // A
    ClickKey(key, [&] {
        CaptureCtrlC();
        EXPECT_EQ(dialog.CombineField().text().simplified(), QStringLiteral("LCtrl + C"));
        SaveInKeyWindow();
    });
    // Saving in the key window only marks the key as changed; nothing is sent until the main
    // window's Save below.
    EXPECT_EQ(state->keyModifiedFlags[key], 1);
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(950, 620));  // Save
    EXPECT_EQ(OnKeyboard(key), (KeyMapEntry{0x00, 0xE0, 0x06, 0x00}));
    // An empty message list means neither save raised a dialog.
    EXPECT_TRUE(dialogs.messages.empty());

    const int bit = KeyLayout[key].enableBit;
    ClickKey(key, [&] {
        QTest::mouseClick(&dialog, Qt::LeftButton, {},
                          Centre(dialog.Model().ButtonAt(Model::ButtonDisable)));
        SaveInKeyWindow();
    });
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(950, 620));
    // The enable bit is looked up by byte and bit, e.g. bit 13 is bit 5 of byte 1 (mask 0x20);
    // ticking Disable and saving must clear it on the keyboard.
    EXPECT_EQ(keyboard.Memory().enableMask[static_cast<std::size_t>(bit / 8)] & (1 << (bit % 8)),
              0);
}

}  // namespace
}  // namespace zentrik

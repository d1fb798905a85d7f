/*
 * Checks the macro manager window as drawn and edited, then records a macro end to end. The
 * fixture puts a "Copy" macro in the store before the window opens, so both lists start filled.
 * Helpers encode each event twice, once with the virtual key and once with its HID usage, into a
 * record's two event arrays at the same offsets. Pause lines in the event list are found by their
 * icon. The tests then check the event list's delay editor, selection colour and loop-count box
 * against the model. The last test chains recording, OK, the keymap file export and the engine's
 * write-back to the simulated keyboard.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <memory>

#include "app/TaskQueue.h"
#include "config/KeyRecord.h"
#include "config/KeymapFile.h"
#include "config/MacroStore.h"
#include "keyboard/VkNameTable.h"
#include "link/EventReader.h"
#include "link/SyncEngine.h"
#include "macro/MacroEvents.h"
#include "sim/SimulatedKeyboard.h"
#include "support/FakePlatform.h"
#include "support/Recording.h"
#include "support/TempFolder.h"
#include "ui/controls/CEditHelper.h"
#include "ui/controls/CTransparentListBox.h"
#include "ui/macro/CMacroRecordDlg.h"
#include "windows/OpenMacroManager.h"

namespace zentrik {
namespace {

using namespace std::chrono_literals;
using testing::FakeDialogs;

const std::filesystem::path BinDir = ZENTRIK_BIN_DIR;

QString MacroSkins() {
    return ui::SkinFolder(QString::fromStdString(BinDir.string()), LanguageId::English,
                          ui::SkinSubfolder::MacroManagement);
}

// A macro "Copy": LCtrl down, a 50 ms pause, C down, C up, LCtrl up (a pause belongs to the
// event after it).
void AddCopyMacro(AppState& state) {
    // AddMacro's result is dereferenced without a check, so the store must have room for one more
    // macro.
    auto& record = state.macroStore[*AddMacro(state.macroStore, u"Copy")];
    SetLoopCount(record, 1);
    struct Event {
        KeyMotion motion;
        std::uint8_t vk;
        std::uint16_t delay;
    };
    std::size_t offset = 0;
    for (const auto& event :
         {Event{KeyMotion::Press, 0xA2, 1}, Event{KeyMotion::Press, 0x43, 50},
          Event{KeyMotion::Release, 0x43, 1}, Event{KeyMotion::Release, 0xA2, 1}}) {
        // Both encodings get the same motion and delay; only the key code differs. They are
        // written at the same offset and advance by the virtual-key encoding's length.
        const auto vk = EncodeMacroEvent(event.motion, event.delay, event.vk);
        const auto device =
            EncodeMacroEvent(event.motion, event.delay, VkNames()[event.vk].hidUsage);
        for (std::size_t i = 0; i < vk.length; ++i) {
            record.vkEvents[offset + i] = vk.bytes[i];
            record.deviceEvents[offset + i] = device.bytes[i];
        }
        offset += vk.length;
    }
}

// The first line of the event list that shows a pause.
int DelayLine(ui::CTransparentListBox& list) {
    // Returns -1 when no line carries the pause icon, which callers treat as a failed
    // precondition.
    for (int i = 0; i < list.Count(); ++i) {
        if (list.ItemIcon(i) == ListIcon::Delay) {
            return i;
        }
    }
    return -1;
}

class MacroManagerViewTest : public ::testing::Test {
  protected:
    MacroManagerViewTest() {
        ResetKeyRecords(state->keyRecords);
        // The macro is in the store before any test opens the window, so it appears as row 0 of
        // the macro list.
        AddCopyMacro(*state);
    }

    void Open() {
        dialog.Model().Open();
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }

    void Click(int x, int y) { QTest::mouseClick(&dialog, Qt::LeftButton, {}, QPoint(x, y)); }

    std::unique_ptr<AppState> state = std::make_unique<AppState>();
    ui::SkinImages skins;
    FakeDialogs dialogs;
    ui::CMacroRecordDlg dialog{*state, skins, MacroSkins(), dialogs};
};

TEST_F(MacroManagerViewTest, OpensAtTheSkinsSizeWithBothListsFilled) {
    Open();
    const QImage background = skins.Get(ui::SkinPath(MacroSkins(), "MacroManagement.png"));
    ASSERT_FALSE(background.isNull());
    EXPECT_EQ(dialog.size(), background.size());
    EXPECT_EQ(dialog.Render().size(), background.size());
    ASSERT_EQ(dialog.MacroList().Count(), 1);
    EXPECT_EQ(dialog.MacroList().ItemText(0), QStringLiteral("Copy"));
    auto& events = dialog.EventList();
    // Four events give five lines: only the 50 ms pause before C gets a line of its own, at index
    // 1, while the 1 ms delays show none.
    ASSERT_EQ(events.Count(), 5);
    EXPECT_EQ(events.ItemIcon(0), ListIcon::Press);
    EXPECT_EQ(DelayLine(events), 1);
    EXPECT_EQ(events.ItemIcon(4), ListIcon::Release);
    // Each line's icon is drawn at the line's left: press, pause and release lines differ there.
    const QImage list = events.Render();
    ASSERT_FALSE(list.isNull());
    const auto iconArea = [&](int line) {
        const QRect r = events.ItemRect(line);
        // Only the leftmost 16 pixels of a line are compared, where its icon is drawn.
        return list.copy(r.left(), r.top(), 16, r.height());
    };
    EXPECT_NE(iconArea(0), iconArea(DelayLine(events)));
    EXPECT_NE(iconArea(0), iconArea(4));
}

TEST_F(MacroManagerViewTest, DelayEditShowsTheNumberAndCapsAt60000) {
    Open();
    auto& events = dialog.EventList();
    const int line = DelayLine(events);
    ASSERT_GE(line, 0);
    const QRect delay = events.ItemRect(line);
    // A double-click on the pause line opens an inline editor holding just the number, without "
    // ms".
    QTest::mouseDClick(events.viewport(), Qt::LeftButton, {}, delay.center());
    ASSERT_NE(events.Editor(), nullptr);
    EXPECT_EQ(events.Editor()->text(), QStringLiteral("50"));
    events.Editor()->selectAll();
    QTest::keyClicks(events.Editor(), QStringLiteral("70000"));
    QTest::keyClick(events.Editor(), Qt::Key_Return);
    // Return closes the editor, and 70000 is stored and shown as 60000, in both the list text and
    // the model's event row.
    EXPECT_EQ(events.Editor(), nullptr);
    EXPECT_EQ(events.ItemText(line), QStringLiteral("60000 ms"));
    EXPECT_EQ(dialog.Model().EventRows()[static_cast<std::size_t>(line)].text, u"60000 ms");
}

TEST_F(MacroManagerViewTest, TheSelectedMacroIsDrawnInCyan) {
    Open();
    auto& macros = dialog.MacroList();
    ASSERT_EQ(macros.CurrentRow(), 0);
    const QImage list = macros.Render();
    const QRect row = macros.ItemRect(0);
    int cyan = 0, yellow = 0;
    for (int y = row.top(); y <= row.bottom(); ++y) {
        for (int x = row.left(); x <= row.right(); ++x) {
            const QColor c = list.pixelColor(x, y);
            // A pixel counts as cyan with red below 60 and green and blue above 200; yellow is the
            // reverse. More than 10 cyan and no yellow pixels means row 0 is drawn in the selected
            // colour.
            cyan += c.red() < 60 && c.green() > 200 && c.blue() > 200 ? 1 : 0;
            yellow += c.red() > 200 && c.green() > 200 && c.blue() < 60 ? 1 : 0;
        }
    }
    EXPECT_GT(cyan, 10);
    EXPECT_EQ(yellow, 0);
}

// A macro whose 190 bytes are full: A down and up by turns, the second event 20 ms after the
// first. A pause of 127 ms or more needs 2 more bytes and is refused.
void AddFullMacro(AppState& state) {
    auto& record = state.macroStore[*AddMacro(state.macroStore, u"Full")];
    SetLoopCount(record, 1);
    // Event i is written at byte 2 * i, so the 95 alternating events end at byte 189. Only event 1
    // carries a pause, 20 ms, which makes it the one pause line.
    for (std::size_t i = 0; i < 95; ++i) {
        const KeyMotion motion = i % 2 == 0 ? KeyMotion::Press : KeyMotion::Release;
        const auto vk = EncodeMacroEvent(motion, i == 1 ? 20 : 1, 0x41);
        const auto device = EncodeMacroEvent(motion, i == 1 ? 20 : 1, VkNames()[0x41].hidUsage);
        for (std::size_t b = 0; b < vk.length; ++b) {
            record.vkEvents[2 * i + b] = vk.bytes[b];
            record.deviceEvents[2 * i + b] = device.bytes[b];
        }
    }
}

TEST_F(MacroManagerViewTest, APauseEditShowsWhatWasStoredOnTheLineBothKeepSelected) {
    AddFullMacro(*state);
    Open();
    struct Case {
        std::size_t macro;
        QString typed, shown;
    };
    // Macro 0 is "Copy" and has room, so 75 ms is taken; macro 1 is "Full", where 300 ms would
    // need two more bytes.
    const Case cases[] = {
        {0, QStringLiteral("75"), QStringLiteral("75 ms")},
        {1, QStringLiteral("300"), QStringLiteral("20 ms")},  // no room: the old pause stays
    };
    auto& events = dialog.EventList();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        dialog.Model().MacroSelected(c.macro);
        const int line = DelayLine(events);
        ASSERT_GE(line, 0);
        // The single click selects the line first, so the check below shows that the edit keeps
        // that selection.
        QTest::mouseClick(events.viewport(), Qt::LeftButton, {}, events.ItemRect(line).center());
        QTest::mouseDClick(events.viewport(), Qt::LeftButton, {}, events.ItemRect(line).center());
        ASSERT_NE(events.Editor(), nullptr);
        events.Editor()->selectAll();
        QTest::keyClicks(events.Editor(), c.typed);
        QTest::keyClick(events.Editor(), Qt::Key_Return);
        // Lets any queued list updates land before the line text and selection are read.
        QCoreApplication::processEvents();
        EXPECT_EQ(events.ItemText(line), c.shown);
        EXPECT_EQ(events.CurrentRow(), line);
        EXPECT_EQ(dialog.Model().Recorder().selectedLine, static_cast<std::size_t>(line));
    }
}

TEST_F(MacroManagerViewTest, ALoadedLoopCountAbove999IsShownAndKept) {
    // Set on the stored macro before opening, so the box has to show a value longer than it
    // accepts when typed.
    SetLoopCount(state->macroStore[0], 1234);
    Open();
    EXPECT_EQ(dialog.LoopBox().text(), QStringLiteral("1234"));
    EXPECT_TRUE(dialog.LoopBox().isEnabled());
    // OK at (300, 410) accepts the dialog; the stored count must come back unchanged as 1234.
    Click(300, 410);  // OK
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(LoopCount(state->macroStore[0]), 1234);

    // Typed, the count has 3 digits at most.
    Open();
    dialog.LoopBox().clear();
    QTest::keyClicks(&dialog.LoopBox(), QStringLiteral("56789"));
    EXPECT_EQ(dialog.LoopBox().text(), QStringLiteral("567"));
    // The typed count reaches the model's draft at once, before OK.
    EXPECT_EQ(LoopCount(dialog.Model().Draft()[0]), 567);
}

// The whole path: record a macro through the keyboard hook in the window, OK, the main window's
// export and keymap.bin, then Save sends the block to the keyboard.
TEST(MacroManagerEndToEnd, RecordedMacroReachesTheKeyboardAfterSave) {
    testing::TempFolder folder;
    sim::SimulatedKeyboard keyboard;
    testing::RecordingPacer pacer;
    ReportProtocol protocol(keyboard, pacer);
    AcknowledgementSignal acknowledgements;
    TaskQueue queue;
    EventReader reader(keyboard, acknowledgements, queue, [](std::uint8_t) {});
    auto state = std::make_unique<AppState>();
    ResetKeyRecords(state->keyRecords);
    testing::FakeSyncView view;
    FakeDialogs dialogs;
    testing::FakeShell shell;
    SyncEngine engine(*state, protocol, acknowledgements, {folder.path(), folder.path()}, view,
                      dialogs, shell, SyncOptions{1000ms});
    reader.Start();
    // Settings must be read from the keyboard first, so that the snapshot and the later write-back
    // start from its memory.
    ASSERT_EQ(engine.ReadAllSettings(), TransferStatus::Ok);
    TakeSnapshot(*state);

    ui::SkinImages skins;
    ui::CMacroRecordDlg dialog(*state, skins, MacroSkins(), dialogs);
    const auto click = [&](int x, int y) {
        QTest::mouseClick(&dialog, Qt::LeftButton, {}, QPoint(x, y));
    };
    // Takes three arguments: the step that runs the window and maps its result to Ok or Cancel,
    // the save step that goes through the engine's SaveKeymap, and the path of the macro file it
    // writes.
    const auto outcome = OpenMacroManager(
        *state,
        [&] {
            dialog.Model().Open();
            dialog.show();
            dialog.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
            click(40, 380);   // New
            click(330, 110);  // Start Recording
            QTest::keyClick(&dialog, Qt::Key_A);
            QTest::keyClick(&dialog, Qt::Key_B);
            click(330, 110);  // Stop Recording
            // Each key click presses and releases, so A and B give four events with no pause
            // lines.
            EXPECT_EQ(dialog.EventList().Count(), 4);
            click(300, 410);  // OK
            return dialog.result() == QDialog::Accepted ? MacroManagerClose::Ok
                                                        : MacroManagerClose::Cancel;
        },
        [&](const ConfigImage& image, const KeyRecordTable& records) {
            engine.SaveKeymap(image, records);
        },
        folder / "MacroDefine.bin");
    ASSERT_EQ(outcome, MacroManagerOutcome::Saved);
    ASSERT_TRUE(std::filesystem::exists(folder / "MacroDefine.bin"));
    // After a save the image's first macro block is no longer empty.
    ASSERT_NE(state->image.macroBlocks[0], MacroBlock{});

    // Only this write-back sends the block to the keyboard; the save above changes the image and
    // the file.
    const auto result = engine.WriteBackChanges();
    EXPECT_EQ(result.outcome, SaveResult::Outcome::Written);
    EXPECT_EQ(keyboard.Memory().macroBlocks[0], state->image.macroBlocks[0]);
    reader.Stop();
}

}  // namespace
}  // namespace zentrik

/*
 * Tests the keyboard hook, which passes the application's key events to a receiving object as
 * WM_HOOK_KEY events that carry a virtual-key code and a flags word, keeping them from the focused
 * control and from shortcuts. Mode 1 delivers presses, repeats and releases, while mode 0 delivers
 * a single press per key. The fixture builds an active window with a focused line edit and a
 * Ctrl+S action, so that a key which gets past the hook shows up as typed text or as a counted
 * save. Each receiver records the pairs it gets, and the tests compare them with the list they
 * expect.
 */
#include "hook/KeyboardHook.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <vector>

namespace {

using zentrik::HookKeyEvent;
using zentrik::WM_HOOK_KEY;

// One delivered key as the hook event carries it; the defaulted equality lets whole vectors be
// compared in a single EXPECT_EQ.
struct Captured {
    std::uint32_t vk;
    std::uint32_t lParam;
    bool operator==(const Captured&) const = default;
};

// Google Test finds this overload by argument-dependent lookup and uses it to print mismatching
// vectors, in hex to match the constants below.
void PrintTo(const Captured& c, std::ostream* out) {
    *out << std::hex << "{vk 0x" << c.vk << ", lParam 0x" << c.lParam << "}";
}

// The three flag words the tests expect: each has a low word of 1, Repeat also sets bit 30, and
// Release sets bits 30 and 31.
constexpr std::uint32_t Press = 0x00000001;
constexpr std::uint32_t Repeat = 0x40000001;
constexpr std::uint32_t Release = 0xC0000001;

// Stands for the capturing window.
class Receiver : public QObject {
  public:
    // Keys in the order they arrived.
    std::vector<Captured> keys;
    // When set, the handler removes the hook on the first release it sees, as a window that ends
    // capture from its own handler would.
    bool removeOnRelease = false;

  protected:
    // Any other event type goes to the base class; hook events are recorded and accepted by
    // returning true.
    bool event(QEvent* event) override {
        if (event->type() != WM_HOOK_KEY) {
            return QObject::event(event);
        }
        const auto& key = static_cast<const HookKeyEvent&>(*event);
        keys.push_back({key.wParam, key.lParam});
        if (removeOnRelease && key.IsRelease()) {
            zentrik::removehook();
        }
        return true;
    }
};

class KeyboardHookTest : public ::testing::Test {
  protected:
    // The window must be active and the edit focused, so that QTest events reach the edit as real
    // typing would and the Ctrl+S shortcut can fire.
    KeyboardHookTest() {
        auto* layout = new QVBoxLayout(&window_);
        edit_ = new QLineEdit(&window_);
        layout->addWidget(edit_);
        save_ = new QAction(&window_);
        save_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
        window_.addAction(save_);
        QObject::connect(save_, &QAction::triggered, [this] { ++saves_; });
        window_.show();
        window_.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window_));
        edit_->setFocus();
    }
    // The destructor body runs before the members are destroyed, so the hook is gone before
    // receiver_ and window_ go.
    ~KeyboardHookTest() override { zentrik::removehook(); }

    // A key event with the auto-repeat flag, which QTest cannot set.
    void SendRepeat(QEvent::Type type, Qt::Key key, const QString& text) {
        // The final true sets the auto-repeat flag.
        QKeyEvent event(type, key, Qt::NoModifier, text, true);
        QApplication::sendEvent(edit_, &event);
    }

    Receiver receiver_;
    QWidget window_;
    QLineEdit* edit_ = nullptr;
    QAction* save_ = nullptr;
    int saves_ = 0;
};

TEST_F(KeyboardHookTest, Mode1DeliversPressesAndReleasesAndKeepsThemFromTheFocusedControl) {
    ASSERT_TRUE(zentrik::installhook(&receiver_, 1));
    // QTest presses Shift before A and releases it after.
    QTest::keyPress(edit_, Qt::Key_A, Qt::ShiftModifier);
    // This auto-repeat release is absent from the expected list, so it is never delivered; only
    // the repeated press after it arrives, with the Repeat flags.
    SendRepeat(QEvent::KeyRelease, Qt::Key_A,
               QStringLiteral("A"));  // X11's release before a repeat
    SendRepeat(QEvent::KeyPress, Qt::Key_A, QStringLiteral("A"));
    QTest::keyRelease(edit_, Qt::Key_A, Qt::ShiftModifier);
    EXPECT_EQ(receiver_.keys,
              (std::vector<Captured>{
                  {0xA0, Press}, {0x41, Press}, {0x41, Repeat}, {0x41, Release}, {0xA0, Release}}));
    // The empty edit shows that no captured key was typed into it.
    EXPECT_TRUE(edit_->text().isEmpty());
}

TEST_F(KeyboardHookTest, Mode0DeliversEachKeyOnceAsAPress) {
    ASSERT_TRUE(zentrik::installhook(&receiver_, 0));
    QTest::keyPress(edit_, Qt::Key_Control);
    SendRepeat(QEvent::KeyPress, Qt::Key_Control, QString());
    QTest::keyClick(edit_, Qt::Key_C);
    QTest::keyRelease(edit_, Qt::Key_Control);
    // In mode 0 the repeated Control press and every release are dropped, leaving one press for
    // each key.
    EXPECT_EQ(receiver_.keys, (std::vector<Captured>{{0xA2, Press}, {0x43, Press}}));
    EXPECT_TRUE(edit_->text().isEmpty());
}

// Synthesized events carry no native codes: the Qt key and the keypad modifier name the key.
TEST_F(KeyboardHookTest, KeysWithoutNativeCodesGetTheirVirtualKeyFromTheQtKey) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::uint32_t vk;
    };
    // Keypad 7 and keypad Home both give 0x67, while Home without the keypad modifier gives 0x24,
    // so the modifier selects the keypad code.
    const Case cases[] = {
        {Qt::Key_Shift, Qt::NoModifier, 0xA0},
        {Qt::Key_Control, Qt::NoModifier, 0xA2},
        {Qt::Key_Alt, Qt::NoModifier, 0xA4},
        {Qt::Key_Meta, Qt::NoModifier, 0x5B},
        {Qt::Key_Z, Qt::NoModifier, 0x5A},
        {Qt::Key_Exclam, Qt::NoModifier, 0x31},
        {Qt::Key_F5, Qt::NoModifier, 0x74},
        {Qt::Key_Return, Qt::NoModifier, 0x0D},
        {Qt::Key_Enter, Qt::KeypadModifier, 0x6C},
        {Qt::Key_7, Qt::KeypadModifier, 0x67},
        {Qt::Key_Home, Qt::KeypadModifier, 0x67},
        {Qt::Key_Home, Qt::NoModifier, 0x24},
        {Qt::Key_Asterisk, Qt::KeypadModifier, 0x6A},
        {Qt::Key_BracketLeft, Qt::NoModifier, 0xDB},
        {Qt::Key_Print, Qt::NoModifier, 0x2C},
        {Qt::Key_Menu, Qt::NoModifier, 0x5D},
    };
    ASSERT_TRUE(zentrik::installhook(&receiver_, 0));
    for (const Case& c : cases) {
        // Cleared for each case, so that every key is checked on its own.
        receiver_.keys.clear();
        QTest::keyClick(edit_, c.key, c.modifiers);
        EXPECT_EQ(receiver_.keys, (std::vector<Captured>{{c.vk, Press}})) << c.key;
    }
    EXPECT_TRUE(edit_->text().isEmpty());
}

TEST_F(KeyboardHookTest, ShortcutsDoNotTakeCapturedKeys) {
    ASSERT_TRUE(zentrik::installhook(&receiver_, 0));
    QTest::keyClick(edit_, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(receiver_.keys, (std::vector<Captured>{{0xA2, Press}, {0x53, Press}}));
    // Ctrl+S was captured, so the action never saw it; after the hook is removed, the same keys
    // trigger it.
    EXPECT_EQ(saves_, 0);
    zentrik::removehook();
    QTest::keyClick(edit_, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saves_, 1);
}

TEST_F(KeyboardHookTest, AfterRemovehookKeysReachTheControlAgain) {
    ASSERT_TRUE(zentrik::installhook(&receiver_, 1));
    QTest::keyClick(edit_, Qt::Key_A);
    zentrik::removehook();
    // Removing the hook a second time is expected to do no harm.
    zentrik::removehook();  // twice does no harm
    QTest::keyClick(edit_, Qt::Key_B);
    EXPECT_EQ(receiver_.keys, (std::vector<Captured>{{0x41, Press}, {0x41, Release}}));
    EXPECT_EQ(edit_->text(), QStringLiteral("b"));
}

// The macro manager's insert command removes the hook from its handler of the release.
TEST_F(KeyboardHookTest, RemovingTheHookFromItsHandlerStopsDeliveryAtOnce) {
    receiver_.removeOnRelease = true;
    ASSERT_TRUE(zentrik::installhook(&receiver_, 1));
    // The A release removes the hook, so the later Shift release is never delivered, and X reaches
    // the edit as typing.
    QTest::keyClick(edit_, Qt::Key_A, Qt::ShiftModifier);  // Shift up comes after A up
    QTest::keyClick(edit_, Qt::Key_X);
    EXPECT_EQ(receiver_.keys,
              (std::vector<Captured>{{0xA0, Press}, {0x41, Press}, {0x41, Release}}));
    EXPECT_EQ(edit_->text(), QStringLiteral("x"));
}

TEST_F(KeyboardHookTest, InstallingAgainMovesTheHookAndAMissingWindowIsRefused) {
    // A null receiver is refused and nothing gets hooked, so the next key is typed normally.
    EXPECT_FALSE(zentrik::installhook(nullptr, 1));
    QTest::keyClick(edit_, Qt::Key_A);
    EXPECT_EQ(edit_->text(), QStringLiteral("a"));

    Receiver other;
    ASSERT_TRUE(zentrik::installhook(&receiver_, 1));
    // A second install replaces the first receiver and its mode: B goes to other only, as a single
    // mode 0 press.
    ASSERT_TRUE(zentrik::installhook(&other, 0));
    QTest::keyClick(edit_, Qt::Key_B);
    EXPECT_TRUE(receiver_.keys.empty());
    EXPECT_EQ(other.keys, (std::vector<Captured>{{0x42, Press}}));
}

TEST_F(KeyboardHookTest, AWindowDestroyedWhileHookedLetsTypingThrough) {
    auto gone = std::make_unique<Receiver>();
    ASSERT_TRUE(zentrik::installhook(gone.get(), 1));
    // The receiver is destroyed while the hook still points at it; the next key must reach the
    // edit instead.
    gone.reset();
    QTest::keyClick(edit_, Qt::Key_A);
    EXPECT_EQ(edit_->text(), QStringLiteral("a"));
}

// A modal window that captures keys, as the macro manager does while it records.
class CapturingDialog final : public QDialog {
  public:
    CapturingDialog() {
        setModal(true);
        edit = new QLineEdit(this);
    }
    std::vector<Captured> keys;
    QLineEdit* edit = nullptr;

  protected:
    // Records hook events the same way Receiver does, but on a modal dialog that owns the line
    // edit.
    bool event(QEvent* event) override {
        if (event->type() != WM_HOOK_KEY) {
            return QDialog::event(event);
        }
        const auto& key = static_cast<const HookKeyEvent&>(*event);
        keys.push_back({key.wParam, key.lParam});
        return true;
    }
};

// A question asked while keys are captured ("Confirm to delete?" during a recording) is answered
// from the keyboard, and the keys that answer it are not recorded, their releases included.
TEST_F(KeyboardHookTest, AQuestionOverTheCapturingWindowTakesItsKeysUnrecorded) {
    struct Case {
        Qt::Key key;
        int answer;
    };
    for (const auto& c :
         {Case{Qt::Key_Return, QMessageBox::Ok}, Case{Qt::Key_Escape, QMessageBox::Cancel}}) {
        SCOPED_TRACE(c.key);
        CapturingDialog capture;
        capture.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&capture));
        ASSERT_TRUE(zentrik::installhook(&capture, 1));
        QMessageBox box(QMessageBox::Question, QStringLiteral("Macro Manager"),
                        QStringLiteral("Confirm to delete?"), QMessageBox::Ok | QMessageBox::Cancel,
                        &capture);
        // The single-shot timer fires once exec's own loop is running; if the key does not close
        // the box, done(-1) ends exec so the test fails instead of hanging.
        QTimer::singleShot(0, &box, [&] {
            QTest::keyPress(&box, c.key);
            if (box.isVisible()) {
                box.done(-1);  // the key never arrived
            }
        });
        EXPECT_EQ(box.exec(), c.answer);
        // The release comes when the question has gone.
        QTest::keyRelease(capture.edit, c.key);
        EXPECT_TRUE(capture.keys.empty());

        // Once the question is gone, capture goes on: B is recorded as a press and a release, and
        // nothing is typed.
        QTest::keyClick(capture.edit, Qt::Key_B);
        EXPECT_EQ(capture.keys, (std::vector<Captured>{{0x42, Press}, {0x42, Release}}));
        EXPECT_TRUE(capture.edit->text().isEmpty());
        zentrik::removehook();
    }
}

}  // namespace

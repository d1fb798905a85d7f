// The window carrying out a command zentrikctl handed to it: the window's own keyboard and
// state, shown at once, and the window's unsaved edits left unsaved.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <string>

#include "support/TempFolder.h"
#include "ui/app/MainWindowSession.h"
#include "ui/mainwin/CTastrelDlg.h"
#include "windows/MainWindowModel.h"

namespace {

using zentrik::cli::WindowReply;
using zentrik::cli::WindowRequest;
using zentrik::testing::TempFolder;

// A session on a simulated keyboard and a data folder, both in a temp folder. SetUp starts it and
// runs `info` once before each test.
class ToolCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        zentrik::ui::SessionOptions options;
        options.simulate = true;
        options.simulationFile = temp_ / "keyboard.bin";
        options.dataDir = temp_ / "data";
        session_ = std::make_unique<zentrik::ui::MainWindowSession>(options);
        ASSERT_TRUE(session_->Start());
        // Any command first completes the window's start-up read.
        ASSERT_EQ(Run({"info"}).status, 0);
    }

    // Prefixes the arguments with `--simulate` and `--data-dir`, as the tool passes them. An empty
    // `dataDir` means the session's own folder; any other value tests a mismatch.
    WindowReply Run(std::vector<std::string> arguments, const std::string& dataDir = {}) {
        WindowRequest request;
        request.kind = WindowRequest::Kind::Command;
        request.arguments = {
            "--simulate=" + (temp_ / "keyboard.bin").string(),
            "--data-dir=" + (dataDir.empty() ? (temp_ / "data").string() : dataDir)};
        request.arguments.insert(request.arguments.end(), arguments.begin(), arguments.end());
        return session_->RunToolCommand(request);
    }

    TempFolder temp_;
    // Declared after `temp_`, so the session is destroyed first, while its files still exist.
    std::unique_ptr<zentrik::ui::MainWindowSession> session_;
};

TEST_F(ToolCommandTest, TheCommandWritesOnlyItselfShowsAtOnceAndLeavesTheWindowsEdits) {
    auto& state = session_->State();
    auto& model = session_->Window().Model();
    // An edit in the window, not saved.
    const std::uint8_t saved = state.snapshot.lightSpeed;
    // Any value other than the saved one: 1, or 2 when the saved value is already 1.
    state.image.lightSpeed = static_cast<std::uint8_t>(saved == 1 ? 2 : 1);
    const std::uint8_t edited = state.image.lightSpeed;

    // The command's change must reach both the keyboard copy and the window's copy, and move the
    // slider. The unsaved speed edit stays only in `image`.
    const WindowReply reply = Run({"set", "lightBrightness=7"});
    EXPECT_EQ(reply.status, 0) << reply.err;
    EXPECT_EQ(reply.out, "Saved to the keyboard.\n");
    EXPECT_EQ(state.snapshot.lightBrightness, 7) << "the keyboard has the command's change";
    EXPECT_EQ(state.image.lightBrightness, 7);
    EXPECT_EQ(model.Slider(zentrik::BrightnessSliderId).position, 7) << "the slider moved";
    EXPECT_EQ(state.snapshot.lightSpeed, saved) << "the window's edit was not written";
    EXPECT_EQ(state.image.lightSpeed, edited) << "and is still there to save";

    const WindowReply shown = Run({"show", "--json"});
    EXPECT_EQ(shown.status, 0);
    // `show --json` reports the keyboard state the command just wrote.
    EXPECT_NE(shown.out.find("\"lightBrightness\": 7"), std::string::npos) << shown.out;
}

TEST_F(ToolCommandTest, CommandsTheWindowDoesNotTakeAreRefusedWithoutTouchingTheKeyboard) {
    auto& state = session_->State();
    // A byte copy of the keyboard state, compared after the refused cases to prove nothing was
    // written.
    const auto before = state.snapshot;
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        std::string dataDir;
        const char* says;
    } cases[] = {
        {"another data folder",
         {"set", "lightBrightness=3"},
         (temp_ / "other").string(),
         "the window is running with the data folder"},
        {"listen", {"listen"}, {}, "not carried out by the window"},
        {"a bad value", {"set", "lightBrightness=99"}, {}, "lightBrightness=99"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const WindowReply reply = Run(c.arguments, c.dataDir);
        // Every case fails with its own explanation in `err`.
        EXPECT_NE(reply.status, 0);
        EXPECT_NE(reply.err.find(c.says), std::string::npos) << reply.err;
    }
    EXPECT_EQ(std::memcmp(&before, &state.snapshot, sizeof before), 0);

    // A dialog of the window's own is open: the command waits for nobody and changes nothing.
    QMessageBox box(QMessageBox::Information, QStringLiteral("Open"), QStringLiteral("Open"));
    WindowReply reply;
    // Runs from inside the message box's modal loop, then ends the box with `done(0)` so `exec`
    // returns.
    QTimer::singleShot(0, [&] {
        reply = Run({"set", "lightBrightness=3"});
        box.done(0);
    });
    box.exec();
    // With a dialog open the command is refused at once with status 1. The brightness is left
    // unchanged.
    EXPECT_EQ(reply.status, 1);
    EXPECT_NE(reply.err.find("dialog open"), std::string::npos) << reply.err;
    EXPECT_NE(state.snapshot.lightBrightness, 3);
}

}  // namespace

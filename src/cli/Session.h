#pragma once
// One run of zentrikctl: the window's start-up (state files, keyboard, start-up read), one
// command, and the window's Save where the command changes something.

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Cli.h"
#include "ConfigJson.h"
#include "DesktopShell.h"
#include "KeyboardOwner.h"
#include "MacroCommand.h"
#include "MapCommand.h"
#include "Options.h"
#include "app/TaskQueue.h"
#include "base/Platform.h"
#include "config/AppState.h"
#include "config/DataFolder.h"
#include "connection/KeyboardConnection.h"
#include "link/Acknowledgement.h"
#include "link/EventReader.h"
#include "link/SyncEngine.h"

namespace zentrik::cli {

// The most a command reads from a file or standard input (`apply`).
inline constexpr std::size_t CommandInputLimit = 16u << 20;
// Reads a command's input: the file `argument`, or standard input for "-". False with `problem`
// set (naming what could not be read) when it cannot be read or is larger than the limit.
bool ReadCommandInput(const std::string& argument, std::string& text, std::string& problem);

// The keyboard as the window holds it, for a command the window carries out on the tool's
// behalf: its state (already read), its engine and its data folder.
struct BorrowedKeyboard {
    AppState& state;
    SyncEngine& engine;
    DataFolder folder;
    std::string description;
};

class Session final : public SyncView, public Dialogs {
  public:
    Session(const Options& options, std::ostream& out, std::ostream& err)
        : options_(options),
          out_(out),
          err_(err),
          shell_(err),
          ownState_(std::make_unique<AppState>()),
          state_(ownState_.get()) {}

    // Runs the command: handed to the window when it runs, else on the keyboard opened here.
    int Run();
    // Makes Run() work on the window's keyboard and state instead (in the window).
    void Borrow(const BorrowedKeyboard& keyboard);
    // What `apply` takes in place of its file or standard input (sent along to the window).
    void SetInput(std::string input) { input_ = std::move(input); }

    // SyncView: a terminal has no sliders and nothing to repaint.
    void SetSliderPositions(std::uint8_t, std::uint8_t, std::uint8_t) override {}
    void Repaint() override {}
    void StartupReadFinished(StartupReadOutcome outcome) override { startupRead_ = outcome; }
    // Any state file that cannot be written: said once per run.
    void StateFileUnwritable(const std::filesystem::path& file) override;

    // Dialogs: nobody answers in a terminal, so questions are told and declined.
    void Message(const std::u16string& text, const std::u16string& caption) override;
    Answer AskOkCancel(const std::u16string& text, const std::u16string& caption) override;

  private:
    // SessionChecks.cpp
    int CheckUsage();
    int CheckMacroUsage();
    int CheckProfileUsage();
    static std::optional<std::size_t> MacroNumber(const std::string& text);
    int CheckAgainstFiles();

    // The keyboard's owner: the window (the command is handed over), or this process.
    int FindOwner(bool& handedOver);
    int HandOver(int socket);
    int OpenKeyboard();
    void CloseKeyboard();
    void LoadStateFiles();
    int StartupRead();
    int RunCommand();
    int Info();
    int Save();
    int Listen();
    int WaitWhileTheWindowRuns();
    void OnKeyboardEventCode(std::uint8_t code);

    // SessionAssignments.cpp
    int Map();
    int Macro();

    // SessionProfiles.cpp
    int Profile();

    // SessionApply.cpp. CheckApplyUsage reads the document into input_ (unless it is there
    // already) and keeps it, so that it is read only once.
    int CheckApplyUsage();
    int Apply();
    ConfigDocument applyDocument_;

    // SessionBackups.cpp
    int CheckBackupUsage();
    int Backups();

    int Usage(const std::string& message);
    void Error(const std::string& message);
    void Warning(const std::string& message);

    const Options& options_;
    std::ostream& out_;
    std::ostream& err_;
    std::mutex errLock_;
    DesktopShell shell_;
    std::unique_ptr<AppState> ownState_;
    AppState* state_;
    bool borrowed_ = false;
    std::string borrowedDescription_;
    DataFolder folder_;
    bool stateFilesUnwritable_ = false;
    std::unique_ptr<Connection> connection_;
    AcknowledgementSignal acknowledgements_;
    TaskQueue queue_;
    std::unique_ptr<SyncEngine> ownEngine_;
    SyncEngine* engine_ = nullptr;
    std::unique_ptr<platform::ProcessLock> keyboardLock_;
    std::unique_ptr<EventReader> reader_;
    MapRequest map_;
    ParsedEvents newMacro_;
    std::optional<StartupReadOutcome> startupRead_;
    std::optional<std::string> input_;
};

}  // namespace zentrik::cli

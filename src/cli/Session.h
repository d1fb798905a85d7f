#pragma once
// One run of zentrikctl: the window's start-up (state files, keyboard, start-up read), one
// command, and the window's Save where the command changes something.

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Cli.h"
#include "DesktopShell.h"
#include "MacroCommand.h"
#include "MapCommand.h"
#include "Options.h"
#include "app/AppState.h"
#include "app/Platform.h"
#include "app/TaskQueue.h"
#include "config/DataFolder.h"
#include "connection/KeyboardConnection.h"
#include "link/Acknowledgement.h"
#include "link/EventReader.h"
#include "link/SyncEngine.h"

namespace zentrik::cli {

class Session final : public SyncView, public Dialogs {
  public:
    Session(const Options& options, std::ostream& out, std::ostream& err)
        : options_(options),
          out_(out),
          err_(err),
          shell_(err),
          state_(std::make_unique<AppState>()) {}

    int Run();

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

    void LoadStateFiles();
    int StartupRead();
    int RunCommand();
    int Info();
    int Save();
    int Listen();
    void OnKeyboardEventCode(std::uint8_t code);

    // SessionAssignments.cpp
    int Map();
    int Macro();

    // SessionProfiles.cpp
    int Profile();

    int Usage(const std::string& message);
    void Error(const std::string& message);
    void Warning(const std::string& message);

    const Options& options_;
    std::ostream& out_;
    std::ostream& err_;
    std::mutex errLock_;
    DesktopShell shell_;
    std::unique_ptr<AppState> state_;
    DataFolder folder_;
    bool stateFilesUnwritable_ = false;
    std::unique_ptr<Connection> connection_;
    AcknowledgementSignal acknowledgements_;
    TaskQueue queue_;
    std::unique_ptr<SyncEngine> engine_;
    std::unique_ptr<EventReader> reader_;
    MapRequest map_;
    ParsedEvents newMacro_;
    std::optional<StartupReadOutcome> startupRead_;
};

}  // namespace zentrik::cli

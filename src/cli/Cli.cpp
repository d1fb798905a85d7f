#include "Cli.h"

#include <atomic>
#include <csignal>
#include <memory>
#include <mutex>
#include <ostream>
#include <thread>

#include "Connection.h"
#include "DesktopShell.h"
#include "Options.h"
#include "ProgramPaths.h"
#include "Settings.h"
#include "Show.h"
#include "app/AppState.h"
#include "app/TaskQueue.h"
#include "base/Text.h"
#include "config/DataFolder.h"
#include "config/KeymapFile.h"
#include "keymap/HostActions.h"
#include "link/EventReader.h"
#include "link/SyncEngine.h"

namespace zentrik::cli {

namespace {

using namespace std::chrono_literals;

std::atomic<bool> interrupted{false};

extern "C" void OnInterrupt(int) {
    interrupted = true;
}

constexpr std::chrono::seconds StartupReadLimit{30};

// One run of the tool: the window's start-up, one command, the window's Save where it changes
// something.
class Session final : public SyncView, public Dialogs {
  public:
    Session(const Options& options, std::ostream& out, std::ostream& err)
        : options_(options),
          out_(out),
          err_(err),
          shell_(err),
          state_(std::make_unique<AppState>()) {}

    int Run() {
        if (const int status = CheckUsage(); status != Success) {
            return status;
        }
        folder_ = ChooseDataFolder(ProgramFolder(), options_.dataDir, UserDataFolder());
        LoadStateFiles();

        const TraceSink trace = [this](const std::string& line) {
            std::lock_guard lock(errLock_);
            err_ << line << '\n';
        };
        const bool needsEvents = options_.command != "show" && options_.command != "info";
        std::string problem;
        connection_ =
            Connection::Open(options_, needsEvents, options_.trace ? trace : TraceSink{}, problem);
        if (!connection_) {
            Error(problem);
            return DeviceError;
        }
        engine_ = std::make_unique<SyncEngine>(*state_, connection_->Protocol(), acknowledgements_,
                                               folder_, *this, *this, shell_);
        reader_ =
            std::make_unique<EventReader>(connection_->Events(), acknowledgements_, queue_,
                                          [this](std::uint8_t code) { OnKeyboardEventCode(code); });
        reader_->Start();

        const int status = StartupRead() == Success ? RunCommand() : DeviceError;
        reader_->Stop();
        return status;
    }

    // SyncView: a terminal has no sliders; the first repaint marks the read as handled.
    void SetSliderPositions(std::uint8_t, std::uint8_t, std::uint8_t) override {}
    void Repaint() override { readFinished_ = true; }
    void StartupReadFailed() override { readFailed_ = true; }
    void StateFileUnwritable(const std::filesystem::path& file) override {
        Warning("cannot write " + file.string() + "; settings are not kept on this computer");
    }

    // Dialogs: nobody answers in a terminal, so questions are told and declined.
    void Message(const std::u16string& text, const std::u16string&) override {
        Warning(Utf8FromUtf16(text));
    }
    Answer AskOkCancel(const std::u16string& text, const std::u16string& caption) override {
        if (caption == u"Firmware Update") {
            Warning("the keyboard's firmware can be updated with " +
                    folder_.ShippedFile("Zentrik_Update.exe").string());
        } else {
            Warning(Utf8FromUtf16(text) + " (declined)");
        }
        return Answer::Cancel;
    }

  private:
    int CheckUsage() {
        const auto& command = options_.command;
        const auto& arguments = options_.arguments;
        if (command == "show") {
            if (arguments.size() > 1 || (arguments.size() == 1 && arguments[0] != "--json")) {
                return Usage("show takes only --json");
            }
        } else if (command == "info" || command == "reset" || command == "listen") {
            if (!arguments.empty()) {
                return Usage(command + " takes no arguments");
            }
        } else if (command == "set") {
            // Names and ranges are checked before the keyboard is touched.
            auto scratch = std::make_unique<ConfigImage>();
            scratch->lightEffect = 3;
            scratch->lightColourSelect = 8;
            if (const auto error = ApplySettings(*scratch, arguments)) {
                return Usage(error->message);
            }
        } else {
            return Usage("unknown command " + command);
        }
        return Success;
    }

    void LoadStateFiles() {
        ResetKeyRecords(state_->keyRecords);
        state_->reloadKeyRecordsOnly = false;
        const auto file = folder_.StateFile(KeymapFileName);
        const auto load =
            LoadKeymapFile(file, state_->image, state_->keyRecords, state_->reloadKeyRecordsOnly);
        if (load == KeymapLoad::CreateFailed) {
            StateFileUnwritable(file);
            keymapUnwritable_ = true;
        }
        RestoreLayoutVks(state_->keyRecords);
        TakeSnapshot(*state_);
        SaveKeyRecords(*state_);
        state_->updaterFirmware = ReadVersionFile(folder_.ShippedFile(VersionFileName));
    }

    int StartupRead() {
        engine_->StartStartupRead(queue_);
        queue_.RunUntil([this] { return readFinished_ || readFailed_; }, StartupReadLimit);
        engine_->WaitForStartupRead();
        queue_.RunPending();
        if (!readFinished_) {
            Error(
                "the keyboard stopped answering while its settings were read; nothing was "
                "changed");
            return DeviceError;
        }
        return Success;
    }

    int RunCommand() {
        const auto& command = options_.command;
        if (command == "show") {
            if (options_.arguments.empty()) {
                PrintConfiguration(out_, state_->image, state_->deviceFirmwareVersion);
            } else {
                PrintConfigurationJson(out_, state_->image, state_->deviceFirmwareVersion);
            }
            return Success;
        }
        if (command == "info") {
            return Info();
        }
        if (command == "set") {
            if (const auto error = ApplySettings(state_->image, options_.arguments)) {
                return Usage(error->message);
            }
            return Save();
        }
        if (command == "reset") {
            if (engine_->RestoreFactorySettings() != TransferStatus::Ok) {
                Error("the keyboard stopped answering during the factory reset");
                return DeviceError;
            }
            out_ << "The keyboard is back to its factory settings.\n";
            return Success;
        }
        return Listen();
    }

    int Info() {
        const auto row = [this](const char* name) -> std::ostream& {
            out_ << name;
            for (std::size_t i = std::string_view(name).size(); i < 18; ++i) {
                out_ << ' ';
            }
            return out_;
        };
        row("Keyboard") << connection_->Description() << '\n';
        row("Firmware") << int(state_->deviceFirmwareVersion.major) << '.'
                        << int(state_->deviceFirmwareVersion.minor) << '\n';
        row("Updater firmware") << int(state_->updaterFirmware.major) << '.'
                                << int(state_->updaterFirmware.minor) << '\n';
        row("Update offered") << (ShouldOfferFirmwareUpdate(state_->deviceFirmwareVersion,
                                                            state_->updaterFirmware)
                                      ? "yes"
                                      : "no")
                              << '\n';
        row("Data folder") << folder_.state.string() << '\n';
        return Success;
    }

    // As the window's Save: the write-back, the snapshots, keymap.bin.
    int Save() {
        const auto result = engine_->WriteBackChanges();
        SaveKeyRecords(*state_);
        if (!keymapUnwritable_) {
            engine_->SaveKeymap(state_->image, state_->keyRecords);
        }
        if (result.outcome == WriteBackResult::Outcome::NothingChanged) {
            out_ << "Nothing to change: the keyboard already has these settings.\n";
            return Success;
        }
        if (result.outcome == WriteBackResult::Outcome::Incomplete) {
            std::string parts;
            for (const auto& group : result.notWritten) {
                parts += (parts.empty() ? "" : ", ") + DescribeWriteGroup(group);
            }
            Error(std::string(result.keyboardLost ? "the keyboard was lost"
                                                  : "the keyboard did not confirm") +
                  "; not written: " + parts);
            return DeviceError;
        }
        out_ << "Saved to the keyboard.\n";
        return Success;
    }

    int Listen() {
        interrupted = false;
        std::signal(SIGINT, OnInterrupt);
        std::signal(SIGTERM, OnInterrupt);
        std::signal(SIGCHLD, SIG_IGN);
        out_ << "Listening for the keyboard's host-action keys; Ctrl+C ends.\n" << std::flush;
        while (!interrupted) {
            queue_.RunUntil([] { return interrupted.load(); }, 200ms);
            if (connection_->Watch(*engine_, *reader_) == Connection::Watched::Lost) {
                Warning("the keyboard is gone; waiting for it to come back");
            }
        }
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        return Success;
    }

    void OnKeyboardEventCode(std::uint8_t code) {
        if (const auto index = FindHostActionRecord(state_->keyRecords, code)) {
            const auto path = ActionPathOf(state_->keyRecords[static_cast<std::size_t>(*index)]);
            out_ << "Key " << Utf8FromUtf16(KeyLayout[static_cast<std::size_t>(*index)].label)
                 << ": opening " << Utf8FromUtf16(path) << '\n'
                 << std::flush;
        }
        OnKeyboardEvent(state_->keyRecords, code, shell_);
    }

    int Usage(const std::string& message) {
        err_ << "zentrikctl: " << message << '\n';
        return UsageError;
    }
    void Error(const std::string& message) {
        std::lock_guard lock(errLock_);
        err_ << "zentrikctl: " << message << '\n';
    }
    void Warning(const std::string& message) {
        std::lock_guard lock(errLock_);
        err_ << "zentrikctl: warning: " << message << '\n';
    }

    const Options& options_;
    std::ostream& out_;
    std::ostream& err_;
    std::mutex errLock_;
    DesktopShell shell_;
    std::unique_ptr<AppState> state_;
    DataFolder folder_;
    bool keymapUnwritable_ = false;
    std::unique_ptr<Connection> connection_;
    AcknowledgementSignal acknowledgements_;
    TaskQueue queue_;
    std::unique_ptr<SyncEngine> engine_;
    std::unique_ptr<EventReader> reader_;
    bool readFinished_ = false;
    bool readFailed_ = false;
};

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const auto parsed = ParseOptions(args);
    if (!parsed.options) {
        err << "zentrikctl: " << parsed.error << '\n' << UsageText;
        return UsageError;
    }
    Session session(*parsed.options, out, err);
    return session.Run();
}

}  // namespace zentrik::cli

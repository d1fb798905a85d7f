#include "Cli.h"

#include <atomic>
#include <csignal>
#include <memory>
#include <mutex>
#include <ostream>
#include <thread>

#include "Connection.h"
#include "DesktopShell.h"
#include "MacroCommand.h"
#include "MapCommand.h"
#include "Options.h"
#include "ProgramPaths.h"
#include "Settings.h"
#include "Show.h"
#include "app/AppState.h"
#include "app/TaskQueue.h"
#include "base/Text.h"
#include "config/DataFolder.h"
#include "config/KeymapFile.h"
#include "keymap/AssignmentCommit.h"
#include "keymap/FunctionCatalogue.h"
#include "keymap/HostActions.h"
#include "link/EventReader.h"
#include "link/SyncEngine.h"
#include "macro/MacroEvents.h"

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
        if (const int status = CheckAgainstFiles(); status != Success) {
            return status;
        }

        const TraceSink trace = [this](const std::string& line) {
            std::lock_guard lock(errLock_);
            err_ << line << '\n';
        };
        const bool needsEvents =
            options_.command != "show" && options_.command != "info" &&
            !(options_.command == "macro" &&
              (options_.arguments[0] == "list" || options_.arguments[0] == "show"));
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
        } else if (command == "map") {
            const auto parsed = ParseMapCommand(arguments);
            if (!parsed.request) {
                return Usage(parsed.error);
            }
            map_ = *parsed.request;
        } else if (command == "macro") {
            return CheckMacroUsage();
        } else {
            return Usage("unknown command " + command);
        }
        return Success;
    }

    int CheckMacroUsage() {
        const auto& arguments = options_.arguments;
        const auto verb = arguments.empty() ? std::string() : arguments[0];
        if (verb == "list" && arguments.size() == 1) {
            return Success;
        }
        if ((verb == "show" || verb == "delete") && arguments.size() == 2) {
            if (!MacroNumber(arguments[1])) {
                return Usage("macro " + verb + " takes a macro number 0..31");
            }
            return Success;
        }
        if (verb == "add" && (arguments.size() == 3 || arguments.size() == 5)) {
            if (arguments.size() == 5) {
                const auto& loops = arguments[3];
                if (loops != "--loops" || arguments[4].empty() || arguments[4].size() > 3 ||
                    arguments[4].find_first_not_of("0123456789") != std::string::npos ||
                    std::stoi(arguments[4]) == 0) {
                    return Usage("macro add takes --loops 1..999");
                }
            }
            if (CheckMacroName(Utf16FromUtf8(arguments[1])) != MacroNameCheck::Accepted) {
                return Usage(arguments[1] + ": a macro name is 1..254 characters");
            }
            newMacro_ = ParseMacroEvents(arguments[2]);
            if (!newMacro_.error.empty()) {
                return Usage(newMacro_.error);
            }
            return Success;
        }
        return Usage("macro takes list, show N, add NAME EVENTS [--loops N] or delete N");
    }

    static std::optional<std::size_t> MacroNumber(const std::string& text) {
        if (text.empty() || text.size() > 2 ||
            text.find_first_not_of("0123456789") != std::string::npos || std::stoi(text) > 31) {
            return std::nullopt;
        }
        return static_cast<std::size_t>(std::stoi(text));
    }

    // What can only be checked once the state files are read, still before the keyboard.
    int CheckAgainstFiles() {
        const auto& command = options_.command;
        const auto& arguments = options_.arguments;
        const auto named = NamedMacroCount(state_->macroStore);
        if (command == "map" &&
            map_.assign.pendingKind == static_cast<std::uint8_t>(AssignKind::Macro) &&
            static_cast<std::size_t>(map_.assign.pendingMacro) >= named) {
            return Usage("there is no macro " + std::to_string(map_.assign.pendingMacro) +
                         " (zentrikctl macro list)");
        }
        if (command == "map" &&
            map_.assign.pendingKind == static_cast<std::uint8_t>(AssignKind::Function) &&
            FindFunctionByLabel(map_.assign.pendingFunction.data(), LanguageId::English) ==
                nullptr) {
            std::string labels;
            for (const auto& function : FunctionCatalogue) {
                labels += (labels.empty() ? "" : ", ") + Utf8FromUtf16(function.english);
            }
            return Usage("no such function; the functions are: " + labels);
        }
        if (command == "macro" && (arguments[0] == "show" || arguments[0] == "delete") &&
            *MacroNumber(arguments[1]) >= named) {
            return Usage("there is no macro " + arguments[1] + " (zentrikctl macro list)");
        }
        if (command == "macro" && arguments[0] == "add" && named >= MacroBlockCount) {
            return Usage("there are already 32 macros, as many as the keyboard holds");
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
        const auto macroFile = folder_.StateFile(MacroFileName);
        if (LoadMacroFile(macroFile, state_->macroStore) == MacroLoad::CreateFailed) {
            Warning("cannot write " + macroFile.string());
        }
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
        if (command == "map") {
            return Map();
        }
        if (command == "macro") {
            return Macro();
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

    // As the key assignment window's OK followed by Save: the key records come back from
    // keymap.bin, the choice is committed, the enable bit applied, then the write-back.
    int Map() {
        const auto keymapFile = folder_.StateFile(KeymapFileName);
        state_->reloadKeyRecordsOnly = true;
        (void)LoadKeymapFile(keymapFile, state_->image, state_->keyRecords,
                             state_->reloadKeyRecordsOnly);
        const int key = map_.keyIndex;
        state_->assign = map_.assign;
        if (!map_.changesEnable) {
            state_->assign.keyEnabledFlag =
                IsEnableBitSet(state_->image, KeyLayout[static_cast<std::size_t>(key)].enableBit)
                    ? 1
                    : 0;
        }
        state_->keyModifiedFlags[static_cast<std::size_t>(key)] = 0;
        if (CommitAssignment(*state_, state_->macroStore, keymapFile).pathRefused) {
            return Usage("a path may be at most 255 characters long");
        }
        (void)ApplyKeyEnabledFlag(*state_, keymapFile);
        return Save();
    }

    // As the macro manager's OK followed by Save: the blocks exported, keymap.bin and
    // MacroDefine.bin written, then the write-back.
    int Macro() {
        const auto& arguments = options_.arguments;
        const auto& verb = arguments[0];
        auto& store = state_->macroStore;
        if (verb == "list") {
            for (const auto& line : DescribeMacros(store)) {
                out_ << line << '\n';
            }
            return Success;
        }
        if (verb == "show") {
            for (const auto& line : MacroLines(store[*MacroNumber(arguments[1])].vkEvents)) {
                out_ << Utf8FromUtf16(line) << '\n';
            }
            return Success;
        }
        if (verb == "add") {
            const auto number = AddMacro(store, Utf16FromUtf8(arguments[1]));
            auto& record = store[*number];
            SetLoopCount(record, static_cast<std::uint16_t>(
                                     arguments.size() == 5 ? std::stoi(arguments[4]) : 1));
            record.recordDelays = newMacro_.hasDelays ? 1 : 0;
            record.deviceEvents = newMacro_.deviceEvents;
            record.vkEvents = newMacro_.vkEvents;
            out_ << "Added macro " << *number << ".\n";
        } else {
            const auto number = *MacroNumber(arguments[1]);
            const auto before = std::make_unique<MacroTable>(store);
            for (const auto& warning : ShiftedBindings(state_->image, *before, number)) {
                Warning(warning);
            }
            RemoveMacro(store, number);
            out_ << "Deleted macro " << number << ".\n";
        }
        ExportMacroBlocks(store, state_->image);
        engine_->SaveKeymap(state_->image, state_->keyRecords);
        const auto macroFile = folder_.StateFile(MacroFileName);
        if (SaveMacroFile(macroFile, store) != FileWriteResult::Written) {
            Warning("cannot write " + macroFile.string());
        }
        return Save();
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
    MapRequest map_;
    ParsedEvents newMacro_;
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

#include "Session.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <ostream>
#include <thread>

#include "Doctor.h"
#include "Settings.h"
#include "Show.h"
#include "base/Text.h"
#include "config/KeymapFile.h"
#include "connection/ProgramPaths.h"
#include "keymap/HostActions.h"

namespace zentrik::cli {

namespace {

using namespace std::chrono_literals;

std::atomic<bool> interrupted{false};

extern "C" void OnInterrupt(int) {
    interrupted = true;
}

constexpr std::chrono::seconds StartupReadLimit{30};

}  // namespace

int Session::Run() {
    if (const int status = CheckUsage(); status != Success) {
        return status;
    }
    if (options_.command == "doctor") {
        return RunDoctor(options_, out_, err_);  // no start-up read: the keyboard may not open
    }
    folder_ = ProgramDataFolder(options_.dataDir);
    LoadStateFiles();
    if (const int status = CheckAgainstFiles(); status != Success) {
        return status;
    }

    const TraceSink trace = [this](const std::string& line) {
        std::lock_guard lock(errLock_);
        err_ << line << '\n';
    };
    const bool needsEvents = options_.command != "show" && options_.command != "info" &&
                             !(options_.command == "macro" && (options_.arguments[0] == "list" ||
                                                               options_.arguments[0] == "show")) &&
                             !(options_.command == "profile" && options_.arguments[0] != "load");
    std::string problem;
    connection_ = Connection::Open({options_.simulate, options_.simulationFile, needsEvents, false},
                                   options_.trace ? trace : TraceSink{}, problem);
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

void Session::StateFileUnwritable(const std::filesystem::path& file) {
    if (stateFilesUnwritable_) {
        return;
    }
    stateFilesUnwritable_ = true;
    Warning("cannot write " + file.string() + "; settings are not kept on this computer");
}

void Session::Message(const std::u16string& text, const std::u16string&) {
    Warning(Utf8FromUtf16(text));
}

Answer Session::AskOkCancel(const std::u16string& text, const std::u16string& caption) {
    if (caption == u"Firmware Update") {
        Warning("the keyboard's firmware can be updated with " +
                folder_.ShippedFile("Zentrik_Update.exe").string());
    } else {
        Warning(Utf8FromUtf16(text) + " (declined)");
    }
    return Answer::Cancel;
}

void Session::LoadStateFiles() {
    ResetKeyRecords(state_->keyRecords);
    state_->reloadKeyRecordsOnly = false;
    const auto file = folder_.StateFile(KeymapFileName);
    const auto load =
        LoadKeymapFile(file, state_->image, state_->keyRecords, state_->reloadKeyRecordsOnly);
    if (load == KeymapLoad::CreateFailed) {
        StateFileUnwritable(file);
    }
    RestoreLayoutVks(state_->keyRecords);
    TakeSnapshot(*state_);
    SaveKeyRecords(*state_);
    state_->updaterFirmware = ReadVersionFile(folder_.ShippedFile(VersionFileName));
    const auto macroFile = folder_.StateFile(MacroFileName);
    if (LoadMacroFile(macroFile, state_->macroStore) == MacroLoad::CreateFailed) {
        StateFileUnwritable(macroFile);
    }
}

int Session::StartupRead() {
    engine_->StartStartupRead(queue_);
    queue_.RunUntil([this] { return startupRead_.has_value(); }, StartupReadLimit);
    engine_->CompleteStartupRead();
    queue_.RunPending();
    if (startupRead_ != StartupReadOutcome::Read) {
        Error(
            "the keyboard stopped answering while its settings were read; nothing was "
            "changed");
        return DeviceError;
    }
    return Success;
}

int Session::RunCommand() {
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
    if (command == "profile") {
        return Profile();
    }
    if (command == "reset") {
        const FactoryResetOutcome outcome = engine_->RestoreFactorySettings();
        const std::string text = Utf8FromUtf16(DescribeFactoryReset(outcome, LanguageId::English));
        if (outcome != FactoryResetOutcome::Done) {
            Error(text);
            return DeviceError;
        }
        out_ << text << '\n';
        return Success;
    }
    return Listen();
}

int Session::Info() {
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
int Session::Save() {
    const SaveResult result = engine_->Save();
    const std::string text = DescribeSaveResult(result);
    if (!result.Succeeded()) {
        Error(text);
        return DeviceError;
    }
    out_ << text << '\n';
    return Success;
}

int Session::Listen() {
    interrupted = false;
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
    std::signal(SIGCHLD, SIG_IGN);
    out_ << "Listening for the keyboard's host-action keys; Ctrl+C ends.\n" << std::flush;
    while (!interrupted) {
        // Woken for the keyboard's settle time too, never put to sleep for it.
        std::chrono::milliseconds wait = 200ms;
        if (const auto wake = connection_->NextWake()) {
            wait = std::min(wait, *wake);
        }
        queue_.RunUntil([] { return interrupted.load(); }, wait);
        if (connection_->Watch(*engine_, *reader_) == Connection::Watched::Lost) {
            Warning("the keyboard is gone; waiting for it to come back");
        }
    }
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    return Success;
}

void Session::OnKeyboardEventCode(std::uint8_t code) {
    if (const auto index = FindHostActionRecord(state_->keyRecords, code)) {
        const auto path = ActionPathOf(state_->keyRecords[static_cast<std::size_t>(*index)]);
        out_ << "Key " << Utf8FromUtf16(KeyLayout[static_cast<std::size_t>(*index)].label)
             << ": opening " << Utf8FromUtf16(path) << '\n'
             << std::flush;
    }
    OnKeyboardEvent(state_->keyRecords, code, shell_);
}

int Session::Usage(const std::string& message) {
    err_ << "zentrikctl: " << message << '\n';
    return UsageError;
}

void Session::Error(const std::string& message) {
    std::lock_guard lock(errLock_);
    err_ << "zentrikctl: " << message << '\n';
}

void Session::Warning(const std::string& message) {
    std::lock_guard lock(errLock_);
    err_ << "zentrikctl: warning: " << message << '\n';
}

}  // namespace zentrik::cli

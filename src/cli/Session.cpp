/*
 * Runs one zentrikctl command from start to finish. It decides which process owns the keyboard,
 * then either hands the command to the running window over its socket or opens the keyboard, reads
 * its settings and carries out the command here. Run fixes the order: usage check, owner search,
 * state files, opening, start-up read, the command, closing. A borrowed Session points into the
 * window's own state, engine and folder and skips every owning step. Error, Warning, traces and
 * relayed replies write to err_ under errLock_. listen keeps the keyboard open in a loop and gives
 * it up while a window runs.
 */
#include "Session.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <csignal>
#include <fstream>
#include <iostream>
#include <ostream>
#include <thread>

#include "Doctor.h"
#include "LocalSocket.h"
#include "Settings.h"
#include "Show.h"
#include "WindowRequest.h"
#include "app/Locale.h"
#include "base/Text.h"
#include "config/KeymapFile.h"
#include "connection/ProgramPaths.h"
#include "keymap/HostActions.h"

namespace zentrik::cli {

namespace {

using namespace std::chrono_literals;

// Set by the signal handler and read by both listen loops; an atomic flag is what the handler can
// touch.
std::atomic<bool> interrupted{false};

extern "C" void OnInterrupt(int) {
    interrupted = true;
}

// How long the start-up read may take before the session gives up with a device error.
constexpr std::chrono::seconds StartupReadLimit{30};
// How long a command waits for another zentrikctl to finish with the keyboard.
constexpr std::chrono::seconds KeyboardPatience{10};
// Handing a command to the window: the request is small and the window reads it at once; the
// answer comes once the command is done, a Save's pauses and acknowledgements included.
constexpr std::chrono::seconds WindowWriteLimit{10};
// Long because the window answers only once the whole command is done, a Save included.
constexpr std::chrono::seconds WindowAnswerLimit{120};
// How often listen looks for a window that has started and takes over the keyboard.
constexpr std::chrono::seconds WindowLookInterval{1};

// The command line as the window must see it: paths made absolute (the window runs in another
// folder), and a file to apply read here and sent along.
std::vector<std::string> WindowArguments(const Options& options) {
    // Example: `--data-dir=data profile load ./p.bin` run in /home/u becomes
    // "--data-dir=/home/u/data", "profile", "load", "/home/u/p.bin". --language is not part of the
    // rebuilt line.
    std::vector<std::string> arguments;
    std::error_code error;
    const auto absolute = [&error](const std::filesystem::path& path) {
        return std::filesystem::absolute(path, error).lexically_normal().string();
    };
    if (options.dataDir) {
        arguments.push_back("--data-dir=" + absolute(*options.dataDir));
    }
    if (options.simulate) {
        arguments.push_back(options.simulationFile
                                ? "--simulate=" + absolute(*options.simulationFile)
                                : std::string("--simulate"));
    }
    if (options.trace) {
        arguments.push_back("--trace");
    }
    arguments.push_back(options.command);
    for (std::size_t i = 0; i < options.arguments.size(); ++i) {
        std::string argument = options.arguments[i];
        // apply's file becomes "-" because its text travels in request.input. For profile, only
        // the second argument containing '/' is made absolute; plain names stay for the window to
        // look up in its data folder.
        if (options.command == "apply" && i == 0) {
            argument = "-";
        } else if (options.command == "profile" && i == 1 &&
                   argument.find('/') != std::string::npos) {
            argument = absolute(argument);
        }
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

}  // namespace

// text is cleared first in every case, and problem is set only on failure. Reading goes in 64 KiB
// pieces until the stream ends, and the limit is checked after each piece.
bool ReadCommandInput(const std::string& argument, std::string& text, std::string& problem) {
    text.clear();
    std::ifstream file;
    std::istream* in = &std::cin;
    if (argument != "-") {
        file.open(argument, std::ios::binary);
        if (!file) {
            problem = "cannot read " + argument;
            return false;
        }
        in = &file;
    }
    std::array<char, 65536> buffer{};
    while (*in) {
        in->read(buffer.data(), buffer.size());
        text.append(buffer.data(), static_cast<std::size_t>(in->gcount()));
        if (text.size() > CommandInputLimit) {
            problem = (argument == "-" ? std::string("standard input") : argument) +
                      " is larger than 16 MiB";
            return false;
        }
    }
    // bad() tells a read error apart from the normal end, where the last short read sets eof and
    // fail but not bad.
    if (in->bad()) {
        problem = "cannot read " + (argument == "-" ? std::string("standard input") : argument);
        return false;
    }
    return true;
}

int Session::Run() {
    if (const int status = CheckUsage(); status != Success) {
        return status;
    }
    // doctor needs none of the owner, state-file or keyboard steps.
    if (options_.command == "doctor") {
        return RunDoctor(options_, out_, err_);  // no start-up read: the keyboard may not open
    }
    if (borrowed_) {
        // The window has read the keyboard and holds its state files.
        if (const int status = CheckAgainstFiles(); status != Success) {
            return status;
        }
        return RunCommand();
    }
    bool handedOver = false;
    // When handedOver is set, status is the window's reply status, or a device error if the
    // hand-over failed; either way nothing more runs here.
    if (const int status = FindOwner(handedOver); handedOver || status != Success) {
        return status;
    }
    // The data folder and state files are set only once this process knows it keeps the command,
    // so a handed-over command never touches them.
    folder_ = ProgramDataFolder(options_.dataDir);
    LoadStateFiles();
    if (const int status = CheckAgainstFiles(); status != Success) {
        return status;
    }
    if (const int status = OpenKeyboard(); status != Success) {
        return status;
    }
    // RunCommand runs only after a successful start-up read; CloseKeyboard runs in every case and
    // releases the keyboard's lock.
    const int status = StartupRead() == Success ? RunCommand() : DeviceError;
    CloseKeyboard();
    return status;
}

// Only pointers into the window's objects are stored; they must stay alive for as long as this
// Session runs.
void Session::Borrow(const BorrowedKeyboard& keyboard) {
    borrowed_ = true;
    state_ = &keyboard.state;
    engine_ = &keyboard.engine;
    folder_ = keyboard.folder;
    borrowedDescription_ = keyboard.description;
}

int Session::FindOwner(bool& handedOver) {
    auto claim = cli::ClaimKeyboard(options_.simulate, options_.simulationFile,
                                    "zentrikctl " + options_.command, KeyboardPatience);
    // NotShared needs no lock, because no other process can reach an in-memory keyboard. Busy and
    // Failed both report ClaimKeyboard's problem text as a device error.
    switch (claim.outcome) {
        case KeyboardClaim::Outcome::Window:
            handedOver = true;
            return HandOver(claim.windowSocket);
        case KeyboardClaim::Outcome::Own:
            keyboardLock_ = std::move(claim.lock);
            return Success;
        case KeyboardClaim::Outcome::NotShared:
            return Success;
        case KeyboardClaim::Outcome::Busy:
        case KeyboardClaim::Outcome::Failed:
            break;
    }
    Error(claim.problem);
    return DeviceError;
}

int Session::HandOver(int socket) {
    // Closes the socket on every return path, including the early refusal of listen.
    struct Closer {
        int socket;
        ~Closer() { platform::CloseDescriptor(socket); }
    } closer{socket};
    if (options_.command == "listen") {
        Error(
            "the window is running and carries out the host-action keys itself; listen is for "
            "when it does not run");
        return DeviceError;
    }
    WindowRequest request;
    request.kind = WindowRequest::Kind::Command;
    request.arguments = WindowArguments(options_);
    // The usage check has read apply's document already; standard input cannot be read twice.
    request.input = input_;
    const bool sent = platform::WriteAll(socket, EncodeRequest(request), WindowWriteLimit);
    // Called whether or not the write succeeded, before the result is checked.
    platform::FinishWriting(socket);
    std::string bytes;
    WindowReply reply;
    if (!sent) {
        Error("cannot hand the command to the running window; nothing was changed");
        return DeviceError;
    }
    // The reply is decoded only when the window has ended its side. A missing, late or partial
    // answer is a device error even though the command may have run, hence the pointer to show.
    if (platform::ReadUntilEnd(socket, bytes, WindowMessageLimit, WindowAnswerLimit) !=
            platform::ReadOutcome::Ended ||
        DecodeReply(bytes, reply) != Decoded::Complete) {
        Error(
            "the running window took the command but gave no answer; see zentrikctl show for "
            "what the keyboard holds");
        return DeviceError;
    }
    out_ << reply.out << std::flush;
    std::lock_guard lock(errLock_);
    err_ << reply.err << std::flush;
    // The window's exit status becomes this process's status.
    return reply.status;
}

int Session::OpenKeyboard() {
    const TraceSink trace = [this](const std::string& line) {
        std::lock_guard lock(errLock_);
        err_ << line << '\n';
    };
    // Commands that only read open without the event channel: show, info, macro list or show,
    // profile other than load, backup list. Every other command, listen included, gets it. For
    // example "profile load" needs events and "profile save" does not.
    const bool needsEvents = options_.command != "show" && options_.command != "info" &&
                             !(options_.command == "macro" && (options_.arguments[0] == "list" ||
                                                               options_.arguments[0] == "show")) &&
                             !(options_.command == "profile" && options_.arguments[0] != "load") &&
                             !(options_.command == "backup" && options_.arguments[0] == "list");
    std::string problem;
    connection_ = Connection::Open({options_.simulate, options_.simulationFile, needsEvents, false},
                                   options_.trace ? trace : TraceSink{}, problem);
    if (!connection_) {
        Error(problem);
        return DeviceError;
    }
    // Cleared so StartupRead waits for this opening's outcome and not one left from an earlier
    // opening, as happens when listen reopens.
    startupRead_.reset();
    ownEngine_ = std::make_unique<SyncEngine>(*state_, connection_->Protocol(), acknowledgements_,
                                              folder_, *this, *this, shell_);
    engine_ = ownEngine_.get();
    reader_ =
        std::make_unique<EventReader>(connection_->Events(), acknowledgements_, queue_,
                                      [this](std::uint8_t code) { OnKeyboardEventCode(code); });
    reader_->Start();
    return Success;
}

void Session::CloseKeyboard() {
    // The reader stops first and whatever it queued runs next. Then the reader, engine and
    // connection are dropped, and the lock is released last. keyboardLock_ itself is kept so
    // listen can take it again.
    if (reader_) {
        reader_->Stop();
    }
    queue_.RunPending();
    reader_.reset();
    engine_ = nullptr;
    ownEngine_.reset();
    connection_.reset();
    if (keyboardLock_) {
        keyboardLock_->Release();
    }
}

// Warns once per session about unwritable state files; WaitWhileTheWindowRuns clears the flag for
// each new reading.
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
    // Every question is answered Cancel. The firmware-update question becomes a warning naming the
    // updater in the shipped files instead of its text.
    if (caption == u"Firmware Update") {
        Warning("the keyboard's firmware can be updated with " +
                folder_.ShippedFile("Zentrik_Update.exe").string());
    } else {
        Warning(Utf8FromUtf16(text) + " (declined)");
    }
    return Answer::Cancel;
}

// Key records are reset before the keymap file loads, so nothing from an earlier state survives.
// The snapshot and the saved key records are taken from what the files held, before the start-up
// read. A file that cannot be created only gives a warning.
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
    // Waits up to StartupReadLimit for startupRead_ to be set. CompleteStartupRead runs either
    // way, then pending work drains; no outcome at all counts as a failure below.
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
        // Any argument to show, not only --json, selects the JSON output.
        if (options_.arguments.empty()) {
            PrintConfiguration(out_, state_->image, state_->deviceFirmwareVersion);
        } else {
            PrintConfigurationJson(out_, *state_);
        }
        return Success;
    }
    if (command == "info") {
        return Info();
    }
    if (command == "set") {
        // A refused setting returns a usage error before Save, so the keyboard is not written.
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
    if (command == "apply") {
        return Apply();
    }
    if (command == "backup") {
        return Backups();
    }
    if (command == "reset") {
        const FactoryResetOutcome outcome = engine_->RestoreFactorySettings();
        // The message language follows --language, or the locale variables when it is not given.
        const std::string text = Utf8FromUtf16(DescribeFactoryReset(
            outcome, ChooseLanguage(options_.language, ReadLocaleVariables())));
        if (outcome != FactoryResetOutcome::Done) {
            Error(text);
            return DeviceError;
        }
        out_ << text << '\n';
        return Success;
    }
    // Any command not matched above reaches Listen.
    return Listen();
}

int Session::Info() {
    // Pads each name to 18 columns; a name of 18 characters or more gets no padding.
    const auto row = [this](const char* name) -> std::ostream& {
        out_ << name;
        for (std::size_t i = std::string_view(name).size(); i < 18; ++i) {
            out_ << ' ';
        }
        return out_;
    };
    row("Version") << ZENTRIK_VERSION << '\n';
    // A borrowed session has no connection_, so the window's description is used instead.
    row("Keyboard") << (borrowed_ ? borrowedDescription_ : connection_->Description()) << '\n';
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
    // Ignoring SIGCHLD lets the system reap child processes this process starts for host actions
    // without waiting on them.
    std::signal(SIGCHLD, SIG_IGN);
    out_ << "Listening for the keyboard's host-action keys; Ctrl+C ends.\n" << std::flush;
    int status = Success;
    auto nextLook = std::chrono::steady_clock::now() + WindowLookInterval;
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
        // Only a process holding the keyboard's lock looks for a window, at most once per
        // WindowLookInterval. The loop ends early only when taking the keyboard back fails.
        if (keyboardLock_ && std::chrono::steady_clock::now() >= nextLook) {
            nextLook = std::chrono::steady_clock::now() + WindowLookInterval;
            if (WindowIsRunning(options_.simulate, options_.simulationFile) &&
                (status = WaitWhileTheWindowRuns()) != Success) {
                break;
            }
        }
    }
    CloseKeyboard();
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    return status;
}

// The window carries out the host-action keys while it runs, so listen gives it the keyboard
// and takes it back, freshly read, once the window has closed.
int Session::WaitWhileTheWindowRuns() {
    out_ << "The window has started and carries out the keys now; listening again when it "
            "closes.\n"
         << std::flush;
    // The keyboard and its lock are given up here, so the window can take them.
    CloseKeyboard();
    while (!interrupted) {
        std::this_thread::sleep_for(200ms);
        // The lock is tried only while no window runs. A failed attempt, for instance while
        // another zentrikctl holds it, just waits another 200 ms.
        if (WindowIsRunning(options_.simulate, options_.simulationFile) ||
            keyboardLock_->TryTake("zentrikctl listen") != platform::LockAttempt::Taken) {
            continue;
        }
        // A fresh AppState and a reread of files and keyboard pick up whatever the window changed
        // while it ran.
        ownState_ = std::make_unique<AppState>();
        state_ = ownState_.get();
        stateFilesUnwritable_ = false;
        LoadStateFiles();
        if (const int status = OpenKeyboard(); status != Success) {
            return status;
        }
        if (const int status = StartupRead(); status != Success) {
            return status;
        }
        out_ << "The window has closed; listening again.\n" << std::flush;
        return Success;
    }
    // An interrupt while waiting returns Success with the keyboard already closed.
    return Success;
}

void Session::OnKeyboardEventCode(std::uint8_t code) {
    // For a code bound to a host-action key, the key and its path are printed before
    // OnKeyboardEvent acts on the code; other codes are passed on without a line.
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

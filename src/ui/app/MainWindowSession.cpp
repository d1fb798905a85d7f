/*
 * Runs the main window's session. Start picks the language, finds the data and skin folders,
 * builds CTastrelDlg, loads the macro file and keymap, takes the keyboard lock and opens the
 * connection, then decides whether the window shows now or waits in the tray. The SyncEngine and
 * EventReader that OpenKeyboard builds start only in StartKeyboardWork: after the first frame, or
 * at once when the window stays hidden. Every sub-window and tool command first completes the
 * start-up read. All of them share one AppState by reference, and Exit tears everything down
 * before emitting finished.
 */
#include "ui/app/MainWindowSession.h"

#include <sys/mman.h>
#include <QApplication>
#include <QLibraryInfo>
#include <QMenu>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QTranslator>

#include <chrono>
#include <fstream>
#include <iostream>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <thread>

#include "Options.h"
#include "Session.h"
#include "app/Locale.h"
#include "app/PendingEdits.h"
#include "base/Text.h"
#include "config/FirmwareVersion.h"
#include "config/KeyRecord.h"
#include "config/KeymapFile.h"
#include "config/MacroStore.h"
#include "connection/Permissions.h"
#include "connection/ProgramPaths.h"
#include "keyboard/VkNameTable.h"
#include "keymap/HostActions.h"
#include "link/PermissionAdvice.h"
#include "ui/app/FirstFrame.h"
#include "ui/keymap/CKeyMap.h"
#include "ui/macro/CMacroRecordDlg.h"
#include "ui/mainwin/CTastrelDlg.h"
#include "ui/profiles/CConfigureDlg.h"
#include "windows/OpenKeyAssignment.h"
#include "windows/OpenMacroManager.h"
#include "windows/OpenProfileManager.h"

namespace zentrik::ui {

namespace {

// Stored as the tray actions' data. Each action runs its handler through its own triggered signal.
constexpr int TrayShowCommand = 32771;
constexpr int TrayExitCommand = 32772;
// How long the window waits at start for a zentrikctl that has the keyboard to finish with it.
constexpr std::chrono::seconds KeyboardLockPatience{10};
// Long enough to read and copy the commands of the permission fix.
constexpr int PermissionBalloonMilliseconds = 20000;

// Questions in a run nobody watches (a screenshot) are told on standard error and declined.
class QuietDialogs final : public Dialogs {
  public:
    // Messages go to standard error with the program's prefix; the caption is dropped.
    void Message(const std::u16string& text, const std::u16string&) override {
        std::cerr << "zentrik: " << Utf8FromUtf16(text) << '\n';
    }
    // Every question is answered Cancel, so an unwatched run never waits on a dialog and never
    // agrees to anything.
    Answer AskOkCancel(const std::u16string& text, const std::u16string&) override {
        std::cerr << "zentrik: " << Utf8FromUtf16(text) << " (declined)\n";
        return Answer::Cancel;
    }
};

// Parses the VmRSS line of /proc/self/status, whose figure is in kB. "VmRSS:    51234 kB" gives
// 51234, since stol skips the leading blanks and stops at the space. -1 when no such line is
// found.
long ResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmRSS:")) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

// The application state is some hundreds of kilobytes (key records and macros, each table
// twice), all of it written at once. Asked for in one go, its memory costs one system call instead
// of a page fault for every 4 kB.
constexpr std::size_t StateBytes = (sizeof(AppState) + 4095) / 4096 * 4096;

// MAP_POPULATE fills the whole mapping inside the mmap call, then placement new builds AppState in
// it, so it must be ended by StateDelete, never delete. The size is rounded up to whole 4096-byte
// pages: a 300,000-byte state takes 74 pages, 303,104 bytes.
AppState* NewState() {
    void* memory = ::mmap(nullptr, StateBytes, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (memory == MAP_FAILED) {
        throw std::bad_alloc();
    }
    return new (memory) AppState();
}

}  // namespace

// Destroys the state in place and unmaps the same StateBytes that NewState mapped; the two must
// stay paired.
void MainWindowSession::StateDelete::operator()(AppState* state) const {
    state->~AppState();
    ::munmap(state, StateBytes);
}

// Looks for a png folder beside the program first, then in ../share/zentrik. An error in either
// check counts as no folder. When neither has one, it answers the program folder, and Start then
// reports the missing skins.
std::filesystem::path FindSkinRoot(const std::filesystem::path& programFolder) {
    std::error_code error;
    if (std::filesystem::is_directory(programFolder / "png", error)) {
        return programFolder;
    }
    const auto installed = programFolder.parent_path() / "share" / "zentrik";
    if (std::filesystem::is_directory(installed / "png", error)) {
        return installed;
    }
    return programFolder;
}

// The menu is the connections' context object, so the handlers stop being called once the menu is
// destroyed.
void FillTrayMenu(QMenu& menu, LanguageId language, std::function<void()> show,
                  std::function<void()> exit) {
    const bool chinese = language == LanguageId::Chinese;
    QAction* showAction = menu.addAction(chinese ? QStringLiteral("显示") : QStringLiteral("Show"));
    showAction->setData(TrayShowCommand);
    QObject::connect(showAction, &QAction::triggered, &menu, std::move(show));
    QAction* exitAction = menu.addAction(chinese ? QStringLiteral("退出") : QStringLiteral("Exit"));
    exitAction->setData(TrayExitCommand);
    QObject::connect(exitAction, &QAction::triggered, &menu, std::move(exit));
}

// The state is mapped before anything that refers to it is made. A failed mapping throws bad_alloc
// out of the constructor.
MainWindowSession::MainWindowSession(SessionOptions options)
    : options_(std::move(options)), state_(NewState()) {}

// When Exit has already run TearDown, its flag makes this call do nothing.
MainWindowSession::~MainWindowSession() {
    TearDown();
}

bool MainWindowSession::KeyboardOpen() const {
    return connection_ && connection_->IsOpen();
}

bool MainWindowSession::Start() {
    state_->languageId = ChooseLanguage(options_.language, ReadLocaleVariables());
    if (state_->languageId == LanguageId::Chinese) {
        // The message boxes' standard buttons, where Qt's own translations are installed.
        auto* translator = new QTranslator(this);
        // The translator is parented to the session and lives as long as it does. If loading
        // fails, it is never installed and Qt keeps its untranslated buttons.
        if (translator->load(QStringLiteral("qtbase_zh_CN"),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(translator);
        }
    }
    const auto programFolder = ProgramFolder();
    folder_ = ProgramDataFolder(options_.dataDir);
    skinRoot_ = FindSkinRoot(programFolder);
    state_->updaterFirmware = ReadVersionFile(folder_.ShippedFile(VersionFileName));

    // Screenshot, first-frame and memory runs use QuietDialogs, so nothing in them stops for a
    // question.
    activeDialogs_ = &dialogs_;
    if (options_.screenshot || options_.quitAfterFirstFrame || options_.printMemory) {
        quietDialogs_ = std::make_unique<QuietDialogs>();
        activeDialogs_ = quietDialogs_.get();
    }
    const QString skinFolder = SkinFolder(QString::fromStdString(skinRoot_.string()),
                                          state_->languageId, SkinSubfolder::None);
    window_ = std::make_unique<CTastrelDlg>(*state_, skins_, skinFolder, *activeDialogs_, shell_,
                                            folder_.ShippedFile("Zentrik_Update.exe"));
    dialogs_.SetParent(window_.get());
    connect(window_.get(), &CTastrelDlg::closeRequested, this, [this] { Exit(0); });
    window_->onOpenMacroManager = [this] { OpenMacroManager(); };
    window_->onOpenKeyAssignment = [this](int key) { OpenKeyAssignment(key); };
    window_->onOpenProfileManager = [this] { OpenProfileManager(); };
    window_->onLoadNewestBackup = [this] { return LoadNewestBackup(); };
    // _Exit ends the process without destructors or Qt's shutdown. It does not flush standard
    // output, so that is done by hand first.
    if (options_.quitAfterFirstFrame) {
        connect(window_.get(), &CTastrelDlg::framePainted, this, [] {
            std::cout.flush();
            std::_Exit(0);
        });
    }
    // In a screenshot run, the memory figure is printed by ReadFinished instead.
    if (options_.printMemory && !options_.screenshot) {
        ReportMemoryWhenSettled();
    }

    // The window takes the size of its background picture, once, read from the file's header:
    // the picture itself is decoded by the first paint, at the scale of the screen it is on.
    const QSize size = PictureSize(SkinPath(skinFolder, "main.png"));
    // A missing or unreadable main.png leaves the window at 1000 by 640.
    window_->setFixedSize(size.isValid() ? size : QSize(1000, 640));
    if (!size.isValid()) {
        std::cerr << "zentrik: no skins in " << skinRoot_.string() << "/png\n";
    }

    state_->keyModifiedFlags.fill(0);
    state_->assign.selectedKey = NoKey;
    LoadMacroFile();
    (void)VkNames();
    // May block for up to KeyboardLockPatience while another holder of the lock finishes.
    OpenKeyboard();
    // With the keyboard there the window shows at once, and the tray (which asks the desktop
    // whether it has one, over D-Bus and X) follows its first frame; without it, or started
    // hidden, whether the window shows at all depends on the tray.
    const bool trayAfterFirstFrame = KeyboardOpen() && !options_.hidden;
    // When the tray comes after the first frame, it is added at the end of Start, once the window
    // has been shown.
    if (!trayAfterFirstFrame) {
        AddTrayIcon();
    }
    state_->assign.pendingKind = 0;
    state_->assign.pendingFunction.fill(0);
    state_->assign.currentKeyVk = 0xFF;
    // The keymap is loaded before any read starts (StartKeyboardWork comes later), so the read's
    // merge lands over what keymap.bin gave.
    LoadKeymap();

    const bool tray = tray_ != nullptr;
    window_->SetHideToTray(tray);
    // Started hidden (at login) the window waits in the tray; where there is no tray it shows,
    // or the user would have no way to reach it.
    const bool waitInTray = tray && options_.hidden;
    // The window shows now when the keyboard is open and the window is not meant to wait in the
    // tray, when there is no tray at all, or in screenshot and first-frame runs. Otherwise the
    // keyboard work starts at once while the window stays hidden.
    if ((KeyboardOpen() && !waitInTray) || !tray || options_.screenshot ||
        options_.quitAfterFirstFrame) {
        // The model paints once onto a FrameContents that only records, after the panel is synced,
        // so the record matches the frame about to be shown.
        FrameContents contents;
        window_->Model().SyncImageWithPanel();
        window_->Model().Paint(contents);
        window_->show();
        // Called after show(), so decoding overlaps the mapping of the window, at the pixel ratio
        // of its screen. The keyboard work is then deferred by a zero timer from the first
        // framePainted, so it begins only after that paint has returned.
        PrepareFirstFrame(skins_, skinFolder, "main.png", contents, window_->devicePixelRatioF());
        // The read's and the event reader's threads start once the frame is on the screen.
        connect(
            window_.get(), &CTastrelDlg::framePainted, this,
            [this] { QTimer::singleShot(0, this, [this] { StartKeyboardWork(); }); },
            Qt::SingleShotConnection);
    } else {
        // A hidden window paints no frame to wait for, so the read and the event reader start now.
        StartKeyboardWork();
    }
    const bool denied = connection_ && connection_->Access() == KeyboardAccess::Denied;
    // A busy keyboard is warned about in place of the missing-keyboard notice. A denied keyboard
    // gets no missing-keyboard box, since its permission problem is reported through
    // ShowKeyboardAccess.
    if (!keyboardBusy_.isEmpty() && !options_.screenshot && !options_.quitAfterFirstFrame) {
        auto* notice = new QMessageBox(QMessageBox::Warning, WarningCaption(), keyboardBusy_,
                                       QMessageBox::Ok, window_.get());
        // The box is not modal and deletes itself when closed, so Start does not wait on it.
        notice->setAttribute(Qt::WA_DeleteOnClose);
        notice->show();
    } else if (!KeyboardOpen() && !tray && !options_.screenshot && !denied) {
        auto* notice = new QMessageBox(QMessageBox::Warning, WarningCaption(), NoKeyboardText(),
                                       QMessageBox::Ok, window_.get());
        notice->setAttribute(Qt::WA_DeleteOnClose);
        notice->show();
    }
    if (trayAfterFirstFrame) {
        AddTrayIconAfterFirstFrame();
    }
    // Without an open configuration, no start-up read will finish to trigger the shot, so it is
    // taken on the next turn of the event loop.
    if (options_.screenshot && !(connection_ && connection_->ConfigurationOpen())) {
        QTimer::singleShot(0, this, [this] { TakeScreenshot(); });  // no read to wait for
    }
    return true;
}

void MainWindowSession::AddTrayIconAfterFirstFrame() {
    connect(
        window_.get(), &CTastrelDlg::framePainted, this,
        [this] {
            // Once the frame has gone to the screen.
            QTimer::singleShot(0, this, [this] {
                // A teardown, or a tray already made in the meantime, cancels this late addition.
                if (tornDown_ || tray_) {
                    return;
                }
                AddTrayIcon();
                // Hide-to-tray is switched on only if AddTrayIcon really made a tray; the desktop
                // may have none.
                window_->SetHideToTray(tray_ != nullptr);
            });
        },
        Qt::SingleShotConnection);
}

// Clearing printMemory keeps ReadFinished from printing a figure of its own. A 5 ms timer checks
// until the frame is painted, the keyboard work has started and no start-up read is pending, then
// prints resident memory once and exits.
void MainWindowSession::ReportMemoryWhenSettled() {
    // The figure is printed here, not by ReadFinished, so that it also holds the first frame.
    options_.printMemory = false;
    // Shared, so the flag lives as long as both lambdas that capture it, whichever goes first.
    auto painted = std::make_shared<bool>(false);
    connect(
        window_.get(), &CTastrelDlg::framePainted, this, [painted] { *painted = true; },
        Qt::SingleShotConnection);
    auto* settled = new QTimer(this);
    settled->setInterval(5);
    connect(settled, &QTimer::timeout, this, [this, painted, settled] {
        if (!*painted || !keyboardWorkStarted_ || (engine_ && engine_->StartupReadPending())) {
            return;
        }
        settled->stop();
        settled->deleteLater();
        std::cout << "resident memory after the first frame and the start-up read: "
                  << ResidentKilobytes() << " kB\n"
                  << std::flush;
        Exit(0);
    });
    settled->start();
}

void MainWindowSession::LoadMacroFile() {
    const auto file = folder_.StateFile(MacroFileName);
    // Only CreateFailed reaches the window, as an unwritable state file.
    if (zentrik::LoadMacroFile(file, state_->macroStore) == MacroLoad::CreateFailed) {
        StateFileUnwritable(file);
    }
}

// Retries every 50 ms for up to KeyboardLockPatience. When still busy at the deadline, `problem`
// names the holder from its own line, or "another program" when the file cannot be read. A lock
// that cannot be taken at all is printed and dropped, and the window goes on without it.
bool MainWindowSession::TakeKeyboardLock(std::string& problem) {
    if (!options_.ownerFiles) {
        return true;  // a simulated keyboard in memory is nobody else's
    }
    // Kept as a member, so a lock once taken stays held for as long as the session keeps this
    // object.
    keyboardLock_ = std::make_unique<platform::ProcessLock>(options_.ownerFiles->keyboardLock);
    // zentrikctl finishes its command; listen sees the window's socket and steps back.
    const auto deadline = std::chrono::steady_clock::now() + KeyboardLockPatience;
    for (;;) {
        switch (keyboardLock_->TryTake("zentrik")) {
            case platform::LockAttempt::Taken:
                return true;
            case platform::LockAttempt::Failed:
                // The lock only keeps two programs apart; a runtime folder that cannot hold it
                // does not keep the user from the keyboard.
                std::cerr << "zentrik: " << keyboardLock_->Problem() << '\n';
                keyboardLock_.reset();
                return true;
            case platform::LockAttempt::Busy:
                break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            const std::string holder = keyboardLock_->Holder();
            problem = "The keyboard is in use by " +
                      (holder.empty() ? std::string("another program") : holder) +
                      ". Close it and start the window again.";
            keyboardLock_.reset();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// When the keyboard is busy, this stops with keyboardBusy_ set, which Start shows as a warning. No
// connection, engine or reader is made then, and KeyboardOpen stays false.
void MainWindowSession::OpenKeyboard() {
    std::string problem;
    if (!TakeKeyboardLock(problem)) {
        std::cerr << "zentrik: " << problem << '\n';
        keyboardBusy_ = QString::fromStdString(problem);
        return;
    }
    ConnectionOptions connection;
    connection.simulate = options_.simulate;
    connection.simulationFile = options_.simulationFile;
    connection.needsEvents = true;
    connection.waitForKeyboard = true;
    // The trace goes nowhere except while a command from zentrikctl --trace is carried out.
    const TraceSink trace = [this](const std::string& line) {
        // toolTrace_ is read under the same lock that RunToolCommand sets and clears it under, so
        // a line is written only while a command's stream exists.
        std::lock_guard lock(traceMutex_);
        if (toolTrace_) {
            *toolTrace_ << line << '\n';
        }
    };
    connection_ = Connection::Open(connection, trace, problem);
    if (!connection_) {
        std::cerr << "zentrik: " << problem << '\n';
        return;
    }
    // Open can succeed and still leave a warning in `problem`; it is printed, and the session goes
    // on.
    if (!problem.empty()) {
        std::cerr << "zentrik: " << problem << '\n';
    }
    // The engine and reader are only built here; StartKeyboardWork starts them.
    engine_ =
        std::make_unique<SyncEngine>(*state_, connection_->Protocol(), acknowledgements_, folder_,
                                     static_cast<SyncView&>(*this), *activeDialogs_, shell_);
    reader_ = std::make_unique<EventReader>(
        connection_->Events(), acknowledgements_, poster_,
        [this](std::uint8_t code) { OnKeyboardEvent(state_->keyRecords, code, shell_); });
    window_->Model().AttachEngine(*engine_);
    const int descriptor = connection_->WatchDescriptor();
    if (descriptor < 0 && !options_.simulate) {
        // Without udev the window works on, but sees no plugging and unplugging.
        std::cerr << "zentrik: Cannot register for Wdm2 class device notification\n";
    }
    // Device changes arrive as readability on the watch descriptor. The single-shot timer covers
    // the later wake-ups the connection asks for through NextWake.
    if (descriptor >= 0) {
        deviceWatch_ = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
        connect(deviceWatch_.get(), &QSocketNotifier::activated, this,
                [this] { OnDeviceChange(); });
        hotPlugTimer_ = std::make_unique<QTimer>();
        hotPlugTimer_->setSingleShot(true);
        connect(hotPlugTimer_.get(), &QTimer::timeout, this, [this] { OnDeviceChange(); });
    }
    // Announces a denied keyboard once at start; later calls announce only a change.
    ShowKeyboardAccess(true);
}

void MainWindowSession::OpenMacroManager() {
    CompleteStartupRead();
    // Made on first use and kept, so later openings reuse the same dialog.
    if (!macroManager_) {
        macroManager_ = std::make_unique<CMacroRecordDlg>(
            *state_, skins_,
            SkinFolder(QString::fromStdString(skinRoot_.string()), state_->languageId,
                       SkinSubfolder::MacroManagement),
            *activeDialogs_, window_.get());
    }
    const auto outcome = zentrik::OpenMacroManager(
        *state_, [this] { return macroManager_->Run(); },
        [this](const ConfigImage& image, const KeyRecordTable& records) {
            // With no keyboard there is no engine, and nothing is sent.
            if (engine_) {
                engine_->SaveKeymap(image, records);
            }
        },
        folder_.StateFile(MacroFileName));
    if (outcome == MacroManagerOutcome::MacroFileUnwritable) {
        StateFileUnwritable(folder_.StateFile(MacroFileName));
    }
}

void MainWindowSession::OpenKeyAssignment(int keyIndex) {
    CompleteStartupRead();
    if (!keyAssignment_) {
        keyAssignment_ =
            std::make_unique<CKeyMap>(*state_, skins_,
                                      SkinFolder(QString::fromStdString(skinRoot_.string()),
                                                 state_->languageId, SkinSubfolder::Custom),
                                      *activeDialogs_, window_.get());
    }
    const auto outcome = zentrik::OpenKeyAssignment(
        *state_, keyIndex, folder_.StateFile(KeymapFileName),
        [this] { return keyAssignment_->Run(); },
        [this](const ConfigImage& image, const KeyRecordTable& records) {
            if (engine_) {
                engine_->SaveKeymap(image, records);
            }
        });
    // The key is left as it was, and the user is told in the chosen language.
    if (outcome == KeyAssignmentOutcome::PathRefused) {
        activeDialogs_->Message(
            state_->languageId == LanguageId::Chinese
                ? u"所选路径超过 255 个字符，按键未更改。"
                : u"The chosen path is longer than 255 characters; the key was not changed.",
            QString::fromStdU16String(WindowTitle).toStdU16String());
    }
}

void MainWindowSession::OpenProfileManager() {
    CompleteStartupRead();
    // Made on first use and kept; the profile folder is set just before, for the dialog to use.
    if (!profileManager_) {
        profiles_.profileFolder = ProfileFolderOf(folder_.state);
        profileManager_ =
            std::make_unique<CConfigureDlg>(*state_, profiles_, folder_.state, skins_,
                                            SkinFolder(QString::fromStdString(skinRoot_.string()),
                                                       state_->languageId, SkinSubfolder::Config),
                                            *activeDialogs_, window_.get());
    }
    const QRect frame = window_->frameGeometry();
    // Qt's right() and bottom() are the last pixels inside the frame, so adding 1 gives exclusive
    // edges: a frame at x 100, 800 wide, gives left 100 and right 900.
    const Rect main{frame.left(), frame.top(), frame.right() + 1, frame.bottom() + 1};
    zentrik::OpenProfileManager(
        main, [this](const Rect& rect) { return profileManager_->Run(rect); },
        [this](ReadFinishedSource source) {
            // Without an engine, a finished profile read only repaints the window.
            if (engine_) {
                engine_->OnReadFinished(source);
            } else {
                window_->Model().Repaint();
            }
        });
}

BackupLoad MainWindowSession::LoadNewestBackup() {
    CompleteStartupRead();
    const auto macroFile = folder_.StateFile(MacroFileName);
    const BackupLoad load =
        LoadBackupIntoState(BackupFolderOf(folder_.state), {}, *state_, macroFile);
    if (load.macroFileUnwritable) {
        StateFileUnwritable(macroFile);
    }
    return load;
}

// The window icon is set even when no tray is made.
void MainWindowSession::AddTrayIcon() {
    // Decoded for the icon alone, which then holds the only copy of its pixels.
    const QIcon icon(QPixmap::fromImage(DecodeOpaque(QStringLiteral(":/bitmaps/155"))));
    window_->setWindowIcon(icon);
    // Screenshot and first-frame runs never get a tray, so the window they capture stays on the
    // screen.
    if (!QSystemTrayIcon::isSystemTrayAvailable() || options_.screenshot ||
        options_.quitAfterFirstFrame) {
        return;  // the window stays reachable on the screen instead
    }
    tray_ = std::make_unique<QSystemTrayIcon>(icon);
    // Gives the new tray its tooltip without announcing the problem again.
    ShowKeyboardAccess(false);
    trayMenu_ = std::make_unique<QMenu>();
    // Exit ends the program without writing keymap.bin.
    FillTrayMenu(
        *trayMenu_, state_->languageId, [this] { ShowWindow(); }, [this] { Exit(0); });
    tray_->setContextMenu(trayMenu_.get());
    connect(tray_.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                OnTrayActivated(static_cast<int>(reason));
            });
    tray_->show();
}

void MainWindowSession::OnTrayActivated(int reason) {
    // Only a single click or double click acts. With the keyboard open it shows the window;
    // otherwise a balloon says why it does not, showing the permission problem for 20 s or the
    // missing keyboard for 10 s.
    if (reason != QSystemTrayIcon::DoubleClick && reason != QSystemTrayIcon::Trigger) {
        return;
    }
    if (KeyboardOpen()) {
        ShowWindow();
    } else if (const QString problem = PermissionProblem(); !problem.isEmpty()) {
        tray_->showMessage(WarningCaption(), problem, QSystemTrayIcon::Warning,
                           PermissionBalloonMilliseconds);
    } else {
        // About 10 s, long enough to read; desktops may shorten or lengthen it.
        constexpr int BalloonMilliseconds = 10000;
        tray_->showMessage(WarningCaption(), NoKeyboardText(), QSystemTrayIcon::Information,
                           BalloonMilliseconds);
    }
}

QString MainWindowSession::WarningCaption() const {
    return state_->languageId == LanguageId::Chinese ? QStringLiteral("警告")
                                                     : QStringLiteral("Warning");
}

QString MainWindowSession::NoKeyboardText() const {
    return state_->languageId == LanguageId::Chinese
               ? QStringLiteral("未检测到游戏键盘！")
               : QStringLiteral("No Gaming Keyboard Detected!");
}

QString MainWindowSession::PermissionProblem() const {
    // Empty unless a connection exists and its access is Denied, so callers also use it as the
    // test for that case.
    if (!connection_ || connection_->Access() != KeyboardAccess::Denied) {
        return {};
    }
    return QString::fromStdString(PermissionMessage(FindKeyboardRule(), FindSeat()));
}

// The tooltip is updated whenever a tray exists. The problem itself is shown only when `announce`
// is set: in a balloon with a tray, otherwise in a selectable message box, and not at all in
// screenshot or first-frame runs.
void MainWindowSession::ShowKeyboardAccess(bool announce) {
    const QString problem = PermissionProblem();
    const QString title = QString::fromStdU16String(WindowTitle);
    if (tray_) {
        tray_->setToolTip(
            problem.isEmpty() ? title : title + '\n' + QString::fromStdString(PermissionSummary()));
    }
    if (!announce || problem.isEmpty()) {
        return;
    }
    if (tray_) {
        tray_->showMessage(WarningCaption(), problem, QSystemTrayIcon::Warning,
                           PermissionBalloonMilliseconds);
    } else if (!options_.screenshot && !options_.quitAfterFirstFrame) {
        auto* notice =
            new QMessageBox(QMessageBox::Warning, title, problem, QMessageBox::Ok, window_.get());
        notice->setTextInteractionFlags(Qt::TextSelectableByMouse);
        notice->setAttribute(Qt::WA_DeleteOnClose);
        notice->show();
    }
}

// Carries out a zentrikctl command inside the running window, against the window's own state and
// engine. It answers with the status and the command's output and error text. It refuses listen
// and doctor, a different data folder, an open modal dialog, and a window that cannot reach the
// keyboard's configuration.
cli::WindowReply MainWindowSession::RunToolCommand(const cli::WindowRequest& request) {
    const auto refuse = [](int status, const std::string& why) {
        return cli::WindowReply{status, {}, "zentrikctl: " + why + '\n'};
    };
    const auto parsed = cli::ParseOptions(request.arguments);
    if (!parsed.options) {
        return refuse(cli::UsageError, parsed.error);
    }
    const cli::Options& options = *parsed.options;
    if (options.command == "listen" || options.command == "doctor") {
        return refuse(cli::DeviceError, options.command + " is not carried out by the window");
    }
    std::error_code error;
    const auto folder =
        std::filesystem::weakly_canonical(ProgramDataFolder(options.dataDir).state, error);
    // Both sides go through weakly_canonical, so two spellings of one folder compare equal.
    if (folder != std::filesystem::weakly_canonical(folder_.state, error)) {
        return refuse(
            cli::DeviceError,
            "the window is running with the data folder " +
                std::filesystem::absolute(folder_.state, error).lexically_normal().string() +
                "; give that folder, or close the window");
    }
    if (QApplication::activeModalWidget() != nullptr) {
        return refuse(cli::DeviceError, "the window has a dialog open; close it and try again");
    }
    if (!engine_ || !connection_ || !connection_->ConfigurationOpen()) {
        return refuse(cli::DeviceError, "the window is running but cannot reach the keyboard");
    }
    // The start-up read is completed first, so the command works on the keyboard's settings and no
    // later merge of the read undoes its change.
    CompleteStartupRead();

    // The command writes only its own change; the window's unsaved edits are laid back over it
    // and stay unsaved.
    std::ostringstream out, err, trace;
    if (options.trace) {
        std::lock_guard lock(traceMutex_);
        toolTrace_ = &trace;
    }
    // The window's unsaved edits are set aside for the command and laid back after it, whatever
    // status it ends with.
    const PendingEdits edits = SetEditsAside(*state_);
    cli::Session session(options, out, err);
    session.Borrow({*state_, *engine_, folder_, connection_->Description()});
    if (request.input) {
        session.SetInput(*request.input);
    }
    const int status = session.Run();
    RestoreEdits(*state_, edits);
    {
        std::lock_guard lock(traceMutex_);
        toolTrace_ = nullptr;
    }
    // The command may have changed brightness, speed or report rate, so the sliders are set from
    // the state before the repaint.
    window_->Model().SetSliderPositions(state_->image.lightBrightness, state_->image.lightSpeed,
                                        state_->image.reportRate);
    window_->Model().Repaint();
    // Any trace text goes ahead of the command's own error text.
    return {status, out.str(), trace.str() + err.str()};
}

void MainWindowSession::ShowWindow() {
    // showNormal undoes both hiding and minimizing before the window is raised and activated.
    window_->showNormal();
    window_->raise();
    window_->activateWindow();
}

void MainWindowSession::LoadKeymap() {
    // The records are reset first, so nothing from before survives the load. Afterwards the
    // layout's virtual keys are restored, then a snapshot is taken and the records are saved.
    ResetKeyRecords(state_->keyRecords);
    state_->reloadKeyRecordsOnly = false;
    const auto file = folder_.StateFile(KeymapFileName);
    if (LoadKeymapFile(file, state_->image, state_->keyRecords, state_->reloadKeyRecordsOnly) ==
        KeymapLoad::CreateFailed) {
        StateFileUnwritable(file);
    }
    RestoreLayoutVks(state_->keyRecords);
    TakeSnapshot(*state_);
    SaveKeyRecords(*state_);
}

// The first-frame timer, the hidden start and every CompleteStartupRead all call this. Only the
// first call starts anything, and none does after teardown.
void MainWindowSession::StartKeyboardWork() {
    if (keyboardWorkStarted_ || tornDown_) {
        return;
    }
    keyboardWorkStarted_ = true;
    // The read goes into its own image and is merged over what keymap.bin gave. A keyboard
    // whose event side did not open is read all the same; that side is retried at the next
    // hot-plug event.
    if (connection_ && connection_->ConfigurationOpen()) {
        engine_->StartStartupRead(poster_);
    }
    if (KeyboardOpen()) {
        reader_->Start();
    }
}

void MainWindowSession::CompleteStartupRead() {
    // A sub-window's OK changes what the next Save sends; the keyboard's settings must be in
    // first, or the read's merge could undo it.
    StartKeyboardWork();
    if (engine_) {
        engine_->CompleteStartupRead();
    }
}

// Re-arms the hot-plug timer for the connection's next wake, or stops it when none is asked for.
// Access is compared before and after, so only a change is announced.
void MainWindowSession::OnDeviceChange() {
    if (tornDown_ || !connection_ || !engine_ || !reader_) {
        return;
    }
    const KeyboardAccess before = connection_->Access();
    (void)connection_->Watch(*engine_, *reader_);
    if (hotPlugTimer_) {
        if (const auto wake = connection_->NextWake()) {
            hotPlugTimer_->start(*wake);
        } else {
            hotPlugTimer_->stop();
        }
    }
    if (connection_->Access() != before) {
        ShowKeyboardAccess(true);
    }
}

void MainWindowSession::SetSliderPositions(std::uint8_t brightness, std::uint8_t speed,
                                           std::uint8_t reportRate) {
    window_->Model().SetSliderPositions(brightness, speed, reportRate);
}

void MainWindowSession::Repaint() {
    window_->Model().Repaint();
}

void MainWindowSession::StartupReadFinished(StartupReadOutcome outcome) {
    window_->Model().StartupReadFinished(outcome);
    // Also prints the memory figure and schedules the screenshot when the run asks for them.
    ReadFinished();
}

void MainWindowSession::StateFileUnwritable(const std::filesystem::path& file) {
    window_->Model().StateFileUnwritable(file);
}

void MainWindowSession::ReadFinished() {
    if (options_.printMemory) {
        std::cout << "resident memory after the start-up read: " << ResidentKilobytes() << " kB\n"
                  << std::flush;
    }
    if (options_.screenshot) {
        QTimer::singleShot(0, this, [this] { TakeScreenshot(); });
    }
}

void MainWindowSession::TakeScreenshot() {
    const QImage frame = window_->Render();
    // Exits with 1 when rendering gave no image or the PNG could not be saved.
    const bool saved = !frame.isNull() && frame.save(*options_.screenshot, "PNG");
    if (!saved) {
        std::cerr << "zentrik: cannot write " << options_.screenshot->toStdString() << '\n';
    }
    Exit(saved ? 0 : 1);
}

// Tears down before emitting finished, so whoever receives the signal finds the threads stopped
// and the window hidden.
void MainWindowSession::Exit(int status) {
    TearDown();
    emit finished(status);
}

// Runs only once. It hides the tray, drops the device watch, stops the event reader and waits for
// the start-up read to end. The window is only hidden here, not destroyed.
void MainWindowSession::TearDown() {
    if (tornDown_) {
        return;
    }
    tornDown_ = true;
    if (tray_) {
        tray_->hide();
    }
    deviceWatch_.reset();
    if (reader_) {
        reader_->Stop();
    }
    if (engine_) {
        engine_->WaitForStartupRead();
    }
    if (window_) {
        window_->hide();
    }
}

}  // namespace zentrik::ui

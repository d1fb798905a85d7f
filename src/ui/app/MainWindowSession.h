#pragma once
// One run of the window program: its files, the keyboard and its two workers, the main window,
// the tray icon and the hot-plug watch, started in the window's order and torn down at the end.

#include <QObject>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>

#include "KeyboardOwner.h"
#include "WindowRequest.h"
#include "config/AppState.h"
#include "config/Backups.h"
#include "config/DataFolder.h"
#include "config/ProfileStore.h"
#include "connection/KeyboardConnection.h"
#include "link/Acknowledgement.h"
#include "link/EventReader.h"
#include "link/SyncEngine.h"
#include "ui/app/QtPlatform.h"
#include "ui/controls/SkinImages.h"

class QMenu;
class QSocketNotifier;
class QSystemTrayIcon;
class QTimer;

namespace zentrik::ui {

class CTastrelDlg;
class CMacroRecordDlg;
class CKeyMap;
class CConfigureDlg;

struct SessionOptions {
    bool simulate = false;
    std::optional<std::filesystem::path> simulationFile;
    std::optional<std::filesystem::path> dataDir;
    // Save a picture of the window once the keyboard's settings are read, then end.
    std::optional<QString> screenshot;
    // End as soon as the window has painted its first frame (for start-up timing).
    bool quitAfterFirstFrame = false;
    // With --screenshot: print the resident memory when the settings have been read.
    bool printMemory = false;
    // Start in the tray without showing the window (start at login).
    bool hidden = false;
    // The language asked for with --language; else the user's locale decides.
    std::optional<LanguageId> language;
    // The keyboard's lock (and the window's socket); none for a simulated keyboard in memory.
    std::optional<cli::OwnerFiles> ownerFiles;
};

// Where the skins are: png/ beside the program, or the installed share folder.
std::filesystem::path FindSkinRoot(const std::filesystem::path& programFolder);

// The tray icon's menu in the window's language: Show, then Exit.
void FillTrayMenu(QMenu& menu, LanguageId language, std::function<void()> show,
                  std::function<void()> exit);

class MainWindowSession final : public QObject, private SyncView {
    Q_OBJECT

  public:
    explicit MainWindowSession(SessionOptions options);
    ~MainWindowSession() override;

    // Builds and shows everything. False (with a message on standard error) when the program
    // cannot run at all.
    bool Start();
    // A later copy of the program asked this one to show itself.
    void ShowWindow();

    // A command zentrikctl handed over: carried out on this window's keyboard with the tool's own
    // code, and shown at once; the answer is what the tool prints and its exit status.
    cli::WindowReply RunToolCommand(const cli::WindowRequest& request);

    CTastrelDlg& Window() { return *window_; }
    AppState& State() { return *state_; }
    bool KeyboardOpen() const;

  signals:
    // The session is over; the argument is the program's exit status.
    void finished(int status);

  private:
    // SyncView: the engine's reports reach the window's model through here.
    void SetSliderPositions(std::uint8_t brightness, std::uint8_t speed,
                            std::uint8_t reportRate) override;
    void Repaint() override;
    void StartupReadFinished(StartupReadOutcome outcome) override;
    void StateFileUnwritable(const std::filesystem::path& file) override;

    void LoadMacroFile();
    void OpenKeyboard();
    // Waits a while for a zentrikctl that has the keyboard to finish with it. False (with the
    // holder in `problem`) when it does not.
    bool TakeKeyboardLock(std::string& problem);
    void OpenMacroManager();
    void OpenKeyAssignment(int keyIndex);
    void OpenProfileManager();
    BackupLoad LoadNewestBackup();
    void AddTrayIcon();
    // The tray icon (and the window's icon), once the window's first frame is painted.
    void AddTrayIconAfterFirstFrame();
    // Prints the resident memory once the first frame is painted and the start-up read is in,
    // then ends the program.
    void ReportMemoryWhenSettled();
    void LoadKeymap();
    // The start-up read and the event reader, once: after the window's first frame when the
    // window shows at start, else at once; and at the latest before anything that needs the read.
    void StartKeyboardWork();
    void CompleteStartupRead();
    void OnDeviceChange();
    // The texts of the warnings, in the window's language.
    QString WarningCaption() const;
    QString NoKeyboardText() const;
    // The keyboard is attached but may not be opened: the fix, for a message; else empty.
    QString PermissionProblem() const;
    // The tray's tooltip follows the keyboard's access; `announce` also shows the fix.
    void ShowKeyboardAccess(bool announce);
    void OnTrayActivated(int reason);
    void ReadFinished();
    void TakeScreenshot();
    void Exit(int status);
    void TearDown();

    SessionOptions options_;
    // The application state, in memory made whole in one go (see NewState).
    struct StateDelete {
        void operator()(AppState* state) const;
    };
    std::unique_ptr<AppState, StateDelete> state_;
    DataFolder folder_;
    std::filesystem::path skinRoot_;
    SkinImages skins_;
    QtPoster poster_;
    QtDialogs dialogs_;
    QtShell shell_;
    std::unique_ptr<Dialogs> quietDialogs_;  // answers nothing in a screenshot run
    Dialogs* activeDialogs_ = &dialogs_;
    std::unique_ptr<CTastrelDlg> window_;
    // One of each sub-window, shown again at each use.
    std::unique_ptr<CMacroRecordDlg> macroManager_;
    std::unique_ptr<CKeyMap> keyAssignment_;
    ProfileStore profiles_;  // kept between openings
    std::unique_ptr<CConfigureDlg> profileManager_;
    std::unique_ptr<platform::ProcessLock> keyboardLock_;
    QString keyboardBusy_;  // why the keyboard was not opened: another program has it
    std::unique_ptr<Connection> connection_;
    // Where the keyboard's trace goes while a command with --trace is carried out.
    std::mutex traceMutex_;
    std::ostream* toolTrace_ = nullptr;
    AcknowledgementSignal acknowledgements_;
    std::unique_ptr<SyncEngine> engine_;
    std::unique_ptr<EventReader> reader_;
    std::unique_ptr<QSocketNotifier> deviceWatch_;
    // Calls OnDeviceChange when the keyboard's settle time after an arrival is over.
    std::unique_ptr<QTimer> hotPlugTimer_;
    std::unique_ptr<QSystemTrayIcon> tray_;
    std::unique_ptr<QMenu> trayMenu_;
    bool keyboardWorkStarted_ = false;
    bool tornDown_ = false;
};

}  // namespace zentrik::ui

#pragma once
// Keeps the configuration image and the keyboard in step: the start-up read on a worker, the
// re-reads, Save (the write-back of what changed, group by group, each acknowledged), the factory
// reset, and the handling that follows every read. Runs on the window thread except where noted.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/Platform.h"
#include "config/AppState.h"
#include "config/DataFolder.h"
#include "link/Acknowledgement.h"
#include "link/ReportProtocol.h"

namespace zentrik {

enum class StartupReadOutcome {
    Read,    // the keyboard's settings are in the image and the snapshot
    Failed,  // the keyboard stopped answering; the image keeps what keymap.bin held
};

// What the engine needs from the main window.
class SyncView {
  public:
    virtual ~SyncView() = default;
    virtual void SetSliderPositions(std::uint8_t brightness, std::uint8_t speed,
                                    std::uint8_t reportRate) = 0;
    virtual void Repaint() = 0;
    // The start-up read is over, once per engine, after its read-finished handling.
    virtual void StartupReadFinished(StartupReadOutcome outcome) = 0;
    // keymap.bin could not be written; said once per run, not at every save.
    virtual void StateFileUnwritable(const std::filesystem::path& file) = 0;
};

// One group of the write-back, as the user is told about it.
struct WriteGroup {
    enum class Kind {
        LightModeAnnounce,
        Colours,
        GameMode,
        ReportRate,
        ResponseTime,
        KeyMap,
        KeyEnable,
        Macro,
        Diy,
        LightMode
    };
    Kind kind;
    int index = 0;  // macro block 0..31, DIY block 0..4

    bool operator==(const WriteGroup&) const = default;
};

std::string DescribeWriteGroup(const WriteGroup& group);

struct SaveResult {
    enum class Outcome {
        NothingChanged,  // nothing was sent
        Written,         // every change reached the keyboard and was acknowledged
        Incomplete,      // the keyboard did not acknowledge a group; see notWritten
        KeyboardLost,    // a transfer failed; see notWritten
    };
    Outcome outcome = Outcome::NothingChanged;
    // The parts that did not reach the keyboard, in the order they are sent. Each stays out of
    // the snapshot, so that the next Save sends it again.
    std::vector<WriteGroup> notWritten;

    bool Succeeded() const {
        return outcome == Outcome::NothingChanged || outcome == Outcome::Written;
    }
    bool Reached(WriteGroup::Kind kind) const;
};

// One text for every front end: what a Save did, in a sentence or two.
std::string DescribeSaveResult(const SaveResult& result);

enum class FactoryResetOutcome {
    Done,
    NotTaken,      // the keyboard did not take the reset request; nothing changed
    ReReadFailed,  // the keyboard was reset, but its settings could not be read back
};

std::u16string DescribeFactoryReset(FactoryResetOutcome outcome, LanguageId language);

enum class ReadFinishedSource { Keyboard = 0, ProfileManager = 1 };

struct SyncOptions {
    std::chrono::milliseconds acknowledgementTimeout{1000};
};

// Firmware M.m on the keyboard, F.f in the updater: 1.0 .. 1.9 never prompt; otherwise prompt
// when F.f is newer.
bool ShouldOfferFirmwareUpdate(FirmwareVersion keyboard, FirmwareVersion updater);

inline constexpr std::u16string_view UpdaterFileName = u"Zentrik_Update.exe";

class SyncEngine {
  public:
    SyncEngine(AppState& state, ReportProtocol& protocol, AcknowledgementSignal& acknowledgements,
               DataFolder folder, SyncView& view, Dialogs& dialogs, Shell& shell,
               SyncOptions options = {});
    ~SyncEngine();
    SyncEngine(const SyncEngine&) = delete;
    SyncEngine& operator=(const SyncEngine&) = delete;

    // Reads everything on a worker thread into its own image. On the window thread (through
    // `poster`, or in CompleteStartupRead, whichever comes first) the keyboard's fields are then
    // merged into the state, the snapshot is taken and the read-finished handling runs. A failed
    // read is abandoned. Either way the view hears of it through StartupReadFinished.
    void StartStartupRead(Poster& poster);
    bool StartupReadPending() const { return startupPending_; }
    // Waits for the start-up read and merges it now, so that a command that writes to the
    // keyboard never runs before it or has its work undone by it. Does nothing when no read is
    // pending.
    void CompleteStartupRead();
    // Only waits for the worker; nothing is merged (teardown).
    void WaitForStartupRead();

    // Every settings block, into the state's image and its snapshot (the keyboard holds what was
    // read, so nothing is owed any more); a failed read stores nothing. The keyboard's game mode
    // is left as it was found, except by a read that stops halfway, which leaves game mode owed.
    TransferStatus ReadAllSettings();
    // After the keyboard came back: identity, every setting, the DIY blocks once more, the
    // sliders, then the read-finished handling. What is read becomes the snapshot too, so that
    // Cancel afterwards goes back to what the keyboard holds.
    TransferStatus ArrivalReRead();

    // The Save button: the write-back; the key records join their snapshot only when the key
    // map they belong with reached the keyboard; then keymap.bin.
    SaveResult Save();
    // Sends what differs from the snapshot, and what is owed, and moves what reached the
    // keyboard into the snapshot.
    SaveResult WriteBackChanges();

    // The groups the next Save sends even where the image equals the snapshot, because what the
    // keyboard holds there is not known: a write sent but never acknowledged, a full light mode
    // that did not go out, a factory reset whose settings could not be read back, game mode left
    // on by a read that stopped halfway. A write the keyboard acknowledges, or a whole read,
    // settles the group.
    const ChangeSet& Owed() const { return owed_; }

    // The reset request and its follow-up commands; nothing else is sent. Once the keyboard
    // took the request, every group is owed.
    TransferStatus FactoryReset();
    // The whole factory-reset command: reset, re-read, cleared flags and records, snapshots
    // and keymap.bin. The re-read goes into an image of its own: when it fails, the window keeps
    // its settings, and every group is owed, as the keyboard no longer holds them.
    FactoryResetOutcome RestoreFactorySettings();

    void OnReadFinished(ReadFinishedSource source);

    // Saves keymap.bin from the given tables; tells the view once when that fails.
    void SaveKeymap(const ConfigImage& image, const KeyRecordTable& records);

    // Before every change the keyboard takes (a Save that changes something, a factory reset),
    // what it held is kept as a backup in the data folder. The next backup says `whatChanged`
    // instead of naming the parts about to be written (a restore names the backup it restores).
    void NoteNextBackup(std::string whatChanged) { backupNote_ = std::move(whatChanged); }

  private:
    struct StartupRead;

    void FinishStartupRead();
    TransferStatus FactoryResetFollowUp();
    // The reads of ReadAllSettings, into `image`; nothing of the state changes but what is owed.
    TransferStatus ReadSettingsInto(ConfigImage& image);
    void AwaitWriteTaken(int writes);
    void SetSliders();
    void RunFirmwareCheck();
    void KeepBackup(std::string whatChanged);

    AppState& state_;
    ReportProtocol& protocol_;
    AcknowledgementSignal& acknowledgements_;
    DataFolder folder_;
    SyncView& view_;
    Dialogs& dialogs_;
    Shell& shell_;
    SyncOptions options_;
    std::thread startupRead_;
    bool startupPending_ = false;
    std::mutex startupMutex_;
    std::unique_ptr<StartupRead> startupResult_;  // guarded by startupMutex_
    bool unwritableReported_ = false;
    ChangeSet owed_;  // see Owed()
    // The macro store as it was at the last change the keyboard took (or when the engine was
    // made, after the state files were loaded): what MacroDefine.bin held before the next one.
    SparseMacroTable macroStoreBefore_;
    std::string backupNote_;
};

}  // namespace zentrik

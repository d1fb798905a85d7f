#pragma once
// Keeps the configuration image and the keyboard in step: the start-up read on a worker, the
// re-reads, the write-back of what changed (group by group, each acknowledged), the factory
// reset, and the handling that follows every read. Runs on the window thread except where noted.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/AppState.h"
#include "app/Platform.h"
#include "config/DataFolder.h"
#include "link/Acknowledgement.h"
#include "link/ReportProtocol.h"

namespace zentrik {

// What the engine needs from the main window.
class SyncView {
  public:
    virtual ~SyncView() = default;
    virtual void SetSliderPositions(std::uint8_t brightness, std::uint8_t speed,
                                    std::uint8_t reportRate) = 0;
    virtual void Repaint() = 0;
    // The start-up read lost the keyboard; the image keeps what keymap.bin held.
    virtual void StartupReadFailed() = 0;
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

struct WriteBackResult {
    enum class Outcome { NothingChanged, Written, Incomplete };
    Outcome outcome = Outcome::NothingChanged;
    // For Incomplete: the group that failed first. Groups after it were not sent; all of them
    // stay out of the snapshot so that the next Save sends them again.
    std::vector<WriteGroup> notWritten;
    bool keyboardLost = false;  // a transfer failed, rather than an acknowledgement not coming
};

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
    // `poster`) the keyboard's fields are then merged into the state, the snapshot is taken and
    // the read-finished handling runs; a failed read is abandoned and reported to the view.
    void StartStartupRead(Poster& poster);
    void WaitForStartupRead();

    // Every settings block, into the state's image; a failed read stores nothing.
    TransferStatus ReadAllSettings();
    // After the keyboard came back: identity, every setting, the DIY blocks once more, the
    // sliders, then the read-finished handling.
    TransferStatus ArrivalReRead();

    WriteBackResult WriteBackChanges();

    // The reset request and its follow-up commands; nothing else.
    TransferStatus FactoryReset();
    // The whole factory-reset command: reset, re-read, cleared flags and records, snapshots
    // and keymap.bin.
    TransferStatus RestoreFactorySettings();

    void OnReadFinished(ReadFinishedSource source);

    // Saves keymap.bin from the given tables; tells the view once when that fails.
    void SaveKeymap(const ConfigImage& image, const KeyRecordTable& records);

  private:
    bool WaitForAcknowledgement();
    void SetSliders();
    void RunFirmwareCheck();

    AppState& state_;
    ReportProtocol& protocol_;
    AcknowledgementSignal& acknowledgements_;
    DataFolder folder_;
    SyncView& view_;
    Dialogs& dialogs_;
    Shell& shell_;
    SyncOptions options_;
    std::thread startupRead_;
    bool unwritableReported_ = false;
};

}  // namespace zentrik

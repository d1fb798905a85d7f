#include "link/SyncEngine.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "config/Backups.h"
#include "config/KeymapFile.h"
#include "keyboard/KeyLayout.h"
#include "link/ConfigurationRead.h"

namespace zentrik {

namespace {

constexpr int PauseAfterGameModeOn = 10;
constexpr int PauseAfterAnnounce = 10;
constexpr int PauseInFactoryReset = 300;

void CopyLightMode(ConfigImage& target, const ConfigImage& source) {
    ChangeSet light;
    light.lightMode = true;
    CopyUnits(target, source, light);
}

ChangeSet EveryUnit() {
    ChangeSet every;
    every.colours = every.gameMode = every.reportRate = every.responseTime = true;
    every.keyMap = every.keyEnable = every.lightMode = true;
    every.macroBlocks.set();
    every.diyBlocks.set();
    return every;
}

ChangeSet Either(const ChangeSet& a, const ChangeSet& b) {
    ChangeSet both;
    both.colours = a.colours || b.colours;
    both.gameMode = a.gameMode || b.gameMode;
    both.reportRate = a.reportRate || b.reportRate;
    both.responseTime = a.responseTime || b.responseTime;
    both.keyMap = a.keyMap || b.keyMap;
    both.keyEnable = a.keyEnable || b.keyEnable;
    both.macroBlocks = a.macroBlocks | b.macroBlocks;
    both.diyBlocks = a.diyBlocks | b.diyBlocks;
    both.lightMode = a.lightMode || b.lightMode;
    return both;
}

// Marks the unit a group writes; the light mode's two groups are the light mode.
void Mark(ChangeSet& units, const WriteGroup& group, bool value) {
    const auto index = static_cast<std::size_t>(group.index);
    switch (group.kind) {
        case WriteGroup::Kind::LightModeAnnounce:
        case WriteGroup::Kind::LightMode:
            units.lightMode = value;
            return;
        case WriteGroup::Kind::Colours:
            units.colours = value;
            return;
        case WriteGroup::Kind::GameMode:
            units.gameMode = value;
            return;
        case WriteGroup::Kind::ReportRate:
            units.reportRate = value;
            return;
        case WriteGroup::Kind::ResponseTime:
            units.responseTime = value;
            return;
        case WriteGroup::Kind::KeyMap:
            units.keyMap = value;
            return;
        case WriteGroup::Kind::KeyEnable:
            units.keyEnable = value;
            return;
        case WriteGroup::Kind::Macro:
            units.macroBlocks[index] = value;
            return;
        case WriteGroup::Kind::Diy:
            units.diyBlocks[index] = value;
            return;
    }
}

}  // namespace

// What the worker hands to the window thread.
struct SyncEngine::StartupRead {
    TransferStatus status = TransferStatus::Failed;
    ConfigImage image;
    DeviceIdentity identity;
};

std::string DescribeWriteGroup(const WriteGroup& group) {
    switch (group.kind) {
        case WriteGroup::Kind::LightModeAnnounce:
            return "lighting mode";
        case WriteGroup::Kind::Colours:
            return "colours";
        case WriteGroup::Kind::GameMode:
            return "game mode";
        case WriteGroup::Kind::ReportRate:
            return "report rate";
        case WriteGroup::Kind::ResponseTime:
            return "response time";
        case WriteGroup::Kind::KeyMap:
            return "key assignments";
        case WriteGroup::Kind::KeyEnable:
            return "disabled keys and Win Lock";
        case WriteGroup::Kind::Macro:
            return "macro " + std::to_string(group.index + 1);
        case WriteGroup::Kind::Diy:
            return "DIY" + std::to_string(group.index + 1) + " colours";
        case WriteGroup::Kind::LightMode:
            return "lighting mode";
    }
    return {};
}

bool SaveResult::Reached(WriteGroup::Kind kind) const {
    return std::none_of(notWritten.begin(), notWritten.end(),
                        [kind](const WriteGroup& group) { return group.kind == kind; });
}

std::string DescribeSaveResult(const SaveResult& result) {
    // Each part once: the announcement and the full light mode are both "lighting mode".
    std::vector<std::string> names;
    std::string parts;
    for (const auto& group : result.notWritten) {
        std::string name = DescribeWriteGroup(group);
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            parts += (parts.empty() ? "" : ", ") + name;
            names.push_back(std::move(name));
        }
    }
    switch (result.outcome) {
        case SaveResult::Outcome::NothingChanged:
            return "Nothing to change: the keyboard already has these settings.";
        case SaveResult::Outcome::Written:
            return "Saved to the keyboard.";
        case SaveResult::Outcome::Incomplete:
            return "The keyboard did not confirm the changes. Not saved to the keyboard: " + parts +
                   ". The next Save sends them again.";
        case SaveResult::Outcome::KeyboardLost:
            return "The keyboard was lost while saving. Not saved to the keyboard: " + parts +
                   ". The next Save sends them again.";
    }
    return {};
}

std::u16string DescribeFactoryReset(FactoryResetOutcome outcome, LanguageId language) {
    const bool chinese = language == LanguageId::Chinese;
    switch (outcome) {
        case FactoryResetOutcome::Done:
            return chinese ? u"已恢复出厂设置。" : u"The keyboard is back to its factory settings.";
        case FactoryResetOutcome::NotTaken:
            return chinese ? u"键盘没有响应，出厂设置未恢复，设置保持不变。"
                           : u"The keyboard did not take the factory reset; its settings were not "
                             u"changed.";
        case FactoryResetOutcome::ReReadFailed:
            return chinese ? u"键盘已恢复出厂设置，但无法读回其设置。窗口仍显示之前的设置；"
                             u"重新插入键盘后将重新读取。"
                           : u"The keyboard was reset to its factory settings, but they could not "
                             u"be read back. The window still shows the earlier settings; they are "
                             u"read again when the keyboard is plugged back in.";
    }
    return {};
}

bool ShouldOfferFirmwareUpdate(FirmwareVersion keyboard, FirmwareVersion updater) {
    if (keyboard.major == 1 && keyboard.minor < 10) {
        return false;
    }
    return updater.major > keyboard.major ||
           (updater.major == keyboard.major && updater.minor > keyboard.minor);
}

SyncEngine::SyncEngine(AppState& state, ReportProtocol& protocol,
                       AcknowledgementSignal& acknowledgements, DataFolder folder, SyncView& view,
                       Dialogs& dialogs, Shell& shell, SyncOptions options)
    : state_(state),
      protocol_(protocol),
      acknowledgements_(acknowledgements),
      folder_(std::move(folder)),
      view_(view),
      dialogs_(dialogs),
      shell_(shell),
      options_(options),
      macroStoreBefore_(state.macroStore) {}

SyncEngine::~SyncEngine() {
    WaitForStartupRead();
}

void SyncEngine::AwaitWriteTaken(int writes) {
    // A write the program makes for itself (game mode around a read) is acknowledged like any
    // other; taking that acknowledgement here keeps it from answering a later Save's wait.
    if (acknowledgements_.Listening()) {
        (void)acknowledgements_.WaitFor(writes, options_.acknowledgementTimeout);
    }
    acknowledgements_.Clear();
}

void SyncEngine::StartStartupRead(Poster& poster) {
    WaitForStartupRead();
    startupPending_ = true;
    {
        std::lock_guard lock(startupMutex_);
        startupResult_.reset();
    }
    startupRead_ = std::thread([this, &poster] {
        auto read = std::make_unique<StartupRead>();
        acknowledgements_.Clear();
        read->status = ReadStartupConfiguration(protocol_, read->image, read->identity,
                                                [this] { AwaitWriteTaken(1); });
        {
            std::lock_guard lock(startupMutex_);
            startupResult_ = std::move(read);
        }
        poster.Post([this] { FinishStartupRead(); });
    });
}

void SyncEngine::CompleteStartupRead() {
    if (!startupPending_) {
        return;
    }
    WaitForStartupRead();
    FinishStartupRead();
}

void SyncEngine::WaitForStartupRead() {
    if (startupRead_.joinable()) {
        startupRead_.join();
    }
}

void SyncEngine::FinishStartupRead() {
    std::unique_ptr<StartupRead> read;
    {
        std::lock_guard lock(startupMutex_);
        read = std::move(startupResult_);
    }
    if (!startupPending_ || !read) {
        return;  // already merged, or the worker is still reading
    }
    startupPending_ = false;
    if (read->status != TransferStatus::Ok) {
        // The read may have stopped with game mode turned on for it.
        owed_.gameMode = true;
        view_.StartupReadFinished(StartupReadOutcome::Failed);
        return;
    }

    MergeDeviceFields(state_.image, read->image);
    state_.deviceFirmwareVersion = {read->identity.FirmwareMajor(), read->identity.FirmwareMinor()};
    TakeSnapshot(state_);
    owed_ = {};
    OnReadFinished(ReadFinishedSource::Keyboard);
    view_.StartupReadFinished(StartupReadOutcome::Read);
}

TransferStatus SyncEngine::ReadAllSettings() {
    auto read = std::make_unique<ConfigImage>(state_.image);
    if (ReadSettingsInto(*read) != TransferStatus::Ok) {
        return TransferStatus::Failed;
    }
    state_.image = *read;
    TakeSnapshot(state_);
    owed_ = {};
    return TransferStatus::Ok;
}

TransferStatus SyncEngine::ReadSettingsInto(ConfigImage& image) {
    const auto failed = [](TransferStatus status) { return status != TransferStatus::Ok; };
    acknowledgements_.Clear();
    const AfterWrite settle = [this] { AwaitWriteTaken(1); };
    GameModeKeeper gameMode(protocol_, settle);
    // The read turns game mode on: until it is back as the read found it, the keyboard's game
    // mode is not what the snapshot says, and a read that stops before leaves it owed.
    const bool gameModeOwed = std::exchange(owed_.gameMode, true);
    if (failed(gameMode.TurnOn())) {
        return TransferStatus::Failed;
    }
    protocol_.Pause(PauseAfterGameModeOn);
    if (failed(protocol_.ReadLightMode(image))) {
        return TransferStatus::Failed;
    }
    for (int slot = 0; slot < static_cast<int>(ColourSlotCount); ++slot) {
        if (failed(protocol_.ReadColourSlot(image, slot))) {
            return TransferStatus::Failed;
        }
    }
    if (failed(protocol_.ReadGameMode(image)) || failed(protocol_.ReadReportRate(image)) ||
        failed(protocol_.ReadResponseTime(image)) || failed(protocol_.ReadKeyMap(image)) ||
        failed(protocol_.ReadKeyEnableMask(image))) {
        return TransferStatus::Failed;
    }
    for (int block = 0; block < static_cast<int>(MacroBlockCount); ++block) {
        if (failed(protocol_.ReadMacroBlock(image, block))) {
            return TransferStatus::Failed;
        }
    }
    for (int block = 0; block < static_cast<int>(DiyBlockCount); ++block) {
        if (failed(protocol_.ReadDiyBlock(image, block))) {
            return TransferStatus::Failed;
        }
    }
    if (failed(gameMode.Restore(image))) {
        return TransferStatus::Failed;
    }
    owed_.gameMode = gameModeOwed;
    return TransferStatus::Ok;
}

TransferStatus SyncEngine::ArrivalReRead() {
    CompleteStartupRead();
    DeviceIdentity identity;
    if (protocol_.ReadIdentity(identity) != TransferStatus::Ok) {
        return TransferStatus::Failed;
    }
    state_.deviceFirmwareVersion = {identity.FirmwareMajor(), identity.FirmwareMinor()};
    // From here on the image and the snapshot hold what the keyboard holds.
    if (ReadAllSettings() != TransferStatus::Ok) {
        return TransferStatus::Failed;
    }
    // The DIY blocks once more, as the keyboard settles after it came back.
    auto diy = std::make_unique<ConfigImage>(state_.image);
    for (int block = 0; block < static_cast<int>(DiyBlockCount); ++block) {
        if (protocol_.ReadDiyBlock(*diy, block) != TransferStatus::Ok) {
            return TransferStatus::Failed;
        }
    }
    state_.image.diyBlocks = diy->diyBlocks;
    state_.snapshot.diyBlocks = diy->diyBlocks;
    SetSliders();
    OnReadFinished(ReadFinishedSource::Keyboard);
    // The read-finished handling read the report rate and the light mode once more.
    ChangeSet readAgain;
    readAgain.reportRate = true;
    readAgain.lightMode = true;
    CopyUnits(state_.snapshot, state_.image, readAgain);
    return TransferStatus::Ok;
}

SaveResult SyncEngine::Save() {
    CompleteStartupRead();
    SaveResult result = WriteBackChanges();
    // Records and key map stay a pair: records whose key map did not reach the keyboard stay
    // out of their snapshot, so that Cancel and Close never pair them with the old key map.
    if (result.Reached(WriteGroup::Kind::KeyMap)) {
        SaveKeyRecords(state_);
    }
    SaveKeymap(state_.image, state_.keyRecords);
    return result;
}

namespace {

// What a backup says was about to change: the parts in the order they are sent, each once.
std::string DescribeChanges(const ChangeSet& changes, bool keyRecords, bool macroStore) {
    std::vector<WriteGroup> groups;
    const auto add = [&groups](bool changed, WriteGroup group) {
        if (changed) {
            groups.push_back(group);
        }
    };
    add(changes.colours, {WriteGroup::Kind::Colours});
    add(changes.gameMode, {WriteGroup::Kind::GameMode});
    add(changes.reportRate, {WriteGroup::Kind::ReportRate});
    add(changes.responseTime, {WriteGroup::Kind::ResponseTime});
    add(changes.keyMap || keyRecords, {WriteGroup::Kind::KeyMap});
    add(changes.keyEnable, {WriteGroup::Kind::KeyEnable});
    for (int block = 0; block < static_cast<int>(MacroBlockCount); ++block) {
        add(changes.macroBlocks[static_cast<std::size_t>(block)], {WriteGroup::Kind::Macro, block});
    }
    for (int block = 0; block < static_cast<int>(DiyBlockCount); ++block) {
        add(changes.diyBlocks[static_cast<std::size_t>(block)], {WriteGroup::Kind::Diy, block});
    }
    add(changes.lightMode, {WriteGroup::Kind::LightMode});
    std::string text;
    for (const auto& group : groups) {
        text += (text.empty() ? "" : ", ") + DescribeWriteGroup(group);
    }
    if (macroStore && changes.macroBlocks.none()) {
        text += text.empty() ? "macros" : ", macros";
    }
    return text;
}

}  // namespace

void SyncEngine::KeepBackup(std::string whatChanged) {
    auto backup = std::make_unique<Backup>();
    backup->utcSeconds = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
    backup->whatChanged = std::move(whatChanged);
    backup->image = state_.snapshot;
    backup->keyRecords = state_.keyRecordSnapshot;
    macroStoreBefore_.CopyTo(backup->macroStore);
    macroStoreBefore_.Assign(state_.macroStore);
    // A backup that cannot be written does not stop the change; it is told once, as any state
    // file that cannot be written.
    const BackupWrite write = WriteBackup(BackupFolderOf(folder_.state), *backup);
    if (write.result != FileWriteResult::Written && !unwritableReported_) {
        unwritableReported_ = true;
        view_.StateFileUnwritable(write.file);
    }
}

SaveResult SyncEngine::WriteBackChanges() {
    ConfigImage& image = state_.image;
    ApplyWinLockFixUp(image);
    // What the keyboard may not hold is sent again, whatever the snapshot says.
    const ChangeSet changes = Either(FindChanges(image, state_.snapshot), owed_);
    SaveResult result;
    // The backup comes before the first transfer. Host-side changes alone (a key's program, a
    // macro's name) are backed up too, as this Save makes them the ones kept with the keyboard.
    const std::string note = std::exchange(backupNote_, {});
    const bool recordsChanged = state_.keyRecords != state_.keyRecordSnapshot;
    const bool macrosChanged = !macroStoreBefore_.Equals(state_.macroStore);
    if (changes.Any() || recordsChanged || macrosChanged) {
        KeepBackup(note.empty() ? DescribeChanges(changes, recordsChanged, macrosChanged) : note);
    }
    if (!changes.Any()) {
        return result;
    }

    // The groups in the order the keyboard takes them, each with its transfers and the number
    // of writes the keyboard acknowledges.
    struct Group {
        WriteGroup name;
        bool changed;
        int writes;
        std::function<TransferStatus()> send;
    };
    std::vector<Group> groups;
    const auto announce = [this, &image] {
        if (protocol_.WriteLightMode(image, LightModeForm::WithoutBrightness) !=
            TransferStatus::Ok) {
            return TransferStatus::Failed;
        }
        return protocol_.Pause(PauseAfterAnnounce);
    };
    groups.push_back({{WriteGroup::Kind::LightModeAnnounce}, changes.AnySettings(), 1, announce});
    groups.push_back({{WriteGroup::Kind::Colours},
                      changes.colours,
                      static_cast<int>(ColourSlotCount),
                      [this, &image] {
                          for (int slot = 0; slot < static_cast<int>(ColourSlotCount); ++slot) {
                              if (protocol_.WriteColourSlot(image, slot) != TransferStatus::Ok) {
                                  return TransferStatus::Failed;
                              }
                          }
                          return TransferStatus::Ok;
                      }});
    groups.push_back({{WriteGroup::Kind::GameMode}, changes.gameMode, 1, [this, &image] {
                          return protocol_.WriteGameMode(image);
                      }});
    groups.push_back({{WriteGroup::Kind::ReportRate}, changes.reportRate, 1, [this, &image] {
                          return protocol_.WriteReportRate(image);
                      }});
    groups.push_back({{WriteGroup::Kind::ResponseTime}, changes.responseTime, 1, [this, &image] {
                          return protocol_.WriteResponseTime(image);
                      }});
    groups.push_back({{WriteGroup::Kind::KeyMap}, changes.keyMap, 1, [this, &image] {
                          return protocol_.WriteKeyMap(image);
                      }});
    groups.push_back({{WriteGroup::Kind::KeyEnable}, changes.keyEnable, 1, [this, &image] {
                          return protocol_.WriteKeyEnableMask(image);
                      }});
    for (int block = 0; block < static_cast<int>(MacroBlockCount); ++block) {
        groups.push_back(
            {{WriteGroup::Kind::Macro, block},
             changes.macroBlocks[static_cast<std::size_t>(block)],
             1,
             [this, &image, block] { return protocol_.WriteMacroBlock(image, block); }});
    }
    for (int block = 0; block < static_cast<int>(DiyBlockCount); ++block) {
        groups.push_back({{WriteGroup::Kind::Diy, block},
                          changes.diyBlocks[static_cast<std::size_t>(block)],
                          1,
                          [this, &image, block] { return protocol_.WriteDiyBlock(image, block); }});
    }

    // Units that must stay out of the snapshot: the failed group and everything not sent after
    // it, so that the next Save sends them again. The failed group was sent, or partly sent,
    // without the keyboard confirming it: what the keyboard holds there is not known, so it is
    // owed until a write of it is confirmed. The light mode is settled after the loop.
    ChangeSet unsent;
    const auto isLightMode = [](const WriteGroup& group) {
        return group.kind == WriteGroup::Kind::LightModeAnnounce ||
               group.kind == WriteGroup::Kind::LightMode;
    };
    const auto keepUnsent = [&](const WriteGroup& group) {
        if (isLightMode(group)) {
            return;
        }
        Mark(unsent, group, true);
        result.notWritten.push_back(group);
    };
    const auto settle = [&](const WriteGroup& group, bool confirmed) {
        if (!isLightMode(group)) {
            Mark(owed_, group, !confirmed);
        }
    };

    bool stopped = false;
    bool lost = false;
    bool announced = false;  // the keyboard took the light mode without its brightness
    for (const auto& group : groups) {
        if (!group.changed) {
            continue;
        }
        if (stopped) {
            keepUnsent(group.name);
            continue;
        }
        acknowledgements_.Clear();
        if (group.send() != TransferStatus::Ok) {
            lost = true;
            stopped = true;
            keepUnsent(group.name);
            settle(group.name, false);
            continue;
        }
        announced = announced || group.name.kind == WriteGroup::Kind::LightModeAnnounce;
        const bool confirmed =
            acknowledgements_.WaitFor(group.writes, options_.acknowledgementTimeout);
        settle(group.name, confirmed);
        if (!confirmed) {
            stopped = true;
            keepUnsent(group.name);
        }
    }
    acknowledgements_.Clear();

    // The full light mode ends every write-back (it also restores the brightness that the
    // announcement set to 0), unless the keyboard is gone.
    const bool lightWritten =
        !lost &&
        protocol_.WriteLightMode(image, LightModeForm::WithBrightness) == TransferStatus::Ok;
    lost = lost || !lightWritten;

    const auto previous = std::make_unique<ConfigImage>(state_.snapshot);
    TakeSnapshot(state_);
    CopyUnits(state_.snapshot, *previous, unsent);
    owed_.lightMode = !lightWritten;
    if (!lightWritten) {
        // The keyboard keeps the brightness it had (an announcement does not carry it) and has
        // the rest of the light mode only when the announcement reached it.
        if (!announced) {
            CopyLightMode(state_.snapshot, *previous);
        }
        state_.snapshot.lightBrightness = previous->lightBrightness;
        result.notWritten.push_back({WriteGroup::Kind::LightMode});
    }
    if (result.notWritten.empty()) {
        result.outcome = SaveResult::Outcome::Written;
    } else {
        result.outcome = lost ? SaveResult::Outcome::KeyboardLost : SaveResult::Outcome::Incomplete;
    }
    return result;
}

TransferStatus SyncEngine::FactoryReset() {
    if (protocol_.SendFactoryReset() != TransferStatus::Ok) {
        return TransferStatus::Failed;
    }
    owed_ = EveryUnit();  // the keyboard no longer holds the snapshot
    return FactoryResetFollowUp();
}

TransferStatus SyncEngine::FactoryResetFollowUp() {
    protocol_.Pause(PauseInFactoryReset);
    for (int i = 0; i < 2; ++i) {
        if (protocol_.WriteGameModeOn() != TransferStatus::Ok) {
            return TransferStatus::Failed;
        }
        protocol_.Pause(PauseInFactoryReset);
    }
    return TransferStatus::Ok;
}

FactoryResetOutcome SyncEngine::RestoreFactorySettings() {
    CompleteStartupRead();
    KeepBackup("factory reset");
    if (protocol_.SendFactoryReset() != TransferStatus::Ok) {
        return FactoryResetOutcome::NotTaken;
    }
    // From here on the keyboard holds its factory settings, whatever the image shows: until
    // they are read back whole, every group is owed, so that the next Save sends the image
    // whole. The read goes into an image of its own; when it fails, the image and the snapshots
    // stay as they were, and the keyboard is read again when it comes back.
    owed_ = EveryUnit();
    auto image = std::make_unique<ConfigImage>(state_.image);
    if (FactoryResetFollowUp() != TransferStatus::Ok ||
        ReadSettingsInto(*image) != TransferStatus::Ok) {
        return FactoryResetOutcome::ReReadFailed;
    }
    image->keyEnableMask.fill(0xFF);
    if (protocol_.ReadKeyEnableMask(*image) != TransferStatus::Ok) {
        return FactoryResetOutcome::ReReadFailed;
    }
    state_.image = *image;
    SetSliders();
    state_.keyModifiedFlags.fill(0);
    ResetKeyRecords(state_.keyRecords);
    TakeSnapshot(state_);
    owed_ = {};
    SaveKeyRecords(state_);
    SaveKeymap(state_.image, state_.keyRecords);
    return FactoryResetOutcome::Done;
}

void SyncEngine::SetSliders() {
    view_.SetSliderPositions(state_.image.lightBrightness, state_.image.lightSpeed,
                             state_.image.reportRate);
}

void SyncEngine::OnReadFinished(ReadFinishedSource source) {
    // A failed read stores nothing; the handling goes on with what the image holds.
    (void)protocol_.ReadReportRate(state_.image);
    SetSliders();
    RecomputeKeyModifiedFlags(state_.image, state_.keyRecords, state_.keyModifiedFlags);
    if (source == ReadFinishedSource::Keyboard) {
        (void)protocol_.ReadLightMode(state_.image);
    }
    SetSliders();
    SaveKeymap(state_.image, state_.keyRecords);
    view_.Repaint();
    if (source == ReadFinishedSource::Keyboard) {
        RunFirmwareCheck();
    }
}

void SyncEngine::RunFirmwareCheck() {
    if (!ShouldOfferFirmwareUpdate(state_.deviceFirmwareVersion, state_.updaterFirmware)) {
        return;
    }
    const bool chinese = state_.languageId == LanguageId::Chinese;
    const auto answer =
        dialogs_.AskOkCancel(chinese ? u"更新到新的固件吗？" : u"Update new firmware？",
                             chinese ? u"固件更新" : u"Firmware Update");
    if (answer == Answer::Ok) {
        shell_.Start((folder_.shipped / std::u16string(UpdaterFileName)).u16string());
    }
}

void SyncEngine::SaveKeymap(const ConfigImage& image, const KeyRecordTable& records) {
    const auto file = folder_.StateFile(KeymapFileName);
    if (SaveKeymapFile(file, image, records) != FileWriteResult::Written && !unwritableReported_) {
        unwritableReported_ = true;
        view_.StateFileUnwritable(file);
    }
}

}  // namespace zentrik

#include "link/SyncEngine.h"

#include <memory>

#include "config/KeymapFile.h"
#include "link/ConfigurationRead.h"
#include "mainwin/KeyLayout.h"

namespace zentrik {

namespace {

constexpr int PauseAfterGameModeOn = 10;
constexpr int PauseAfterAnnounce = 10;
constexpr int PauseInFactoryReset = 300;

}  // namespace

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
      options_(options) {}

SyncEngine::~SyncEngine() {
    WaitForStartupRead();
}

void SyncEngine::StartStartupRead(Poster& poster) {
    WaitForStartupRead();
    startupRead_ = std::thread([this, &poster] {
        auto read = std::make_shared<ConfigImage>();
        DeviceIdentity identity;
        if (ReadStartupConfiguration(protocol_, *read, identity) != TransferStatus::Ok) {
            poster.Post([this] { view_.StartupReadFailed(); });
            return;
        }
        poster.Post([this, read, identity] {
            MergeDeviceFields(state_.image, *read);
            state_.deviceFirmwareVersion = {identity.FirmwareMajor(), identity.FirmwareMinor()};
            TakeSnapshot(state_);
            OnReadFinished(ReadFinishedSource::Keyboard);
        });
    });
}

void SyncEngine::WaitForStartupRead() {
    if (startupRead_.joinable()) {
        startupRead_.join();
    }
}

TransferStatus SyncEngine::ReadAllSettings() {
    auto read = std::make_unique<ConfigImage>(state_.image);
    auto& image = *read;
    const auto failed = [](TransferStatus status) { return status != TransferStatus::Ok; };
    if (failed(protocol_.WriteGameModeOn())) {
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
    state_.image = image;
    return TransferStatus::Ok;
}

TransferStatus SyncEngine::ArrivalReRead() {
    DeviceIdentity identity;
    if (protocol_.ReadIdentity(identity) != TransferStatus::Ok) {
        return TransferStatus::Failed;
    }
    state_.deviceFirmwareVersion = {identity.FirmwareMajor(), identity.FirmwareMinor()};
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
    SetSliders();
    OnReadFinished(ReadFinishedSource::Keyboard);
    return TransferStatus::Ok;
}

bool SyncEngine::WaitForAcknowledgement() {
    return acknowledgements_.WaitFor(options_.acknowledgementTimeout);
}

WriteBackResult SyncEngine::WriteBackChanges() {
    ConfigImage& image = state_.image;
    ApplyWinLockFixUp(image);
    const ChangeSet changes = FindChanges(image, state_.snapshot);
    WriteBackResult result;
    if (!changes.Any()) {
        return result;
    }
    result.outcome = WriteBackResult::Outcome::Written;

    // The groups in the order the keyboard takes them, each with its transfers.
    struct Group {
        WriteGroup name;
        bool changed;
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
    groups.push_back({{WriteGroup::Kind::LightModeAnnounce}, changes.AnySettings(), announce});
    groups.push_back({{WriteGroup::Kind::Colours}, changes.colours, [this, &image] {
                          for (int slot = 0; slot < static_cast<int>(ColourSlotCount); ++slot) {
                              if (protocol_.WriteColourSlot(image, slot) != TransferStatus::Ok) {
                                  return TransferStatus::Failed;
                              }
                          }
                          return TransferStatus::Ok;
                      }});
    groups.push_back({{WriteGroup::Kind::GameMode}, changes.gameMode, [this, &image] {
                          return protocol_.WriteGameMode(image);
                      }});
    groups.push_back({{WriteGroup::Kind::ReportRate}, changes.reportRate, [this, &image] {
                          return protocol_.WriteReportRate(image);
                      }});
    groups.push_back({{WriteGroup::Kind::ResponseTime}, changes.responseTime, [this, &image] {
                          return protocol_.WriteResponseTime(image);
                      }});
    groups.push_back({{WriteGroup::Kind::KeyMap}, changes.keyMap, [this, &image] {
                          return protocol_.WriteKeyMap(image);
                      }});
    groups.push_back({{WriteGroup::Kind::KeyEnable}, changes.keyEnable, [this, &image] {
                          return protocol_.WriteKeyEnableMask(image);
                      }});
    for (int block = 0; block < static_cast<int>(MacroBlockCount); ++block) {
        groups.push_back(
            {{WriteGroup::Kind::Macro, block},
             changes.macroBlocks[static_cast<std::size_t>(block)],
             [this, &image, block] { return protocol_.WriteMacroBlock(image, block); }});
    }
    for (int block = 0; block < static_cast<int>(DiyBlockCount); ++block) {
        groups.push_back({{WriteGroup::Kind::Diy, block},
                          changes.diyBlocks[static_cast<std::size_t>(block)],
                          [this, &image, block] { return protocol_.WriteDiyBlock(image, block); }});
    }

    // Units that must stay out of the snapshot: the failed group and everything not sent after
    // it, so that the next Save sends them again.
    ChangeSet unsent;
    const auto keepUnsent = [&](const WriteGroup& group) {
        result.notWritten.push_back(group);
        switch (group.kind) {
            case WriteGroup::Kind::LightModeAnnounce:
                unsent = changes;
                break;
            case WriteGroup::Kind::Colours:
                unsent.colours = true;
                break;
            case WriteGroup::Kind::GameMode:
                unsent.gameMode = true;
                break;
            case WriteGroup::Kind::ReportRate:
                unsent.reportRate = true;
                break;
            case WriteGroup::Kind::ResponseTime:
                unsent.responseTime = true;
                break;
            case WriteGroup::Kind::KeyMap:
                unsent.keyMap = true;
                break;
            case WriteGroup::Kind::KeyEnable:
                unsent.keyEnable = true;
                break;
            case WriteGroup::Kind::Macro:
                unsent.macroBlocks[static_cast<std::size_t>(group.index)] = true;
                break;
            case WriteGroup::Kind::Diy:
                unsent.diyBlocks[static_cast<std::size_t>(group.index)] = true;
                break;
            case WriteGroup::Kind::LightMode:
                unsent.lightMode = true;
                break;
        }
    };

    bool stopped = false;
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
            result.keyboardLost = true;
            stopped = true;
            keepUnsent(group.name);
        } else if (!WaitForAcknowledgement()) {
            stopped = true;
            keepUnsent(group.name);
        }
    }
    acknowledgements_.Clear();

    // The full light mode ends every write-back (it also restores the brightness that the
    // announcement set to 0), unless the keyboard is gone.
    if (result.keyboardLost ||
        protocol_.WriteLightMode(image, LightModeForm::WithBrightness) != TransferStatus::Ok) {
        if (changes.lightMode) {
            keepUnsent({WriteGroup::Kind::LightMode});
        }
        result.keyboardLost = true;
    }

    const ConfigImage previous = state_.snapshot;
    TakeSnapshot(state_);
    if (!result.notWritten.empty()) {
        CopyUnits(state_.snapshot, previous, unsent);
        result.outcome = WriteBackResult::Outcome::Incomplete;
    }
    return result;
}

TransferStatus SyncEngine::FactoryReset() {
    if (protocol_.SendFactoryReset() != TransferStatus::Ok) {
        return TransferStatus::Failed;
    }
    protocol_.Pause(PauseInFactoryReset);
    for (int i = 0; i < 2; ++i) {
        if (protocol_.WriteGameModeOn() != TransferStatus::Ok) {
            return TransferStatus::Failed;
        }
        protocol_.Pause(PauseInFactoryReset);
    }
    return TransferStatus::Ok;
}

TransferStatus SyncEngine::RestoreFactorySettings() {
    if (FactoryReset() != TransferStatus::Ok || ReadAllSettings() != TransferStatus::Ok) {
        return TransferStatus::Failed;
    }
    SetSliders();
    state_.keyModifiedFlags.fill(0);
    state_.image.keyEnableMask.fill(0xFF);
    if (protocol_.ReadKeyEnableMask(state_.image) != TransferStatus::Ok) {
        return TransferStatus::Failed;
    }
    ResetKeyRecords(state_.keyRecords);
    TakeSnapshot(state_);
    SaveKeyRecords(state_);
    SaveKeymap(state_.image, state_.keyRecords);
    return TransferStatus::Ok;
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

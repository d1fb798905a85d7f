// Drives the synchronisation engine against the simulated keyboard through a sequence of steps:
// edits of the image and the key records as the window makes them, Saves, Cancels, factory
// resets, and the keyboard's faults (acknowledgements dropped or late, the keyboard unplugged at
// a chosen transfer, plugged back in with or without the re-read the window makes). After every
// step what the program reports is compared with what the keyboard holds.
//
// Input: up to MaxSteps steps, each one byte choosing the step (modulo StepCount) and the bytes
// the step takes (see RunStep); bytes past the end of the input read as 0.
//
// Everything runs on this thread: the acknowledgements are taken from the keyboard after each
// transfer (the event reader's work), so the engine waits for them with a timeout of 0 and an
// input always runs the same way.

#include <sanitizer/allocator_interface.h>
#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "FuzzSupport.h"
#include "base/Bytes.h"
#include "config/AppState.h"
#include "config/KeyRecord.h"
#include "config/SettingsRules.h"
#include "keyboard/ConfigImage.h"
#include "keyboard/KeyLayout.h"
#include "link/Acknowledgement.h"
#include "link/Commands.h"
#include "link/Reports.h"
#include "link/SyncEngine.h"
#include "sim/FirmwareMemory.h"
#include "sim/SimulatedKeyboard.h"

namespace {

using namespace zentrik;
using fuzz::Require;
using sim::FirmwareMemory;

constexpr int MaxSteps = 64;

// The simulated keyboard as the engine reaches it, with the event reader folded in: after every
// transfer the keyboard's acknowledgements are handed to the signal at once, or, while late ones
// are asked for, a number of transfers later (the keyboard's own delay counts real time; counted
// in transfers, a late acknowledgement falls at the same place on every run). The reader ends
// when the keyboard is gone, as the real one does, and starts again when the window sees the
// keyboard come back.
class Link final : public Transport {
  public:
    Link(sim::SimulatedKeyboard& keyboard, AcknowledgementSignal& acknowledgements)
        : keyboard_(keyboard), acknowledgements_(acknowledgements) {
        StartReader();
    }

    TransferStatus SetFeature(const FeatureReport& report) override {
        return Count(keyboard_.SetFeature(report));
    }
    TransferStatus GetFeature(FeatureReport& report) override {
        return Count(keyboard_.GetFeature(report));
    }
    TransferStatus WritePacket(const Packet& packet) override {
        return Count(keyboard_.WritePacket(packet));
    }
    TransferStatus ReadPacket(Packet& packet) override {
        return Count(keyboard_.ReadPacket(packet));
    }
    EventStatus ReadEvent(EventReport&, std::chrono::milliseconds) override {
        return EventStatus::Failed;  // the link reads the events itself
    }

    void StartReader() {
        reading_ = true;
        acknowledgements_.SetListening(true);
    }
    // The next `count` acknowledgements reach the program `transfers` transfers after the write
    // they acknowledge.
    void DelayAcknowledgements(int count, int transfers) {
        lateCount_ = count;
        lateBy_ = transfers;
    }
    // Time passes between two steps: every late acknowledgement arrives, and the reader sees
    // a keyboard that went away.
    void Settle() {
        for (std::size_t i = 0; i < held_.size(); ++i) {
            acknowledgements_.Set();
        }
        held_.clear();
        Pump();
    }
    int Transfers() const { return transfers_; }
    int Failures() const { return failures_; }

  private:
    TransferStatus Count(TransferStatus status) {
        ++transfers_;
        failures_ += status == TransferStatus::Ok ? 0 : 1;
        for (int& left : held_) {
            if (--left == 0) {
                acknowledgements_.Set();
            }
        }
        std::erase(held_, 0);
        Pump();
        return status;
    }

    void Pump() {
        while (reading_) {
            EventReport report{};
            const auto status = keyboard_.ReadEvent(report, std::chrono::milliseconds(0));
            if (status == EventStatus::Failed) {
                reading_ = false;
                held_.clear();
                acknowledgements_.SetListening(false);
                return;
            }
            if (status != EventStatus::Received) {
                return;
            }
            if (report[0] != EventReportId || report[1] != AcknowledgementKind) {
                continue;
            }
            if (lateCount_ > 0) {
                --lateCount_;
                held_.push_back(lateBy_);
            } else {
                acknowledgements_.Set();
            }
        }
    }

    sim::SimulatedKeyboard& keyboard_;
    AcknowledgementSignal& acknowledgements_;
    bool reading_ = false;
    std::vector<int> held_;  // transfers left before each late acknowledgement arrives
    int lateCount_ = 0;
    int lateBy_ = 0;
    int transfers_ = 0;
    int failures_ = 0;
};

class QuietView final : public SyncView {
  public:
    void SetSliderPositions(std::uint8_t, std::uint8_t, std::uint8_t) override {}
    void Repaint() override {}
    void StartupReadFinished(StartupReadOutcome) override {}
    void StateFileUnwritable(const std::filesystem::path&) override {}
};

class NoDialogs final : public Dialogs {
  public:
    void Message(const std::u16string&, const std::u16string&) override {}
    Answer AskOkCancel(const std::u16string&, const std::u16string&) override {
        return Answer::Cancel;
    }
};

class NoShell final : public Shell {
  public:
    void Open(const std::u16string&, const std::u16string&) override {}
    void Start(const std::u16string&) override {}
    void OpenUrl(const std::string&) override {}
};

// A data folder whose files can never be written (its name is longer than any file system
// takes), so that keymap.bin and the backups cost no disk writes and leave nothing behind; the
// engine only tells the view, which does not change a Save.
const DataFolder& UnwritableFolder() {
    static const DataFolder folder{std::filesystem::path("/") / std::string(300, 'x'),
                                   std::filesystem::path("/") / std::string(300, 'x')};
    return folder;
}

// Every group a Save names, in the order it sends them.
const std::vector<WriteGroup>& AllGroups() {
    static const std::vector<WriteGroup> groups = [] {
        std::vector<WriteGroup> all = {
            {WriteGroup::Kind::Colours},    {WriteGroup::Kind::GameMode},
            {WriteGroup::Kind::ReportRate}, {WriteGroup::Kind::ResponseTime},
            {WriteGroup::Kind::KeyMap},     {WriteGroup::Kind::KeyEnable}};
        for (int block = 0; block < static_cast<int>(MacroBlockCount); ++block) {
            all.push_back({WriteGroup::Kind::Macro, block});
        }
        for (int block = 0; block < static_cast<int>(DiyBlockCount); ++block) {
            all.push_back({WriteGroup::Kind::Diy, block});
        }
        all.push_back({WriteGroup::Kind::LightMode});
        return all;
    }();
    return groups;
}

int SendOrder(const WriteGroup& group) {
    const auto& all = AllGroups();
    const auto found = std::find(all.begin(), all.end(), group);
    return found == all.end() ? -1 : static_cast<int>(found - all.begin());
}

// Whether the keyboard's memory holds the group as `image` has it, byte for byte as the program
// writes it. Bit 8 of the enable mask belongs to no key: the keyboard answers a read with its
// Win Lock there instead of what it stored, so what it stored there is not compared.
bool Holds(const FirmwareMemory& memory, const ConfigImage& image, const WriteGroup& group) {
    const auto index = static_cast<std::size_t>(group.index);
    switch (group.kind) {
        case WriteGroup::Kind::Colours:
            return memory.colours == image.lightColours;
        case WriteGroup::Kind::GameMode:
            return memory.gameMode == image.gameMode;
        case WriteGroup::Kind::ReportRate:
            return memory.reportRate == image.reportRate;
        case WriteGroup::Kind::ResponseTime:
            return memory.responseTime == image.responseTime;
        case WriteGroup::Kind::KeyMap:
            return memory.keyMap == image.keyMap;
        case WriteGroup::Kind::KeyEnable: {
            auto stored = memory.enableMask;
            auto written = image.keyEnableMask;
            const auto reportBit = static_cast<std::uint8_t>(1u << (WinLockReportBit % 8));
            stored[WinLockReportBit / 8] |= reportBit;
            written[WinLockReportBit / 8] |= reportBit;
            return stored == written;
        }
        case WriteGroup::Kind::Macro:
            return memory.macroBlocks[index] == image.macroBlocks[index];
        case WriteGroup::Kind::Diy:
            return memory.diyBlocks[index] == image.diyBlocks[index];
        case WriteGroup::Kind::LightModeAnnounce:
        case WriteGroup::Kind::LightMode:
            return memory.lightEffect == image.lightEffect &&
                   memory.speedByte ==
                       static_cast<std::uint8_t>(SpeedWireBase - image.lightSpeed) &&
                   memory.brightness == image.lightBrightness &&
                   memory.colourSelect == image.lightColourSelect &&
                   memory.direction == image.lightDirection;
    }
    return false;
}

bool HoldsAll(const FirmwareMemory& memory, const ConfigImage& image) {
    const auto& all = AllGroups();
    return std::all_of(all.begin(), all.end(),
                       [&](const WriteGroup& group) { return Holds(memory, image, group); });
}

bool Changed(const ChangeSet& changes, const WriteGroup& group) {
    const auto index = static_cast<std::size_t>(group.index);
    switch (group.kind) {
        case WriteGroup::Kind::Colours:
            return changes.colours;
        case WriteGroup::Kind::GameMode:
            return changes.gameMode;
        case WriteGroup::Kind::ReportRate:
            return changes.reportRate;
        case WriteGroup::Kind::ResponseTime:
            return changes.responseTime;
        case WriteGroup::Kind::KeyMap:
            return changes.keyMap;
        case WriteGroup::Kind::KeyEnable:
            return changes.keyEnable;
        case WriteGroup::Kind::Macro:
            return changes.macroBlocks[index];
        case WriteGroup::Kind::Diy:
            return changes.diyBlocks[index];
        case WriteGroup::Kind::LightModeAnnounce:
        case WriteGroup::Kind::LightMode:
            return changes.lightMode;
    }
    return false;
}

bool Named(const SaveResult& result, const WriteGroup& group) {
    return std::find(result.notWritten.begin(), result.notWritten.end(), group) !=
           result.notWritten.end();
}

enum class Step : std::uint8_t {
    Save,
    Cancel,
    FactoryReset,
    Effect,
    ColourSelect,
    Colour,
    DiyColour,
    Brightness,
    Speed,
    Direction,
    GameMode,
    WinLock,
    ReportRate,
    ResponseTime,
    KeyEntry,
    KeyEnable,
    MacroByte,
    KeyRecordEdit,
    DropAcknowledgements,
    DropAcknowledgementsAfter,
    LateAcknowledgements,
    UnplugAfterTransfer,
    UnplugBeforeTransfer,
    UnplugNow,
    Replug,
    Count
};
constexpr int StepCount = static_cast<int>(Step::Count);

constexpr std::array<const char*, StepCount> StepNames = {
    "save",       "cancel",       "factory-reset", "effect",        "colour-select",
    "colour",     "diy-colour",   "brightness",    "speed",         "direction",
    "game-mode",  "win-lock",     "report-rate",   "response-time", "key-entry",
    "key-enable", "macro-byte",   "key-record",    "drop-acks",     "drop-acks-after",
    "late-acks",  "unplug-after", "unplug-before", "unplug",        "replug"};

// One input's run: the keyboard, the program's state and engine, and the steps so far (told
// when an invariant breaks).
class Run {
  public:
    explicit Run(fuzz::Input& input)
        : input_(input),
          state_(fuzz::FreshState(0)),
          engine_(state_, protocol_, acknowledgements_, UnwritableFolder(), view_, dialogs_, shell_,
                  SyncOptions{std::chrono::milliseconds(0)}) {
        SaveKeyRecords(state_);
    }

    void Go() {
        for (int step = 0; step < MaxSteps && input_.More(); ++step) {
            link_.Settle();
            const auto chosen = static_cast<Step>(input_.Byte() % StepCount);
            steps_.push_back(chosen);
            RunStep(chosen);
        }
    }

  private:
    // The text is made only when the check fails: the checks run thousands of times a second.
    void Check(bool condition, const char* what, const WriteGroup* group = nullptr,
               const SaveResult* result = nullptr) {
        if (condition) {
            return;
        }
        std::string detail = "steps:";
        for (const Step step : steps_) {
            detail += std::string(" ") + StepNames[static_cast<std::size_t>(step)];
        }
        if (group != nullptr) {
            detail += "\ngroup: " + DescribeWriteGroup(*group);
        }
        if (result != nullptr) {
            detail += "\nthe Save said: " + DescribeSaveResult(*result);
        }
        Require(false, what, detail);
    }

    // A key that the window lets the user reassign or disable.
    int EditableKey() {
        const int key = input_.Byte() % KeyCount;
        return key == WinKeyIndex || key == FnKeyIndex ? 0 : key;
    }

    int TransferCount() {
        const int low = input_.Byte();
        return low | (input_.Byte() & 1) << 8;
    }

    void RunStep(Step step) {
        ConfigImage& image = state_.image;
        switch (step) {
            case Step::Save:
                CheckedSave();
                return;
            case Step::Cancel:
                RestoreFromSnapshot(state_);
                return;
            case Step::FactoryReset:
                CheckedFactoryReset();
                return;
            case Step::Effect:
                SelectEffect(image, EffectTable[input_.Byte() % EffectCount].code);
                return;
            case Step::ColourSelect: {
                const auto select = static_cast<std::uint8_t>(1 + input_.Byte() % 8);
                if (ColourSelectAllowed(image.lightEffect, select)) {
                    image.lightColourSelect = select;
                }
                return;
            }
            case Step::Colour: {
                auto& colour = image.lightColours[input_.Byte() % ColourSlotCount];
                input_.Take(colour.data(), colour.size());
                return;
            }
            case Step::DiyColour: {
                auto& block = image.diyBlocks[input_.Byte() % DiyBlockCount];
                const std::size_t low = input_.Byte();
                const std::size_t at = (low | input_.Byte() << 8) % (DiyBlockSize - 2);
                input_.Take(block.data() + at, 3);
                return;
            }
            case Step::Brightness:
                image.lightBrightness = static_cast<std::uint8_t>(input_.Byte() % 51);
                return;
            case Step::Speed:
                image.lightSpeed = static_cast<std::uint8_t>(input_.Byte() % 10);
                return;
            case Step::Direction:
                image.lightDirection = static_cast<std::uint8_t>(1 + input_.Byte() % 4);
                return;
            case Step::GameMode:
                SetGameMode(image, (input_.Byte() & 1) != 0);
                return;
            case Step::WinLock:
                (void)SetWinLock(image, (input_.Byte() & 1) != 0);
                return;
            case Step::ReportRate:
                image.reportRate = static_cast<std::uint8_t>(input_.Byte() % 4);
                return;
            case Step::ResponseTime:
                image.responseTime = static_cast<std::uint8_t>(1 + input_.Byte() % 10);
                return;
            case Step::KeyEntry: {
                constexpr std::array<EntryType, 5> types = {
                    EntryType::Keys, EntryType::Fn, EntryType::Consumer, EntryType::MacroPlay,
                    EntryType::HostEvent};
                KeyMapEntry& entry = KeyMapEntryOf(image, EditableKey());
                entry.entryType = static_cast<std::uint8_t>(types[input_.Byte() % types.size()]);
                entry.code1 = input_.Byte();
                entry.code2 = input_.Byte();
                entry.code3 = input_.Byte();
                return;
            }
            case Step::KeyEnable: {
                const int key = EditableKey();
                SetEnableBit(image, KeyLayout[static_cast<std::size_t>(key)].enableBit,
                             (input_.Byte() & 1) != 0);
                return;
            }
            case Step::MacroByte: {
                auto& block = image.macroBlocks[input_.Byte() % MacroBlockCount];
                block[input_.Byte() % MacroBlockSize] = input_.Byte();
                return;
            }
            case Step::KeyRecordEdit: {
                KeyRecord& record = state_.keyRecords[static_cast<std::size_t>(EditableKey())];
                record.assignKind = static_cast<std::uint8_t>(input_.Byte() % 8);
                record.keyCount = static_cast<std::uint8_t>(input_.Byte() % 4);
                record.keyList[0] = input_.Byte();
                return;
            }
            case Step::DropAcknowledgements:
                keyboard_.SetDropAcknowledgements((input_.Byte() & 1) != 0);
                return;
            case Step::DropAcknowledgementsAfter:
                keyboard_.DropAcknowledgementsAfter(input_.Byte());
                return;
            case Step::LateAcknowledgements: {
                const int count = 1 + input_.Byte() % 8;
                link_.DelayAcknowledgements(count, 1 + input_.Byte() % 4);
                return;
            }
            case Step::UnplugAfterTransfer:
                keyboard_.FailTransfersAfter(TransferCount());
                return;
            case Step::UnplugBeforeTransfer:
                keyboard_.UnplugBeforeTransfer(TransferCount());
                return;
            case Step::UnplugNow:
                keyboard_.Unplug();
                return;
            case Step::Replug:
                keyboard_.Replug();
                link_.StartReader();
                if ((input_.Byte() & 1) != 0) {
                    CheckedReRead();
                }
                return;
            case Step::Count:
                return;
        }
    }

    void CheckedSave() {
        const FirmwareMemory before = keyboard_.Memory();
        const auto snapshotBefore = std::make_unique<ConfigImage>(state_.snapshot);
        const bool recordsPaired = RecordsPaired();
        const ChangeSet owed = engine_.Owed();
        const int transfers = link_.Transfers();
        const int failures = link_.Failures();

        const SaveResult result = engine_.Save();

        const FirmwareMemory after = keyboard_.Memory();
        const ConfigImage& image = state_.image;
        const ConfigImage& snapshot = state_.snapshot;
        const auto& named = result.notWritten;

        Check(result.Succeeded() == named.empty(), "a Save's outcome and its list disagree",
              nullptr, &result);
        Check(std::adjacent_find(named.begin(), named.end(),
                                 [](const WriteGroup& a, const WriteGroup& b) {
                                     return SendOrder(a) >= SendOrder(b);
                                 }) == named.end() &&
                  std::none_of(named.begin(), named.end(),
                               [](const WriteGroup& g) { return SendOrder(g) < 0; }),
              "a Save names a group twice, out of order or one it never sends", nullptr, &result);
        Check(
            (result.outcome == SaveResult::Outcome::KeyboardLost) == (link_.Failures() > failures),
            "a Save's \"keyboard lost\" does not match a failed transfer", nullptr, &result);
        if (result.outcome == SaveResult::Outcome::NothingChanged) {
            Check(link_.Transfers() == transfers, "a Save that changed nothing sent something");
        }

        const ChangeSet changes = FindChanges(image, *snapshotBefore);
        for (const auto& group : AllGroups()) {
            const bool held = Holds(after, image, group);
            if (!Named(result, group)) {
                Check(held, "a Save does not name a group the keyboard does not hold", &group,
                      &result);
                Check(Holds(after, snapshot, group),
                      "the snapshot is not what the keyboard holds for a group not named", &group,
                      &result);
                continue;
            }
            // A named group stays out of the snapshot, so that the next Save sends it again;
            // the light mode is owed by the engine itself after a Save that lost the keyboard.
            // A group the engine owed is sent, and may be named, though it did not change.
            if (group.kind != WriteGroup::Kind::LightMode) {
                Check(Changed(changes, group) || Changed(owed, group),
                      "a Save names a group that did not change and was not owed", &group, &result);
                Check(!Changed(FindChanges(snapshot, *snapshotBefore), group),
                      "a named group entered the snapshot", &group, &result);
            }
            // A named group the keyboard holds all the same is one of: the group the Save
            // stopped at (sent, but never confirmed, or lost halfway through a group the
            // keyboard partly held already), the light mode (its closing full write did not go
            // out, and the engine owes that write whatever the keyboard shows), or a group the
            // keyboard already held before this Save while the snapshot said otherwise (the
            // engine re-sends what differs from its snapshot until the keyboard confirms it).
            Check(!held || group == named.front() || group.kind == WriteGroup::Kind::LightMode ||
                      Holds(before, image, group),
                  "a Save names a group the keyboard holds", &group, &result);
        }
        // Key records join their snapshot exactly when their key map reached the keyboard.
        const bool recordsSaved = !Named(result, {WriteGroup::Kind::KeyMap});
        Check(RecordsPaired() == (recordsSaved || recordsPaired),
              "the key records' snapshot does not follow their key map", nullptr, &result);
    }

    void CheckedFactoryReset() {
        const FirmwareMemory before = keyboard_.Memory();
        const auto image = std::make_unique<ConfigImage>(state_.image);
        const auto snapshot = std::make_unique<ConfigImage>(state_.snapshot);

        const FactoryResetOutcome outcome = engine_.RestoreFactorySettings();

        const FirmwareMemory after = keyboard_.Memory();
        FirmwareMemory factory = sim::FactoryMemory();
        factory.gameMode = after.gameMode;  // the reset's own commands turn game mode on
        switch (outcome) {
            case FactoryResetOutcome::NotTaken:
                Check(after == before, "a factory reset not taken changed the keyboard");
                Check(state_.image == *image && state_.snapshot == *snapshot,
                      "a factory reset not taken changed the image or the snapshot");
                return;
            case FactoryResetOutcome::ReReadFailed:
                Check(after == factory, "a factory reset said taken did not reset the keyboard");
                Check(state_.image == *image && state_.snapshot == *snapshot,
                      "the window does not show the earlier settings after a failed re-read");
                return;
            case FactoryResetOutcome::Done:
                Check(after == factory, "a factory reset said done did not reset the keyboard");
                Check(state_.snapshot == state_.image && HoldsAll(after, state_.image),
                      "after a factory reset the image and the snapshot are not the keyboard");
                Check(RecordsPaired(),
                      "after a factory reset the key records are not their snapshot");
                return;
        }
    }

    bool RecordsPaired() const {
        return std::ranges::equal(BytesOf(state_.keyRecords), BytesOf(state_.keyRecordSnapshot));
    }

    void CheckedReRead() {
        if (engine_.ArrivalReRead() == TransferStatus::Ok) {
            Check(HoldsAll(keyboard_.Memory(), state_.image),
                  "after the keyboard came back and was read, the image is not the keyboard");
            Check(state_.snapshot == state_.image,
                  "after the keyboard came back and was read, the snapshot is not what was read");
        }
    }

    fuzz::Input& input_;
    std::vector<Step> steps_;
    sim::SimulatedKeyboard keyboard_;
    AcknowledgementSignal acknowledgements_;
    Link link_{keyboard_, acknowledgements_};
    fuzz::NoPauses pauses_;
    ReportProtocol protocol_{link_, pauses_};
    AppState& state_;
    QuietView view_;
    NoDialogs dialogs_;
    NoShell shell_;
    SyncEngine engine_;
};

// Every Save allocates blocks of 10 KiB (copies of the image) to hundreds of KiB (the backup,
// keymap.bin's bytes), and the sanitizer gives each one memory it has not used yet: the page
// faults would cost more than the rest of the run. So blocks of LargeBlock bytes and more are
// kept when deleted and given out again for the same size, the oldest kept one making room when
// all places are taken. A kept block is poisoned, so a use after its delete is still reported.
constexpr std::size_t LargeBlock = 8 * 1024;
constexpr std::size_t KeptBlocks = 32;

struct KeptBlock {
    std::size_t size = 0;
    void* block = nullptr;
};

struct BlockCache {
    std::mutex mutex;
    std::array<KeptBlock, KeptBlocks> kept{};
    std::size_t next = 0;  // the place taken when none is free
};

BlockCache& Blocks() {
    // Made on first use and never destroyed: operator new runs before and after main.
    static BlockCache* const cache = new (std::malloc(sizeof(BlockCache))) BlockCache;
    return *cache;
}

void* Allocate(std::size_t size) {
    if (size >= LargeBlock) {
        BlockCache& cache = Blocks();
        std::lock_guard lock(cache.mutex);
        for (auto& kept : cache.kept) {
            if (kept.block != nullptr && kept.size == size) {
                void* const block = std::exchange(kept.block, nullptr);
                ASAN_UNPOISON_MEMORY_REGION(block, size);
                return block;
            }
        }
    }
    return std::malloc(size == 0 ? 1 : size);
}

void Release(void* block) {
    if (block == nullptr) {
        return;
    }
    const std::size_t size = __sanitizer_get_allocated_size(block);
    if (size >= LargeBlock) {
        BlockCache& cache = Blocks();
        std::lock_guard lock(cache.mutex);
        auto place = std::find_if(cache.kept.begin(), cache.kept.end(),
                                  [](const KeptBlock& kept) { return kept.block == nullptr; });
        if (place == cache.kept.end()) {
            place = cache.kept.begin() + static_cast<std::ptrdiff_t>(cache.next);
            cache.next = (cache.next + 1) % KeptBlocks;
            ASAN_UNPOISON_MEMORY_REGION(place->block, place->size);
            std::free(place->block);
        }
        *place = {size, block};
        ASAN_POISON_MEMORY_REGION(block, size);
        return;
    }
    std::free(block);
}

}  // namespace

void* operator new(std::size_t size) {
    void* const block = Allocate(size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void operator delete(void* block) noexcept {
    Release(block);
}
void operator delete[](void* block) noexcept {
    Release(block);
}
void operator delete(void* block, std::size_t) noexcept {
    Release(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    Release(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    Release(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    Release(block);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    Run(input).Go();
    return 0;
}

#pragma once
// A faithful model of the keyboard for tests, benchmarks and --simulate: its firmware memory,
// the replies to every command, bulk transfers, acknowledgements on the event side, host-event
// key presses, factory reset, and fault knobs. Optionally kept in a file across runs.

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "config/ConfigImage.h"
#include "link/Transport.h"

namespace zentrik::sim {

// What the keyboard stores, in the form it goes on the wire (the speed byte is the keyboard's
// own 1..10 value). Also the body of a simulation file.
struct FirmwareMemory {
    std::uint8_t reportRate = 1;
    std::uint8_t responseTime = 5;
    std::uint8_t lightEffect = 3;  // Wave
    std::uint8_t speedByte = 5;
    std::uint8_t brightness = 50;
    std::uint8_t colourSelect = 8;
    std::uint8_t direction = 1;
    std::array<Colour, ColourSlotCount> colours{};
    std::uint8_t gameMode = 0;
    std::array<std::uint8_t, KeyEnableMaskSize> enableMask{};
    std::array<KeyMapEntry, KeyMapSize / 4> keyMap{};
    std::array<MacroBlock, MacroBlockCount> macroBlocks{};
    std::array<DiyBlock, DiyBlockCount> diyBlocks{};
    std::uint8_t firmwareMajor = 1;
    std::uint8_t firmwareMinor = 12;

    bool operator==(const FirmwareMemory&) const = default;
};

// The state of a factory-new keyboard.
FirmwareMemory FactoryMemory();

enum class OpenResult { Opened, Created, Unreadable, Damaged, Unwritable };

class SimulatedKeyboard final : public Transport {
public:
    // A keyboard in factory state, kept in memory only.
    SimulatedKeyboard();

    // Keeps the firmware memory in `file`: loaded when it exists, created in factory state when
    // it does not, written (atomically) after every completed write. A damaged file is left
    // untouched and the keyboard is not usable (check the result).
    OpenResult OpenFile(const std::filesystem::path& file);

    // Transport, configuration side.
    TransferStatus SetFeature(const FeatureReport& report) override;
    TransferStatus GetFeature(FeatureReport& report) override;
    TransferStatus WritePacket(const Packet& packet) override;
    TransferStatus ReadPacket(Packet& packet) override;
    // Transport, event side.
    EventStatus ReadEvent(EventReport& report, std::chrono::milliseconds timeout) override;

    // A key press on the real keyboard. Only keys whose entry is HostEvent report anything:
    // the event report 04 01 <code> 00.
    void PressKey(int keyIndex);
    void FactoryReset();
    void SetFirmwareVersion(std::uint8_t major, std::uint8_t minor);

    // Fault knobs.
    void SetDropAcknowledgements(bool drop);
    void SetAcknowledgementDelay(std::chrono::milliseconds delay);
    // After `count` more transfers succeed, every transfer fails (the keyboard is unplugged).
    void FailTransfersAfter(int count);
    void Unplug();
    void Replug();
    // Replies and packets read back carry random bytes.
    void SetAnswerGarbage(bool garbage);

    // For tests.
    FirmwareMemory Memory() const;
    void SetMemory(const FirmwareMemory& memory);
    int BadChecksumCount() const;
    int CompletedWriteCount() const;

private:
    // implementation details are the simulator's own
    struct PendingEvent {
        EventReport report;
        std::chrono::steady_clock::time_point due;
    };

    bool TakeTransferLocked();
    void HandleRequestLocked(const FeatureReport& report);
    void CompleteWriteLocked();
    void QueueEventLocked(const EventReport& report, std::chrono::milliseconds delay);
    void PersistLocked();
    void GarbleLocked(std::span<std::uint8_t> bytes);

    mutable std::mutex mutex_;
    std::condition_variable eventsChanged_;
    FirmwareMemory memory_;
    std::optional<std::filesystem::path> file_;

    FeatureReport reply_{};
    std::deque<Packet> outgoingPackets_;
    // Bulk write in progress: which block and how many packets are still expected.
    std::uint8_t bulkCommand_ = 0;
    std::uint8_t bulkBlock_ = 0;
    std::size_t bulkExpected_ = 0;
    std::vector<std::uint8_t> bulkData_;

    std::deque<PendingEvent> events_;
    bool dropAcknowledgements_ = false;
    std::chrono::milliseconds acknowledgementDelay_{0};
    std::optional<int> transfersLeft_;
    bool unplugged_ = false;
    bool answerGarbage_ = false;
    std::uint32_t garbageSeed_ = 0x2545F491;
    int badChecksums_ = 0;
    int completedWrites_ = 0;
};

}  // namespace zentrik::sim

#pragma once
// A faithful model of the keyboard for tests, benchmarks and --simulate: its firmware memory,
// the replies to every command, bulk transfers, acknowledgements on the event side, host-event
// key presses, factory reset, and fault knobs. Optionally kept in a file across runs.
//
// Thread-safe: the event side may be read on one thread while the configuration side is used on
// another.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "link/Transport.h"
#include "sim/FirmwareMemory.h"

namespace zentrik::sim {

enum class OpenResult { Opened, Created, Unreadable, Damaged, Unwritable };

class SimulatedKeyboard final : public Transport {
  public:
    // A keyboard in factory state, kept in memory only.
    SimulatedKeyboard();

    // Keeps the firmware memory in `file`: loaded when it exists (Opened), created in factory
    // state when it does not (Created), written (atomically) after every completed write. On any
    // other result the file is left untouched and the keyboard is not usable: every transfer
    // fails, and Replug does not change that; a later successful OpenFile does.
    OpenResult OpenFile(const std::filesystem::path& file);

    // Transport, configuration side. A failed transfer changes nothing.
    TransferStatus SetFeature(const FeatureReport& report) override;
    TransferStatus GetFeature(FeatureReport& report) override;
    TransferStatus WritePacket(const Packet& packet) override;
    TransferStatus ReadPacket(Packet& packet) override;
    // Transport, event side.
    EventStatus ReadEvent(EventReport& report, std::chrono::milliseconds timeout) override;
    bool CanInterruptEventWait() const override { return true; }
    void InterruptEventWait() override;

    // A key press on the real keyboard. Only keys whose entry is HostEvent report anything:
    // the event report 04 01 <code> 00. Indexes outside the layout are ignored.
    void PressKey(int keyIndex);
    // The keyboard's own reset: factory memory, firmware version kept, nothing reported.
    void FactoryReset();
    void SetFirmwareVersion(std::uint8_t major, std::uint8_t minor);

    // Fault knobs.
    void SetDropAcknowledgements(bool drop);
    // Acknowledges the next `count` completed writes, then drops every later acknowledgement.
    void DropAcknowledgementsAfter(int count);
    // Acknowledgements queued from now on become readable only after `delay`.
    void SetAcknowledgementDelay(std::chrono::milliseconds delay);
    // After `count` more transfers succeed, every transfer fails and the keyboard counts as
    // unplugged (ReadEvent fails too).
    void FailTransfersAfter(int count);
    // The next `count` transfers go through whole, their acknowledgements included; the one
    // after them finds the keyboard gone.
    void UnplugBeforeTransfer(int count);
    // Unplugging loses every queued event; replugging also forgets FailTransfersAfter, a
    // half-done bulk transfer and a prepared reply.
    void Unplug();
    void Replug();
    // Replies and packets read back carry pseudo-random bytes (byte 0 stays 0).
    void SetAnswerGarbage(bool garbage);

    // For tests.
    FirmwareMemory Memory() const;
    void SetMemory(const FirmwareMemory& memory);
    int BadChecksumCount() const;
    int CompletedWriteCount() const;

  private:
    struct PendingEvent {
        EventReport report;
        std::chrono::steady_clock::time_point due;
    };

    bool GoneLocked() const;
    bool TakeTransferLocked();
    void HandleRequestLocked(const FeatureReport& report);
    void PrepareReplyLocked(const FeatureReport& request);
    void StartBulkWriteLocked(std::uint8_t command, std::uint8_t block, std::size_t packets);
    void FinishBulkWriteLocked();
    void QueueBlockLocked(std::span<const std::uint8_t> block);
    void CompleteWriteLocked();
    void QueueEventLocked(const EventReport& report, std::chrono::milliseconds delay);
    void ForgetTransfersLocked();
    void UnplugLocked();
    void PersistLocked();
    void GarbleLocked(std::span<std::uint8_t> bytes);

    mutable std::mutex mutex_;
    std::condition_variable eventsChanged_;
    FirmwareMemory memory_;
    std::optional<std::filesystem::path> file_;
    bool unusable_ = false;  // a simulation file could not be opened

    std::optional<FeatureReport> reply_;
    std::deque<Packet> outgoingPackets_;
    // Bulk write in progress: which block and how many packets are still expected.
    std::uint8_t bulkCommand_ = 0;
    std::uint8_t bulkBlock_ = 0;
    std::size_t bulkExpected_ = 0;
    std::vector<std::uint8_t> bulkData_;

    std::deque<PendingEvent> events_;
    bool interruptRequested_ = false;  // the next (or current) event wait ends at once
    bool dropAcknowledgements_ = false;
    int acknowledgementsBeforeDrop_ = -1;  // -1: no countdown
    int transfersBeforeUnplug_ = -1;       // -1: no countdown
    std::chrono::milliseconds acknowledgementDelay_{0};
    std::optional<int> transfersLeft_;
    bool unplugged_ = false;
    bool answerGarbage_ = false;
    std::uint32_t garbageState_ = 0x2545F491;
    int badChecksums_ = 0;
    int completedWrites_ = 0;
};

}  // namespace zentrik::sim

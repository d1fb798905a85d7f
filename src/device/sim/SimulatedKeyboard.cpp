/*
 * Implements Transport as an in-memory keyboard. A feature report either changes memory at once,
 * arms a bulk write that the following packets complete, or prepares a reply and packets that
 * GetFeature and ReadPacket then consume. Each completed write may queue an acknowledgement event
 * and saves memory to the simulation file. ReadEvent waits on a condition variable for queued
 * events whose due time has come. Test hooks inject unplugs, failing transfers, dropped or delayed
 * acknowledgements and garbled answers. All state is guarded by one mutex, and the methods named
 * ...Locked expect it to be held already.
 */
#include "sim/SimulatedKeyboard.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <system_error>

#include "base/Bytes.h"
#include "config/AtomicFile.h"
#include "config/KeyRecord.h"
#include "keyboard/KeyLayout.h"
#include "link/Commands.h"

namespace zentrik::sim {

namespace {

// A read request uses the write code with ReadBit set. It is constexpr so that PrepareReplyLocked
// can use it in case labels.
constexpr std::uint8_t ReadCode(std::uint8_t writeCode) {
    return static_cast<std::uint8_t>(writeCode | ReadBit);
}

constexpr std::uint8_t KeyEventKind = 1;
constexpr std::uint8_t FullLightModeForm = 2;  // the only light-mode write that sets brightness
// This is the event queued after a completed write, with zero in both payload bytes.
constexpr EventReport Acknowledgement{EventReportId, AcknowledgementKind, 0, 0};

// A reset keeps the firmware version, so the identity reply does not change across a factory
// reset.
FirmwareMemory FactoryMemoryKeeping(const FirmwareMemory& old) {
    auto memory = FactoryMemory();
    memory.firmwareMajor = old.firmwareMajor;
    memory.firmwareMinor = old.firmwareMinor;
    return memory;
}

}  // namespace

SimulatedKeyboard::SimulatedKeyboard() : memory_(FactoryMemory()) {}

OpenResult SimulatedKeyboard::OpenFile(const std::filesystem::path& file) {
    std::lock_guard lock(mutex_);
    file_.reset();
    // The keyboard is marked unusable before any check, so every failure path below leaves
    // transfers failing. Only a success clears the mark.
    unusable_ = true;
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    // For a missing file, a factory state is written first. memory_ and file_ change only once
    // that write succeeded.
    if (status.type() == std::filesystem::file_type::not_found) {
        const auto memory = FactoryMemoryKeeping(memory_);
        if (WriteFileAtomically(file, EncodeSimulationFile(memory)) != FileWriteResult::Written) {
            return OpenResult::Unwritable;
        }
        memory_ = memory;
        file_ = file;
        unusable_ = false;
        return OpenResult::Created;
    }
    // A status error other than "not found", or a directory or special file, counts as unreadable.
    if (error || !std::filesystem::is_regular_file(status)) {
        return OpenResult::Unreadable;
    }
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        return OpenResult::Unreadable;
    }
    // One byte more than a good file holds, so that a long file shows.
    std::vector<std::uint8_t> bytes(SimulationFileSize + 1);
    stream.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Only bad() means failure. A good file of 9273 bytes (8 magic + 9265) fills all but the last
    // byte of the 9274-byte buffer, which sets eof and fail as expected. A longer file reads 9274
    // bytes and decodes as Damaged.
    if (stream.bad()) {
        return OpenResult::Unreadable;
    }
    bytes.resize(static_cast<std::size_t>(stream.gcount()));
    const auto memory = DecodeSimulationFile(bytes);
    if (!memory) {
        return OpenResult::Damaged;
    }
    memory_ = *memory;
    file_ = file;
    unusable_ = false;
    return OpenResult::Opened;
}

bool SimulatedKeyboard::GoneLocked() const {
    return unusable_ || unplugged_;
}

// Each transfer attempt passes through here. With transfersBeforeUnplug_ at 2, the first two calls
// count it down to 0, and the third call unplugs and fails. The value then becomes -1, and a
// negative value never triggers. With transfersLeft_ at 1, the first call drops it to 0 and still
// succeeds, and the unplug follows right after it.
bool SimulatedKeyboard::TakeTransferLocked() {
    if (GoneLocked()) {
        return false;
    }
    if (transfersBeforeUnplug_ == 0) {
        transfersBeforeUnplug_ = -1;
        UnplugLocked();
        return false;
    }
    if (transfersBeforeUnplug_ > 0) {
        --transfersBeforeUnplug_;
    }
    if (transfersLeft_ && --*transfersLeft_ == 0) {
        // This transfer still goes through; the keyboard is gone right after it.
        UnplugLocked();
    }
    return true;
}

TransferStatus SimulatedKeyboard::SetFeature(const FeatureReport& report) {
    std::lock_guard lock(mutex_);
    if (!TakeTransferLocked()) {
        return TransferStatus::Failed;
    }
    // A report with a bad checksum is accepted on the wire but otherwise ignored. It is only
    // counted, and the previous request's pending reply and packets stay as they were.
    if (!HasValidChecksum(report)) {
        ++badChecksums_;
        return TransferStatus::Ok;
    }
    HandleRequestLocked(report);
    return TransferStatus::Ok;
}

TransferStatus SimulatedKeyboard::GetFeature(FeatureReport& report) {
    std::lock_guard lock(mutex_);
    if (!TakeTransferLocked()) {
        return TransferStatus::Failed;
    }
    // With no reply pending, the report reads as all zeros. A reply is consumed, so a second
    // GetFeature also gets zeros.
    report = reply_.value_or(FeatureReport{});
    reply_.reset();
    // Byte 0, the report id, is never garbled.
    if (answerGarbage_) {
        GarbleLocked(std::span(report).subspan(1));
    }
    return TransferStatus::Ok;
}

TransferStatus SimulatedKeyboard::WritePacket(const Packet& packet) {
    std::lock_guard lock(mutex_);
    if (!TakeTransferLocked()) {
        return TransferStatus::Failed;
    }
    // Packets outside a bulk write are accepted and dropped.
    if (bulkExpected_ == 0) {
        return TransferStatus::Ok;
    }
    // Byte 0 (report id) of each packet is skipped, and its payload is appended. The last expected
    // packet commits the data to memory.
    bulkData_.insert(bulkData_.end(), packet.begin() + 1, packet.end());
    if (--bulkExpected_ == 0) {
        FinishBulkWriteLocked();
    }
    return TransferStatus::Ok;
}

TransferStatus SimulatedKeyboard::ReadPacket(Packet& packet) {
    std::lock_guard lock(mutex_);
    // An empty queue fails, like a keyboard that sends nothing.
    if (!TakeTransferLocked() || outgoingPackets_.empty()) {
        return TransferStatus::Failed;
    }
    packet = outgoingPackets_.front();
    outgoingPackets_.pop_front();
    if (answerGarbage_) {
        GarbleLocked(std::span(packet).subspan(1));
    }
    return TransferStatus::Ok;
}

EventStatus SimulatedKeyboard::ReadEvent(EventReport& report, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    const bool forever = timeout == WaitForever;
    // WaitForever maps to time_point::max, so the deadline is never computed by adding a timeout
    // to it.
    const auto deadline = forever ? std::chrono::steady_clock::time_point::max()
                                  : std::chrono::steady_clock::now() + timeout;
    while (true) {
        if (GoneLocked()) {
            return EventStatus::Failed;
        }
        const auto now = std::chrono::steady_clock::now();
        // A due event is returned before a pending interrupt is looked at. The interrupt flag then
        // stays set, and the next call returns TimedOut at once unless another event is due by
        // then.
        if (!events_.empty() && events_.front().due <= now) {
            report = events_.front().report;
            events_.pop_front();
            return EventStatus::Received;
        }
        if (interruptRequested_) {
            interruptRequested_ = false;
            // An interrupt ends exactly one wait, reported as TimedOut, and the flag is cleared.
            return EventStatus::TimedOut;
        }
        if (now >= deadline) {
            return EventStatus::TimedOut;
        }
        auto wakeAt = deadline;
        // Events are kept in due order, so the front one is the earliest to wake for.
        if (!events_.empty()) {
            wakeAt = std::min(wakeAt, events_.front().due);
        }
        // With no deadline and no queued event, the wait is untimed until a notify arrives from a
        // queued event, an unplug, a replug or an interrupt. Spurious wakes just loop back to the
        // checks.
        if (wakeAt == std::chrono::steady_clock::time_point::max()) {
            eventsChanged_.wait(lock);
        } else {
            eventsChanged_.wait_until(lock, wakeAt);
        }
    }
}

void SimulatedKeyboard::InterruptEventWait() {
    std::lock_guard lock(mutex_);
    // The flag is set under the mutex, so a waiter between its checks and its wait cannot miss it.
    interruptRequested_ = true;
    eventsChanged_.notify_all();
}

void SimulatedKeyboard::HandleRequestLocked(const FeatureReport& report) {
    // Every request ends whatever the previous one left: unread packets, an unfetched reply, a
    // bulk write still short of packets.
    ForgetTransfersLocked();
    // Byte 1 holds the command code. Known write codes change memory at once, bulk codes only arm
    // a write, and every other code is treated as a read request.
    const auto code = report[1];
    switch (code) {
        case CMD_REPORT_RATE:
            memory_.reportRate = report[2];
            CompleteWriteLocked();
            return;
        case CMD_RESPONSE_TIME:
            memory_.responseTime = report[2];
            CompleteWriteLocked();
            return;
        case CMD_LIGHT_MODE:
            memory_.lightEffect = report[3];
            memory_.speedByte = report[4];
            // Other forms leave the stored brightness unchanged.
            if (report[2] == FullLightModeForm) {
                memory_.brightness = report[5];
            }
            memory_.colourSelect = report[6];
            memory_.direction = report[7];
            CompleteWriteLocked();
            return;
        case CMD_GAME_MODE:
            memory_.gameMode = report[2];
            CompleteWriteLocked();
            return;
        case CMD_COLOUR_SLOT:
            // An out-of-range slot is ignored: no write and no acknowledgement. The transfers
            // forgotten above stay forgotten.
            if (report[3] < ColourSlotCount) {
                memory_.colours[report[3]] = {report[4], report[5], report[6]};
                CompleteWriteLocked();
            }
            return;
        case CMD_FACTORY_RESET:
            // Without the magic byte, the request does nothing.
            if (report[2] == FactoryResetMagic) {
                memory_ = FactoryMemoryKeeping(memory_);
                CompleteWriteLocked();
            }
            return;
        case CMD_KEY_MAP:
            // These requests only set up the packet count. Memory changes, and the acknowledgement
            // follows, only after the last packet arrives.
            StartBulkWriteLocked(code, 0, KeyMapPacketCount);
            return;
        case CMD_KEY_ENABLE:
            StartBulkWriteLocked(code, 0, 1);
            return;
        case CMD_MACRO_BLOCK:
            if (report[3] < MacroBlockCount) {
                StartBulkWriteLocked(code, report[3], MacroBlockPacketCount);
            }
            return;
        case CMD_DIY_BLOCK:
            if (report[3] < DiyBlockCount) {
                StartBulkWriteLocked(code, report[3], DiyBlockPacketCount);
            }
            return;
        default:
            PrepareReplyLocked(report);
            return;
    }
}

// A reply echoes the code in byte 1 and carries a checksum in byte 8. An unknown code or an
// out-of-range index returns early, and GetFeature then reads zeros, because ForgetTransfersLocked
// has already cleared reply_.
void SimulatedKeyboard::PrepareReplyLocked(const FeatureReport& request) {
    const auto code = request[1];
    FeatureReport reply{};
    reply[1] = code;
    switch (code) {
        case CMD_IDENTITY:
            reply[2] = memory_.firmwareMajor;
            reply[3] = memory_.firmwareMinor;
            break;
        case ReadCode(CMD_REPORT_RATE):
            reply[2] = memory_.reportRate;
            break;
        case ReadCode(CMD_RESPONSE_TIME):
            reply[2] = memory_.responseTime;
            break;
        case ReadCode(CMD_LIGHT_MODE):
            reply[2] = FullLightModeForm;
            reply[3] = memory_.lightEffect;
            reply[4] = memory_.speedByte;
            reply[5] = memory_.brightness;
            reply[6] = memory_.colourSelect;
            reply[7] = memory_.direction;
            break;
        case ReadCode(CMD_GAME_MODE):
            reply[2] = memory_.gameMode;
            break;
        case ReadCode(CMD_COLOUR_SLOT): {
            const auto slot = request[3];
            if (slot >= ColourSlotCount) {
                return;
            }
            reply[3] = slot;
            std::copy(memory_.colours[slot].begin(), memory_.colours[slot].end(),
                      reply.begin() + 4);
            break;
        }
        case ReadCode(CMD_KEY_MAP):
            // Block reads queue their packets and also set a reply echoing the code.
            QueueBlockLocked(BytesOf(memory_.keyMap));
            break;
        case ReadCode(CMD_KEY_ENABLE): {
            std::array<std::uint8_t, PacketPayloadSize> payload{};
            std::copy(memory_.enableMask.begin(), memory_.enableMask.end(), payload.begin());
            // The Win Lock report bit (mask bit 8) mirrors the stored Left Win bit (mask bit 1).
            const auto leftWin = static_cast<std::uint8_t>(memory_.enableMask[0] >> 1 & 1);
            // Bit 0 of byte 1 is replaced and the other bits are kept. For example, enableMask[0]
            // = 0x02 and enableMask[1] = 0xFE give payload[1] = 0xFF.
            payload[1] = static_cast<std::uint8_t>((payload[1] & ~1) | leftWin);
            QueueBlockLocked(payload);
            break;
        }
        case ReadCode(CMD_MACRO_BLOCK): {
            const auto block = request[3];
            if (block >= MacroBlockCount) {
                return;
            }
            reply[3] = block;
            QueueBlockLocked(memory_.macroBlocks[block]);
            break;
        }
        case ReadCode(CMD_DIY_BLOCK): {
            const auto block = request[3];
            if (block >= DiyBlockCount) {
                return;
            }
            reply[3] = block;
            QueueBlockLocked(memory_.diyBlocks[block]);
            break;
        }
        default:
            return;  // a code the keyboard does not know: no reply
    }
    // The checksum is computed over the finished reply, with byte 8 still zero.
    reply[8] = ReportChecksum(reply);
    reply_ = reply;
}

void SimulatedKeyboard::StartBulkWriteLocked(std::uint8_t command, std::uint8_t block,
                                             std::size_t packets) {
    // The block index matters only to macro and DIY writes, which use it to choose the record.
    bulkCommand_ = command;
    bulkBlock_ = block;
    bulkExpected_ = packets;
    bulkData_.clear();
    bulkData_.reserve(packets * PacketPayloadSize);
}

void SimulatedKeyboard::FinishBulkWriteLocked() {
    const auto data = bulkData_.begin();
    switch (bulkCommand_) {
        case CMD_KEY_MAP:
            // Only the first record-sized run of the collected payloads is copied into memory.
            std::copy_n(data, KeyMapSize, BytesOf(memory_.keyMap).begin());
            break;
        case CMD_KEY_ENABLE:
            std::copy_n(data, KeyEnableMaskSize, memory_.enableMask.begin());
            break;
        case CMD_MACRO_BLOCK:
            std::copy_n(data, MacroBlockSize, memory_.macroBlocks[bulkBlock_].begin());
            break;
        case CMD_DIY_BLOCK:
            std::copy_n(data, DiyBlockSize, memory_.diyBlocks[bulkBlock_].begin());
            break;
        default:
            break;
    }
    bulkData_.clear();
    CompleteWriteLocked();
}

void SimulatedKeyboard::QueueBlockLocked(std::span<const std::uint8_t> block) {
    // Only whole packets are sent. A block three payloads long gives packets 0, 1 and 2, and any
    // remainder shorter than a payload would not be queued.
    for (std::size_t i = 0; i < block.size() / PacketPayloadSize; ++i) {
        outgoingPackets_.push_back(BuildPacket(block, i));
    }
}

void SimulatedKeyboard::CompleteWriteLocked() {
    ++completedWrites_;
    // With DropAcknowledgementsAfter(1), the first completion counts down to 0 and is still
    // acknowledged. The second completion finds 0, switches dropping on and queues nothing. The
    // counter then rests at -1.
    if (acknowledgementsBeforeDrop_ == 0) {
        dropAcknowledgements_ = true;
        acknowledgementsBeforeDrop_ = -1;
    } else if (acknowledgementsBeforeDrop_ > 0) {
        --acknowledgementsBeforeDrop_;
    }
    if (!dropAcknowledgements_) {
        QueueEventLocked(Acknowledgement, acknowledgementDelay_);
    }
    // Memory is saved on every completed write, whether or not it was acknowledged.
    PersistLocked();
}

void SimulatedKeyboard::QueueEventLocked(const EventReport& report,
                                         std::chrono::milliseconds delay) {
    // Events queued while the keyboard is gone are discarded, so none appear after a replug.
    if (GoneLocked()) {
        return;
    }
    const auto due = std::chrono::steady_clock::now() + delay;
    // Reports leave the keyboard in the order they fall due.
    const auto position =
        std::find_if(events_.begin(), events_.end(),
                     [due](const PendingEvent& event) { return event.due > due; });
    // Inserting before the first later event keeps reports with equal due times in the order they
    // were queued.
    events_.insert(position, PendingEvent{report, due});
    eventsChanged_.notify_all();
}

// Queued events are left alone, so acknowledgements already sent still arrive.
void SimulatedKeyboard::ForgetTransfersLocked() {
    reply_.reset();
    outgoingPackets_.clear();
    bulkExpected_ = 0;
    bulkData_.clear();
}

// An unplug discards pending events and wakes any waiter, whose ReadEvent then returns Failed.
void SimulatedKeyboard::UnplugLocked() {
    unplugged_ = true;
    events_.clear();
    eventsChanged_.notify_all();
}

void SimulatedKeyboard::PersistLocked() {
    if (file_) {
        // A failed save keeps the old file whole; the next completed write tries again.
        (void)WriteFileAtomically(*file_, EncodeSimulationFile(memory_));
    }
}

void SimulatedKeyboard::GarbleLocked(std::span<std::uint8_t> bytes) {
    for (auto& byte : bytes) {
        // xorshift32: the same garbage on every run.
        garbageState_ ^= garbageState_ << 13;
        garbageState_ ^= garbageState_ >> 17;
        garbageState_ ^= garbageState_ << 5;
        // Each byte takes the top 8 bits of the state.
        byte = static_cast<std::uint8_t>(garbageState_ >> 24);
    }
}

void SimulatedKeyboard::PressKey(int keyIndex) {
    std::lock_guard lock(mutex_);
    if (keyIndex < 0 || keyIndex >= KeyCount) {
        return;
    }
    // Indices outside the key layout or the key map are ignored.
    const auto entryIndex = KeyLayout[static_cast<std::size_t>(keyIndex)].KeyMapIndex();
    if (entryIndex < 0 || static_cast<std::size_t>(entryIndex) >= memory_.keyMap.size()) {
        return;
    }
    const auto& entry = memory_.keyMap[static_cast<std::size_t>(entryIndex)];
    // Only HostEvent entries produce an event, with code2 in its payload. Other entry types
    // produce nothing here.
    if (entry.entryType == static_cast<std::uint8_t>(EntryType::HostEvent)) {
        QueueEventLocked({EventReportId, KeyEventKind, entry.code2, 0},
                         std::chrono::milliseconds{0});
    }
}

void SimulatedKeyboard::FactoryReset() {
    std::lock_guard lock(mutex_);
    // Unlike CMD_FACTORY_RESET, this is not counted as a completed write and queues no
    // acknowledgement.
    memory_ = FactoryMemoryKeeping(memory_);
    PersistLocked();
}

void SimulatedKeyboard::SetFirmwareVersion(std::uint8_t major, std::uint8_t minor) {
    std::lock_guard lock(mutex_);
    memory_.firmwareMajor = major;
    memory_.firmwareMinor = minor;
    PersistLocked();
}

void SimulatedKeyboard::SetDropAcknowledgements(bool drop) {
    std::lock_guard lock(mutex_);
    // The countdown set by DropAcknowledgementsAfter is left as it is.
    dropAcknowledgements_ = drop;
}

void SimulatedKeyboard::DropAcknowledgementsAfter(int count) {
    std::lock_guard lock(mutex_);
    // Dropping is switched off until the countdown reaches zero. A negative count never turns it
    // on.
    dropAcknowledgements_ = false;
    acknowledgementsBeforeDrop_ = count;
}

void SimulatedKeyboard::SetAcknowledgementDelay(std::chrono::milliseconds delay) {
    std::lock_guard lock(mutex_);
    acknowledgementDelay_ = delay;
}

void SimulatedKeyboard::UnplugBeforeTransfer(int count) {
    std::lock_guard lock(mutex_);
    // A count of 0 fails the very next transfer. A negative count disables the hook.
    transfersBeforeUnplug_ = count;
}

void SimulatedKeyboard::FailTransfersAfter(int count) {
    std::lock_guard lock(mutex_);
    // A count of 0 or less unplugs at once.
    if (count > 0) {
        transfersLeft_ = count;
    } else {
        UnplugLocked();
    }
}

void SimulatedKeyboard::Unplug() {
    std::lock_guard lock(mutex_);
    UnplugLocked();
}

void SimulatedKeyboard::Replug() {
    std::lock_guard lock(mutex_);
    // Clears the unplug and the after-count, but leaves transfersBeforeUnplug_ and unusable_
    // untouched. Half-finished transfers are forgotten; events were already cleared at the unplug.
    unplugged_ = false;
    transfersLeft_.reset();
    ForgetTransfersLocked();
    eventsChanged_.notify_all();
}

void SimulatedKeyboard::SetAnswerGarbage(bool garbage) {
    std::lock_guard lock(mutex_);
    answerGarbage_ = garbage;
}

FirmwareMemory SimulatedKeyboard::Memory() const {
    std::lock_guard lock(mutex_);
    return memory_;
}

void SimulatedKeyboard::SetMemory(const FirmwareMemory& memory) {
    std::lock_guard lock(mutex_);
    // Saved to the file, but not counted as a completed write and not acknowledged.
    memory_ = memory;
    PersistLocked();
}

int SimulatedKeyboard::BadChecksumCount() const {
    std::lock_guard lock(mutex_);
    return badChecksums_;
}

int SimulatedKeyboard::CompletedWriteCount() const {
    std::lock_guard lock(mutex_);
    return completedWrites_;
}

}  // namespace zentrik::sim

#pragma once
// The keyboard as the protocol sees it: a configuration side with feature reports and 65-byte
// packets, and an event side with 4-byte input reports. Implemented by the hidapi device and by
// the simulated keyboard.

#include <chrono>

#include "link/Reports.h"

namespace zentrik {

enum class TransferStatus { Ok, Failed };

enum class EventStatus { Received, TimedOut, Failed };

// A ReadEvent timeout that never runs out: only a report, a failure or InterruptEventWait()
// ends the wait. Only for transports whose CanInterruptEventWait() is true.
inline constexpr std::chrono::milliseconds WaitForever = std::chrono::milliseconds::max();

class Transport {
  public:
    virtual ~Transport() = default;

    // Configuration side. Every call either completes whole or returns Failed (keyboard gone,
    // interface closed, no answer in time); a failed read leaves the buffer's content undefined.
    virtual TransferStatus SetFeature(const FeatureReport& report) = 0;
    virtual TransferStatus GetFeature(FeatureReport& report) = 0;
    virtual TransferStatus WritePacket(const Packet& packet) = 0;
    virtual TransferStatus ReadPacket(Packet& packet) = 0;

    // Event side: waits at most `timeout` for the next input report.
    virtual EventStatus ReadEvent(EventReport& report, std::chrono::milliseconds timeout) = 0;

    // Whether InterruptEventWait() works, so that an event wait may be unbounded.
    virtual bool CanInterruptEventWait() const { return false; }
    // Called from another thread: the ReadEvent waiting now returns TimedOut within a few
    // milliseconds, or, when none is waiting, the next one returns TimedOut at once.
    virtual void InterruptEventWait() {}
};

// The protocol's pauses. The real one sleeps; tests record what was asked for.
class Pacer {
  public:
    virtual ~Pacer() = default;
    // A pause of 0 ms is a yield.
    virtual void Pause(int milliseconds) = 0;
};

class SleepingPacer final : public Pacer {
  public:
    void Pause(int milliseconds) override;
};

}  // namespace zentrik

#pragma once
// The keyboard's "write taken" reports, counted: set by the event reader, awaited by the
// write-back. A group of writes waits for as many acknowledgements as it made writes, so a late
// acknowledgement of one write is never taken for the next group's.

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace zentrik {

class AcknowledgementSignal {
  public:
    // Forgets every acknowledgement received so far.
    void Clear();
    // One more acknowledgement arrived.
    void Set();
    // True as soon as `count` acknowledgements arrived since the last Clear (at once if they
    // already have); false after `timeout`.
    bool WaitFor(int count, std::chrono::milliseconds timeout);
    bool WaitFor(std::chrono::milliseconds timeout) { return WaitFor(1, timeout); }

    // Whether an event reader is there to see acknowledgements at all; without one, nothing
    // that only hopes for an acknowledgement waits for it.
    void SetListening(bool listening);
    bool Listening() const;

  private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int received_ = 0;
    bool listening_ = false;
};

}  // namespace zentrik

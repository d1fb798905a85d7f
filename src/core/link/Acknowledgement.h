#pragma once
// The keyboard's "write taken" signal: set by the event reader, awaited by the write-back.

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace zentrik {

class AcknowledgementSignal {
  public:
    void Clear();
    void Set();
    // True as soon as the signal is set (at once if it already is); false after `timeout`.
    bool WaitFor(std::chrono::milliseconds timeout);

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool set_ = false;
};

}  // namespace zentrik

#pragma once
// The thread that listens on the keyboard's event interface. Acknowledgements set the signal the
// write-back waits for; every other report's event code is posted to the window thread, never
// waited for, so the reader keeps taking acknowledgements while the window thread is busy.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

#include "base/Platform.h"
#include "link/Acknowledgement.h"
#include "link/Transport.h"

namespace zentrik {

class EventReader {
  public:
    using EventHandler = std::function<void(std::uint8_t code)>;

    // `onEvent` runs on the window thread, through `poster`.
    EventReader(Transport& transport, AcknowledgementSignal& acknowledgements, Poster& poster,
                EventHandler onEvent);
    ~EventReader();
    EventReader(const EventReader&) = delete;
    EventReader& operator=(const EventReader&) = delete;

    void Start();
    // Returns once the thread has left its loop: at once when the transport can interrupt its
    // event wait (the reader then blocks until a report arrives and never wakes up idly),
    // otherwise within one WaitSlice.
    void Stop();
    // False once the loop ended, by Stop() or because the event interface failed.
    bool Running() const { return running_; }

    // The longest wait of a reader whose transport cannot interrupt its event wait.
    static constexpr std::chrono::milliseconds WaitSlice{200};

  private:
    void Loop();

    Transport& transport_;
    AcknowledgementSignal& acknowledgements_;
    Poster& poster_;
    EventHandler onEvent_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> running_{false};
    std::thread thread_;
};

}  // namespace zentrik

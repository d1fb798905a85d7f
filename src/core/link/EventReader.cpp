#include "link/EventReader.h"

namespace zentrik {

EventReader::EventReader(Transport& transport, AcknowledgementSignal& acknowledgements,
                         Poster& poster, EventHandler onEvent)
    : transport_(transport),
      acknowledgements_(acknowledgements),
      poster_(poster),
      onEvent_(std::move(onEvent)) {}

EventReader::~EventReader() {
    Stop();
}

void EventReader::Start() {
    Stop();
    stop_ = false;
    running_ = true;
    acknowledgements_.SetListening(true);
    thread_ = std::thread([this] { Loop(); });
}

void EventReader::Stop() {
    stop_ = true;
    if (thread_.joinable()) {
        // A wait that has not begun yet ends at once too, so the flag above is always seen.
        transport_.InterruptEventWait();
        thread_.join();
    }
}

void EventReader::Loop() {
    const auto wait = transport_.CanInterruptEventWait() ? WaitForever : WaitSlice;
    while (!stop_) {
        EventReport report{};
        const auto status = transport_.ReadEvent(report, wait);
        if (status == EventStatus::Failed) {
            break;  // the event interface is gone; an arrival starts a new reader
        }
        if (status == EventStatus::TimedOut || report[0] != EventReportId) {
            continue;
        }
        if (report[1] == AcknowledgementKind) {
            acknowledgements_.Set();
            continue;
        }
        const std::uint8_t code = report[2];
        poster_.Post([handler = onEvent_, code] { handler(code); });
    }
    acknowledgements_.SetListening(false);
    running_ = false;
}

}  // namespace zentrik

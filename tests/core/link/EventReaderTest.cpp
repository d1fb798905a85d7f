#include "link/EventReader.h"

#include <gtest/gtest.h>

#include <deque>
#include <mutex>
#include <vector>

#include "app/TaskQueue.h"

namespace zentrik {
namespace {

using namespace std::chrono_literals;

// An event interface that hands out a fixed list of reports, then times out (or fails).
class ScriptedEvents final : public Transport {
  public:
    explicit ScriptedEvents(std::deque<EventReport> reports, bool failAtEnd = false)
        : reports_(std::move(reports)), failAtEnd_(failAtEnd) {}

    TransferStatus SetFeature(const FeatureReport&) override { return TransferStatus::Failed; }
    TransferStatus GetFeature(FeatureReport&) override { return TransferStatus::Failed; }
    TransferStatus WritePacket(const Packet&) override { return TransferStatus::Failed; }
    TransferStatus ReadPacket(Packet&) override { return TransferStatus::Failed; }
    EventStatus ReadEvent(EventReport& report, std::chrono::milliseconds timeout) override {
        {
            std::lock_guard lock(mutex_);
            if (!reports_.empty()) {
                report = reports_.front();
                reports_.pop_front();
                return EventStatus::Received;
            }
            if (failAtEnd_) {
                return EventStatus::Failed;
            }
        }
        std::this_thread::sleep_for(timeout);
        return EventStatus::TimedOut;
    }

  private:
    std::mutex mutex_;
    std::deque<EventReport> reports_;
    bool failAtEnd_;
};

TEST(EventReader, AcknowledgesAndForwardsEveryOtherWellFormedReport) {
    ScriptedEvents events({{4, 4, 0x33, 0}, {4, 1, 0, 0}, {5, 1, 0x07, 0}, {4, 1, 0x2A, 0}},
                          /*failAtEnd=*/true);
    AcknowledgementSignal acknowledgements;
    TaskQueue queue;
    std::vector<std::uint8_t> forwarded;
    EventReader reader(events, acknowledgements, queue,
                       [&](std::uint8_t code) { forwarded.push_back(code); });
    reader.Start();
    EXPECT_TRUE(acknowledgements.WaitFor(2s));
    for (int wait = 0; wait < 200 && reader.Running(); ++wait) {
        std::this_thread::sleep_for(10ms);
    }
    queue.RunPending();
    // The acknowledgement never reaches the window; code 0 does; a foreign report id does not.
    EXPECT_EQ(forwarded, (std::vector<std::uint8_t>{0x00, 0x2A}));
    EXPECT_FALSE(reader.Running());  // the interface failed, so the reader ended by itself
}

TEST(EventReader, StopsWithinOneWait) {
    ScriptedEvents events({});
    AcknowledgementSignal acknowledgements;
    TaskQueue queue;
    EventReader reader(events, acknowledgements, queue, [](std::uint8_t) {});
    reader.Start();
    std::this_thread::sleep_for(50ms);
    const auto started = std::chrono::steady_clock::now();
    reader.Stop();
    EXPECT_LE(std::chrono::steady_clock::now() - started, EventReader::WaitSlice + 100ms);
    EXPECT_FALSE(reader.Running());
}

}  // namespace
}  // namespace zentrik

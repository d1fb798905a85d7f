/*
 * Tests a reader that pulls event reports from a transport on its own thread, raises an
 * acknowledgement signal and hands other codes to a callback. The codes only reach the callback's
 * vector once the task queue runs, so each test calls Start, waits or calls Stop, and then drains
 * the queue before checking. Two fake transports drive it. One hands out a scripted list and then
 * times out or fails. The other blocks until it is interrupted and counts its waits, so the tests
 * can check how quickly Stop returns with each kind of wait.
 */
#include "link/EventReader.h"

#include <gtest/gtest.h>

#include <condition_variable>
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
    // Reports are handed out front first. failAtEnd decides whether an empty list answers Failed,
    // which ends the reader, or keeps timing out.
    explicit ScriptedEvents(std::deque<EventReport> reports, bool failAtEnd = false)
        : reports_(std::move(reports)), failAtEnd_(failAtEnd) {}

    // Only ReadEvent is used by the reader in these tests, so every other transfer just fails.
    TransferStatus SetFeature(const FeatureReport&) override { return TransferStatus::Failed; }
    TransferStatus GetFeature(FeatureReport&) override { return TransferStatus::Failed; }
    TransferStatus WritePacket(const Packet&) override { return TransferStatus::Failed; }
    TransferStatus ReadPacket(Packet&) override { return TransferStatus::Failed; }
    EventStatus ReadEvent(EventReport& report, std::chrono::milliseconds timeout) override {
        {
            // The lock only spans the deque access; the timeout sleep below runs unlocked.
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
        // Sleeping the whole timeout acts like an idle device that cannot be interrupted, so Stop
        // may have to wait for this call to end.
        std::this_thread::sleep_for(timeout);
        return EventStatus::TimedOut;
    }

  private:
    std::mutex mutex_;
    std::deque<EventReport> reports_;
    bool failAtEnd_;
};

TEST(EventReader, AcknowledgesAndForwardsEveryOtherWellFormedReport) {
    // The first report is taken as the acknowledgement and the third, whose first value is 5, is
    // dropped; the forwarded codes 0x00 and 0x2A are the third values of the second and fourth
    // reports.
    ScriptedEvents events({{4, 4, 0x33, 0}, {4, 1, 0, 0}, {5, 1, 0x07, 0}, {4, 1, 0x2A, 0}},
                          /*failAtEnd=*/true);
    AcknowledgementSignal acknowledgements;
    TaskQueue queue;
    std::vector<std::uint8_t> forwarded;
    EventReader reader(events, acknowledgements, queue,
                       [&](std::uint8_t code) { forwarded.push_back(code); });
    reader.Start();
    // Turns true once the reader has handled the acknowledgement report, well within 2 s.
    EXPECT_TRUE(acknowledgements.WaitFor(2s));
    // Polls for at most 200 × 10 ms = 2 s for the reader to end by itself after the scripted
    // Failed.
    for (int wait = 0; wait < 200 && reader.Running(); ++wait) {
        std::this_thread::sleep_for(10ms);
    }
    // The callback only runs here, on the test thread, so the vector is empty until this call.
    queue.RunPending();
    // The acknowledgement never reaches the window; code 0 does; a foreign report id does not.
    EXPECT_EQ(forwarded, (std::vector<std::uint8_t>{0x00, 0x2A}));
    EXPECT_FALSE(reader.Running());  // the interface failed, so the reader ended by itself
}

// An idle event interface that waits as long as it is asked to, unless interrupted.
class InterruptibleEvents final : public Transport {
  public:
    TransferStatus SetFeature(const FeatureReport&) override { return TransferStatus::Failed; }
    TransferStatus GetFeature(FeatureReport&) override { return TransferStatus::Failed; }
    TransferStatus WritePacket(const Packet&) override { return TransferStatus::Failed; }
    TransferStatus ReadPacket(Packet&) override { return TransferStatus::Failed; }
    // Each call counts one wait and blocks until interrupted or timed out. It always answers
    // TimedOut, so nothing is ever forwarded.
    EventStatus ReadEvent(EventReport&, std::chrono::milliseconds timeout) override {
        std::unique_lock lock(mutex_);
        ++waits_;
        const auto done = [this] { return interrupted_; };
        // With WaitForever there is no deadline, so only InterruptEventWait can end the wait.
        if (timeout == WaitForever) {
            changed_.wait(lock, done);
        } else {
            changed_.wait_for(lock, timeout, done);
        }
        // Clearing the flag means one interrupt ends exactly one wait.
        interrupted_ = false;
        return EventStatus::TimedOut;
    }
    // Tells the reader it may block without a time limit, because Stop can wake it.
    bool CanInterruptEventWait() const override { return true; }
    void InterruptEventWait() override {
        std::lock_guard lock(mutex_);
        interrupted_ = true;
        changed_.notify_all();
    }
    int Waits() {
        std::lock_guard lock(mutex_);
        return waits_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool interrupted_ = false;
    int waits_ = 0;
};

TEST(EventReader, BlocksWithoutWakingAndStopsAtOnceWhenTheWaitCanBeInterrupted) {
    // At 1.5 wait slices, a reader that waited in timed slices would already have started a second
    // wait. A count of at most one therefore shows a single blocking wait, and the 50 ms bound
    // shows Stop interrupted it.
    for (const auto idle : {0ms, 3 * EventReader::WaitSlice / 2}) {
        InterruptibleEvents events;
        AcknowledgementSignal acknowledgements;
        TaskQueue queue;
        EventReader reader(events, acknowledgements, queue, [](std::uint8_t) {});
        reader.Start();
        std::this_thread::sleep_for(idle);
        const auto started = std::chrono::steady_clock::now();
        reader.Stop();
        EXPECT_LT(std::chrono::steady_clock::now() - started, 50ms) << idle.count();
        EXPECT_FALSE(reader.Running());
        EXPECT_LE(events.Waits(), 1) << "woke up while idle for " << idle.count() << " ms";
    }
}

TEST(EventReader, StopsWithinOneWait) {
    // An empty list with failAtEnd false makes every read sleep its full timeout and time out.
    ScriptedEvents events({});
    AcknowledgementSignal acknowledgements;
    TaskQueue queue;
    EventReader reader(events, acknowledgements, queue, [](std::uint8_t) {});
    reader.Start();
    std::this_thread::sleep_for(50ms);
    const auto started = std::chrono::steady_clock::now();
    reader.Stop();
    // The reader may be in the middle of a sleep that cannot be interrupted, so Stop may take up
    // to one slice, plus 100 ms of slack.
    EXPECT_LE(std::chrono::steady_clock::now() - started, EventReader::WaitSlice + 100ms);
    EXPECT_FALSE(reader.Running());
}

}  // namespace
}  // namespace zentrik

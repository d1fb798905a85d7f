// Fuzzes what the program takes from the keyboard: the replies and packets of the read of all
// settings, and the event reports.
//
// Input: one byte choosing what is fuzzed, then
//   even: the read of all settings from a simulated keyboard whose answers the input may replace.
//     Before each reply or packet one byte: 0xFF fails the transfer, an odd byte replaces the
//     answer with the next input bytes (as many as it has, the rest zero), anything else (and
//     the end of the input) leaves the keyboard's own answer. Checked: a read that succeeds
//     gives a configuration whose show --json is taken back by apply as changing nothing.
//   odd: the event reports, four bytes each, until the input ends and the interface fails.
//     Checked: every acknowledgement is counted, every other event is handed on, in order.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "FuzzSupport.h"
#include "base/Platform.h"
#include "link/Acknowledgement.h"
#include "link/ConfigurationRead.h"
#include "link/EventReader.h"

namespace {

using namespace zentrik;
using fuzz::Require;

// The simulated keyboard with the input standing in for some of its answers.
class FuzzedKeyboard final : public Transport {
  public:
    explicit FuzzedKeyboard(fuzz::Input& input) : input_(input) {}
    TransferStatus SetFeature(const FeatureReport& report) override {
        return keyboard_.SetFeature(report);
    }
    TransferStatus GetFeature(FeatureReport& report) override {
        return Answer(keyboard_.GetFeature(report), report.data(), report.size());
    }
    TransferStatus WritePacket(const Packet& packet) override {
        return keyboard_.WritePacket(packet);
    }
    TransferStatus ReadPacket(Packet& packet) override {
        return Answer(keyboard_.ReadPacket(packet), packet.data(), packet.size());
    }
    EventStatus ReadEvent(EventReport&, std::chrono::milliseconds) override {
        return EventStatus::Failed;
    }

  private:
    TransferStatus Answer(TransferStatus status, std::uint8_t* bytes, std::size_t size) {
        const std::uint8_t control = input_.Byte();
        if (control == 0xFF) {
            return TransferStatus::Failed;
        }
        if ((control & 1) != 0) {
            std::fill_n(bytes, size, 0);
            input_.Take(bytes, size);
        }
        return status;
    }

    fuzz::Input& input_;
    sim::SimulatedKeyboard keyboard_;
};

// Event reports from the input, then a failed interface.
class FuzzedEvents final : public Transport {
  public:
    explicit FuzzedEvents(fuzz::Input& input) : input_(input) {}
    TransferStatus SetFeature(const FeatureReport&) override { return TransferStatus::Failed; }
    TransferStatus GetFeature(FeatureReport&) override { return TransferStatus::Failed; }
    TransferStatus WritePacket(const Packet&) override { return TransferStatus::Failed; }
    TransferStatus ReadPacket(Packet&) override { return TransferStatus::Failed; }
    EventStatus ReadEvent(EventReport& report, std::chrono::milliseconds) override {
        if (input_.Left() < report.size()) {
            return EventStatus::Failed;
        }
        input_.Take(report.data(), report.size());
        return EventStatus::Received;
    }

  private:
    fuzz::Input& input_;
};

class RunAtOnce final : public Poster {
  public:
    void Post(std::function<void()> task) override { task(); }
};

void ReadSettings(fuzz::Input& input, bool sampled) {
    FuzzedKeyboard keyboard(input);
    fuzz::NoPauses pauses;
    ReportProtocol protocol(keyboard, pauses);
    AppState* const state = &fuzz::FreshState(0);
    DeviceIdentity identity;
    if (ReadStartupConfiguration(protocol, state->image, identity) != TransferStatus::Ok) {
        return;
    }
    if (sampled) {
        TakeSnapshot(*state);
        fuzz::RequireShowTakenBack(*state);
    }
}

void ReadEvents(fuzz::Input& input, const std::uint8_t* reports, std::size_t size) {
    std::vector<std::uint8_t> expected;
    int acknowledgements = 0;
    for (std::size_t i = 0; i + EventReportSize <= size; i += EventReportSize) {
        if (reports[i] != EventReportId) {
            continue;
        }
        if (reports[i + 1] == AcknowledgementKind) {
            ++acknowledgements;
        } else {
            expected.push_back(reports[i + 2]);
        }
    }

    FuzzedEvents events(input);
    AcknowledgementSignal signal;
    RunAtOnce poster;
    std::vector<std::uint8_t> handed;  // written by the reader thread only until it ends
    EventReader reader(events, signal, poster, [&](std::uint8_t code) { handed.push_back(code); });
    reader.Start();
    while (reader.Running()) {
        std::this_thread::yield();
    }
    reader.Stop();
    Require(!signal.Listening(), "a failed event interface still counts as listening");
    Require(signal.WaitFor(acknowledgements, std::chrono::milliseconds(0)) &&
                !signal.WaitFor(acknowledgements + 1, std::chrono::milliseconds(0)),
            "acknowledgements miscounted");
    Require(handed == expected, "events not handed on in order");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    if ((input.Byte() & 1) == 0) {
        ReadSettings(input, fuzz::Sampled(data, size));
    } else {
        ReadEvents(input, data + 1, size == 0 ? 0 : size - 1);
    }
    return 0;
}

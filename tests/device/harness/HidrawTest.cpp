// The hidapi device layer against the hidapi test double (linked ahead of hidapi), which answers
// with hidraw's real behaviour and the faults the knobs ask for.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "app/TaskQueue.h"
#include "hid/Capture.h"
#include "hid/HidKeyboard.h"
#include "keyboard/ConfigImage.h"
#include "link/EventReader.h"
#include "link/ReportProtocol.h"
#include "support/TempFolder.h"

extern "C" {
// Exported by the hidapi test double with C linkage; the fixture resets it and rereads its knobs,
// and the tests count its event reads, its open handles and its still unread stale input.
void zentrik_hidapi_double_reset(void);
void zentrik_hidapi_double_reread_knobs(void);
int zentrik_hidapi_double_event_reads(void);
int zentrik_hidapi_double_open_handles(void);
int zentrik_hidapi_double_unread_stale(void);
}

namespace zentrik::hid {
namespace {

using namespace std::chrono_literals;

// The knob variables SetKnobs clears, so a knob set for one scenario does not carry into the next.
constexpr const char* KnobNames[] = {
    "ZENTRIK_HIDAPI_DOUBLE_FILE",        "ZENTRIK_HIDAPI_DOUBLE_SHORT_REPLY",
    "ZENTRIK_HIDAPI_DOUBLE_PAD_EVENTS",  "ZENTRIK_HIDAPI_DOUBLE_NOISE",
    "ZENTRIK_HIDAPI_DOUBLE_EINTR_EVERY", "ZENTRIK_HIDAPI_DOUBLE_EACCES",
    "ZENTRIK_HIDAPI_DOUBLE_UNPLUG_AT",   "ZENTRIK_HIDAPI_DOUBLE_SECOND_KEYBOARD",
    "ZENTRIK_HIDAPI_DOUBLE_STALE_INPUT", "ZENTRIK_HIDAPI_DOUBLE_CAPTURE",
};

using Knobs = std::vector<std::pair<std::string, std::string>>;

// Clears every listed knob, then sets the given ones with the ZENTRIK_HIDAPI_DOUBLE_ prefix added,
// so {"NOISE", "1"} becomes ZENTRIK_HIDAPI_DOUBLE_NOISE=1.
void SetKnobs(const Knobs& knobs) {
    for (const char* name : KnobNames) {
        ::unsetenv(name);
    }
    for (const auto& [name, value] : knobs) {
        ::setenv(("ZENTRIK_HIDAPI_DOUBLE_" + name).c_str(), value.c_str(), 1);
    }
}

class Hidraw : public ::testing::Test {
  protected:
    void Use(const Knobs& knobs) {
        // No handle may still be open when the double is reset, so every HidKeyboard of the
        // previous scenario must have been destroyed by now; the knobs are set before the reset.
        ASSERT_EQ(zentrik_hidapi_double_open_handles(), 0);
        SetKnobs(knobs);
        zentrik_hidapi_double_reset();
    }
    void TearDown() override { SetKnobs({}); }

    // "double:keyboardK": which simulated keyboard a path belongs to.
    static std::string KeyboardOf(const std::string& path) {
        // Cuts at the last ':', so "double:keyboard1:interface3" gives "double:keyboard1".
        return path.substr(0, path.rfind(':'));
    }
};

TEST_F(Hidraw, TheDeviceLayerReachesTheDouble) {
    Use({});
    // With no knobs the double offers three interfaces of one keyboard, all with a known
    // descriptor and the same device key, and only interface 1 declares input report 4.
    const auto interfaces = EnumerateKeyboardInterfaces();
    ASSERT_EQ(interfaces.size(), 3u);
    for (const auto& info : interfaces) {
        EXPECT_EQ(info.path.rfind("double:", 0), 0u) << info.path;
        EXPECT_FALSE(info.descriptorUnknown) << info.path;
        EXPECT_EQ(info.deviceKey, "serial:SIM0001");
        EXPECT_EQ(info.declaresInputReport4, info.interfaceNumber == 1) << info.path;
    }
}

// A start-up read (identity, key map, enable mask) and an acknowledged write, as the engine does
// them, in every way hidraw may answer.
TEST_F(Hidraw, StartupReadAndAcknowledgedWritesWhateverHidrawDelivers) {
    // Every scenario runs the same open, start-up read and acknowledged write sequence on a
    // freshly reset double.
    const std::vector<std::pair<const char*, Knobs>> scenarios = {
        {"plain", {}},
        {"feature replies one byte short", {{"SHORT_REPLY", "1"}}},
        {"event reports padded to 8 bytes", {{"PAD_EVENTS", "8"}}},
        {"foreign and cut-short reports among the events", {{"NOISE", "1"}}},
        {"every second event read interrupted", {{"EINTR_EVERY", "2"}}},
        {"stale packets queued on the configuration interface", {{"STALE_INPUT", "3"}}},
        {"two keyboards enumerated interleaved", {{"SECOND_KEYBOARD", "1"}}},
    };
    for (const auto& [name, knobs] : scenarios) {
        SCOPED_TRACE(name);
        Use(knobs);
        HidKeyboard keyboard;
        ASSERT_EQ(keyboard.OpenConfiguration(), OpenStatus::Opened);
        ASSERT_EQ(keyboard.OpenEvents(), OpenStatus::Opened);
        const auto paths = keyboard.OpenPaths();
        ASSERT_EQ(paths.size(), 2u);
        // Both handles must be on one simulated keyboard, which matters when a second keyboard's
        // interfaces are enumerated between the first one's.
        EXPECT_EQ(KeyboardOf(paths[0]), KeyboardOf(paths[1]));

        SleepingPacer pacer;
        ReportProtocol protocol(keyboard, pacer);
        AcknowledgementSignal acknowledgements;
        TaskQueue queue;
        // The reader owns the event side and raises the acknowledgements; the WaitFor below
        // depends on it running.
        EventReader reader(keyboard, acknowledgements, queue, [](std::uint8_t) {});
        reader.Start();

        DeviceIdentity identity;
        auto image = std::make_unique<ConfigImage>();
        ASSERT_EQ(protocol.ReadIdentity(identity), TransferStatus::Ok);
        EXPECT_EQ(identity.FirmwareMajor(), 1);
        EXPECT_EQ(identity.FirmwareMinor(), 12);
        ASSERT_EQ(protocol.ReadKeyMap(*image), TransferStatus::Ok);
        // Esc (key 105) holds usage 0x29 in the factory key map.
        EXPECT_EQ(image->keyMap[105].code2, 0x29);
        // Every stale packet queued on the configuration interface must have been read or
        // discarded by the start-up reads.
        EXPECT_EQ(zentrik_hidapi_double_unread_stale(), 0);

        // Two values, so the second round cannot pass by reading back what the first round wrote.
        for (const std::uint8_t brightness : {std::uint8_t{12}, std::uint8_t{30}}) {
            acknowledgements.Clear();
            ASSERT_EQ(protocol.ReadLightMode(*image), TransferStatus::Ok);
            image->lightBrightness = brightness;
            ASSERT_EQ(protocol.WriteLightMode(*image, LightModeForm::WithBrightness),
                      TransferStatus::Ok);
            EXPECT_TRUE(acknowledgements.WaitFor(1s)) << int{brightness};
            EXPECT_TRUE(reader.Running());
            // Zeroed so the comparison after the read proves the value came back from the
            // keyboard.
            image->lightBrightness = 0;
            ASSERT_EQ(protocol.ReadLightMode(*image), TransferStatus::Ok);
            EXPECT_EQ(image->lightBrightness, brightness);
        }
        // The reader thread ends here, before this scenario's keyboard and queue go out of scope.
        reader.Stop();
    }
}

TEST_F(Hidraw, OnlyWholeEventReportsAreReceived) {
    // Noise and padding to 7 bytes surround the acknowledgement of the report-rate write, which
    // must be the one report received, with its padded length kept in LastRawLengths.
    Use({{"NOISE", "1"}, {"PAD_EVENTS", "7"}});
    HidKeyboard keyboard;
    ASSERT_EQ(keyboard.OpenConfiguration(), OpenStatus::Opened);
    ASSERT_EQ(keyboard.OpenEvents(), OpenStatus::Opened);
    SleepingPacer pacer;
    ReportProtocol protocol(keyboard, pacer);
    auto image = std::make_unique<ConfigImage>();
    ASSERT_EQ(protocol.WriteReportRate(*image), TransferStatus::Ok);
    EventReport report{};
    ASSERT_EQ(keyboard.ReadEvent(report, 1s), EventStatus::Received);
    EXPECT_EQ(report, (EventReport{4, 4, 0, 0}));
    EXPECT_EQ(keyboard.LastRawLengths().event, 7);
    // The media-key report and the cut-short report 4 were skipped, not kept for later.
    EXPECT_EQ(keyboard.ReadEvent(report, 50ms), EventStatus::TimedOut);
}

TEST_F(Hidraw, AnIdleReaderBlocksAndStopsAtOnce) {
    Use({});
    HidKeyboard keyboard;
    ASSERT_EQ(keyboard.OpenEvents(), OpenStatus::Opened);
    AcknowledgementSignal acknowledgements;
    TaskQueue queue;
    EventReader reader(keyboard, acknowledgements, queue, [](std::uint8_t) {});
    reader.Start();
    // One and a half wait slices pass, yet the double has seen only one read, so the reader sits
    // in a blocking read rather than polling each slice; Stop must still end it within 50 ms.
    std::this_thread::sleep_for(3 * EventReader::WaitSlice / 2);
    EXPECT_EQ(zentrik_hidapi_double_event_reads(), 1);  // one read, still waiting

    const auto started = std::chrono::steady_clock::now();
    reader.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 50ms);
    EXPECT_FALSE(reader.Running());
    EXPECT_TRUE(keyboard.IsEventsOpen());  // stopping the reader is not closing the keyboard

    // Close() ends a wait that nobody interrupted.
    EventStatus status = EventStatus::Received;
    // status starts as Received, so the check at the end proves the waiting ReadEvent returned
    // Failed.
    std::thread waiter([&] {
        EventReport report{};
        status = keyboard.ReadEvent(report, WaitForever);
    });
    std::this_thread::sleep_for(50ms);
    const auto closing = std::chrono::steady_clock::now();
    keyboard.Close();
    waiter.join();
    EXPECT_LT(std::chrono::steady_clock::now() - closing, 50ms);
    EXPECT_EQ(status, EventStatus::Failed);
}

TEST_F(Hidraw, AConfigurationOnlyOpenReadsAndTheEventSideOpensLater) {
    // The events side is denied at first while a second keyboard is enumerated; the configuration
    // side alone must still carry a read.
    Use({{"EACCES", "events"}, {"SECOND_KEYBOARD", "1"}});
    HidKeyboard keyboard;
    ASSERT_EQ(keyboard.OpenConfiguration(), OpenStatus::Opened);
    EXPECT_EQ(keyboard.OpenEvents(), OpenStatus::PermissionDenied);
    SleepingPacer pacer;
    ReportProtocol protocol(keyboard, pacer);
    DeviceIdentity identity;
    EXPECT_EQ(protocol.ReadIdentity(identity), TransferStatus::Ok);

    SetKnobs({{"SECOND_KEYBOARD", "1"}});
    // Rereading the knobs lifts the denial without a reset, so the configuration handle opened
    // earlier stays in use.
    zentrik_hidapi_double_reread_knobs();
    ASSERT_EQ(keyboard.OpenEvents(), OpenStatus::Opened);
    EXPECT_EQ(keyboard.OpenEvents(), OpenStatus::AlreadyOpen);
    const auto paths = keyboard.OpenPaths();
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(KeyboardOf(paths[0]), KeyboardOf(paths[1]));  // the later open stays on its keyboard
    auto image = std::make_unique<ConfigImage>();
    // The write's acknowledgement arrives on the late-opened event side, which proves that side
    // works.
    ASSERT_EQ(protocol.WriteReportRate(*image), TransferStatus::Ok);
    EventReport report{};
    EXPECT_EQ(keyboard.ReadEvent(report, 1s), EventStatus::Received);
}

TEST_F(Hidraw, OpenFailuresSayWhy) {
    // Each EACCES value denies the configuration side, the events side or both, and each open
    // reports its own status.
    const std::vector<std::tuple<const char*, OpenStatus, OpenStatus>> cases = {
        {"config", OpenStatus::PermissionDenied, OpenStatus::Opened},
        {"events", OpenStatus::Opened, OpenStatus::PermissionDenied},
        {"both", OpenStatus::PermissionDenied, OpenStatus::PermissionDenied},
    };
    for (const auto& [denied, configuration, events] : cases) {
        SCOPED_TRACE(denied);
        Use({{"EACCES", denied}});
        HidKeyboard keyboard;
        EXPECT_EQ(keyboard.OpenConfiguration(), configuration);
        EXPECT_EQ(keyboard.OpenEvents(), events);
    }
}

TEST_F(Hidraw, AnUnpluggedKeyboardEndsTheReaderAndEveryTransfer) {
    // UNPLUG_AT 3 fails the third transfer, which is the first transfer of the second
    // ReadIdentity.
    Use({{"UNPLUG_AT", "3"}});
    HidKeyboard keyboard;
    ASSERT_EQ(keyboard.OpenConfiguration(), OpenStatus::Opened);
    ASSERT_EQ(keyboard.OpenEvents(), OpenStatus::Opened);
    AcknowledgementSignal acknowledgements;
    TaskQueue queue;
    EventReader reader(keyboard, acknowledgements, queue, [](std::uint8_t) {});
    reader.Start();
    SleepingPacer pacer;
    ReportProtocol protocol(keyboard, pacer);
    DeviceIdentity identity;
    EXPECT_EQ(protocol.ReadIdentity(identity), TransferStatus::Ok);  // transfers 1 and 2
    EXPECT_EQ(protocol.ReadIdentity(identity), TransferStatus::Failed);
    // Up to 100 waits of 10 ms give the reader one second to notice the loss and stop by itself.
    for (int wait = 0; wait < 100 && reader.Running(); ++wait) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_FALSE(reader.Running());
    keyboard.Close();
    // After the unplug the double enumerates no keyboard, so a new open reports NotFound.
    EXPECT_EQ(keyboard.OpenConfiguration(), OpenStatus::NotFound);
}

TEST_F(Hidraw, ACaptureIsReplayedAsItWasTaken) {
    testing::TempFolder folder;
    // A capture is taken with short replies and 6-byte events, saved, then replayed through the
    // CAPTURE knob; the replay must produce the same text.
    Use({{"SHORT_REPLY", "1"}, {"PAD_EVENTS", "6"}});
    std::ostringstream first;
    std::string problem;
    ASSERT_TRUE(WriteKeyboardCapture(first, problem)) << problem;
    // The recorded lengths follow the knobs: replies one byte short give 8-byte feature replies,
    // and padding gives 6-byte events.
    for (const char* line : {"feature-reply-length 8\n", "packet-length 64\n", "event-length 6\n",
                             "events-descriptor 05 01 09 06 a1 01 85 01"}) {
        EXPECT_NE(first.str().find(line), std::string::npos) << line << " in\n" << first.str();
    }
    // The temporary ofstream flushes and closes at the end of the statement, before the replay
    // reads the file.
    std::ofstream(folder / "capture.txt") << first.str();

    Use({{"CAPTURE", (folder / "capture.txt").string()}});
    std::ostringstream replayed;
    ASSERT_TRUE(WriteKeyboardCapture(replayed, problem)) << problem;
    EXPECT_EQ(replayed.str(), first.str());

    Use({{"EACCES", "events"}});
    std::ostringstream denied;
    EXPECT_FALSE(WriteKeyboardCapture(denied, problem));
    // Capture fails when the event interface cannot be opened, and the problem text says which
    // interface and why.
    EXPECT_EQ(problem, "the keyboard's event interface: permission denied");
}

}  // namespace
}  // namespace zentrik::hid

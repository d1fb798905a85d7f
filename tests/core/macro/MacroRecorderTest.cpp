/*
 * Drives MacroRecorder through a FakeCapture host with key events stamped in milliseconds, then
 * checks the display lines, the two parallel byte lists and the capture calls. Each event is
 * stored as a motion-and-pause byte followed by the key code, plus two pause bytes when the pause
 * needs the long form. The device list mirrors the key list with its own codes. A recording starts
 * with StartRecording, or with Load and then BeginInsert, and every key reports a KeyOutcome.
 */
#include "macro/MacroRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zentrik {
namespace {

constexpr std::uint8_t A = 0x41, B = 0x42, C = 0x43;

// Counts the recorder's hook calls; InstallHook returns installWorks so a test can make the hook
// fail.
class FakeCapture final : public MacroCaptureHost {
  public:
    bool InstallHook() override {
        ++installs;
        return installWorks;
    }
    void RemoveHook() override { ++removals; }
    void StoreWorkLists() override { ++stores; }

    bool installWorks = true;
    int installs = 0, removals = 0, stores = 0;
};

// Copies the first n bytes so a test compares only what it wrote; n must not exceed the list's
// size.
std::vector<std::uint8_t> Head(const MacroEventList& list, std::size_t n) {
    return {list.begin(), list.begin() + static_cast<std::ptrdiff_t>(n)};
}

class MacroRecorderTest : public ::testing::Test {
  protected:
    MacroRecorderTest() {
        record.vkEvents.fill(0x41);  // old events, gone once recording starts
        record.deviceEvents.fill(0x04);
    }

    // Keys at a time in milliseconds.
    KeyOutcome Press(std::uint8_t vk, std::int64_t ms) {
        // Key takes times a thousand times finer than the milliseconds given here.
        return recorder.Key(vk, KeyMotion::Press, ms * 1000, delays);
    }
    KeyOutcome Release(std::uint8_t vk, std::int64_t ms) {
        return recorder.Key(vk, KeyMotion::Release, ms * 1000, delays);
    }

    FakeCapture capture;
    MacroRecorder recorder{capture};
    MacroRecord record;
    bool delays = true;
};

TEST_F(MacroRecorderTest, RecordsPausesBetweenEventsOnlyWithTheDelayOption) {
    struct Case {
        bool delays;
        std::vector<std::u16string> lines;
        std::vector<std::uint8_t> vkBytes;
        std::vector<std::uint8_t> deviceBytes;
    };
    // The B press comes 70000 ms after the A release and is stored as 0x7F, its code, then 0xEA
    // 0x60 (60000). The B release is 0xFF, its code, then 0x00 0xC8. The C press fits in one byte,
    // 0x32. The 0x80 bit marks a release; without delays presses are 0x01 and releases 0x81.
    const Case cases[] = {
        // The first event has no pause, 1 ms shows none, 70 s is capped to 60000 in the long
        // form, 200 ms is long and 50 ms short.
        {true,
         {u"A  dn", u"A  up", u"60000 ms", u"B  dn", u"200 ms", u"B  up", u"50 ms", u"C  dn"},
         {0x01, A, 0x81, A, 0x7F, B, 0xEA, 0x60, 0xFF, B, 0x00, 0xC8, 0x32, C},
         {0x01, 0x04, 0x81, 0x04, 0x7F, 0x05, 0xEA, 0x60, 0xFF, 0x05, 0x00, 0xC8, 0x32, 0x06}},
        {false,
         {u"A  dn", u"A  up", u"B  dn", u"B  up", u"C  dn"},
         {0x01, A, 0x81, A, 0x01, B, 0x81, B, 0x01, C},
         {0x01, 0x04, 0x81, 0x04, 0x01, 0x05, 0x81, 0x05, 0x01, 0x06}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delays);
        // A fresh capture and Reset make the store and install counts start from zero in each
        // case.
        capture = FakeCapture{};
        delays = c.delays;
        recorder.Reset();
        recorder.StartRecording(record);
        EXPECT_EQ(Press(A, 5000), KeyOutcome::Appended);
        Release(A, 5001);
        Press(B, 75001);
        Release(B, 75201);
        Press(C, 75251);

        EXPECT_EQ(recorder.lines, c.lines);
        EXPECT_EQ(Head(recorder.lists.vkEvents, c.vkBytes.size()), c.vkBytes);
        // A byte just past the events must be zero, not the fixture's 0x41, so the old events were
        // cleared.
        EXPECT_EQ(recorder.lists.vkEvents[c.vkBytes.size() + 1], 0);
        EXPECT_EQ(Head(recorder.lists.deviceEvents, c.deviceBytes.size()), c.deviceBytes);
        EXPECT_EQ(recorder.lists.appendOffset, c.vkBytes.size());
        EXPECT_EQ(recorder.selectedLine, c.lines.size() - 1);
        EXPECT_EQ(capture.stores, 5);  // after every key
        EXPECT_EQ(capture.installs, 1);
    }
}

TEST_F(MacroRecorderTest, AutoRepeatIsDroppedWithoutTakingTheTime) {
    recorder.StartRecording(record);
    Press(A, 0);
    // Repeated presses of a held key are dropped and do not restart the pause clock, so the
    // release still shows 1500 ms.
    EXPECT_EQ(Press(A, 500), KeyOutcome::Dropped);
    EXPECT_EQ(Press(A, 1000), KeyOutcome::Dropped);
    Release(A, 1500);  // the pause runs from the first press
    EXPECT_EQ(Release(A, 1600), KeyOutcome::Dropped);
    Press(A, 1700);  // A again after its release is a new event
    EXPECT_EQ(recorder.lines,
              (std::vector<std::u16string>{u"A  dn", u"1500 ms", u"A  up", u"100 ms", u"A  dn"}));
    EXPECT_EQ(recorder.lists.Walk().events.size(), 3u);
    // Code 0 would end the list in the middle of the events.
    EXPECT_EQ(Press(0, 1800), KeyOutcome::Dropped);
    EXPECT_EQ(recorder.lists.Walk().events.size(), 3u);
}

// Without delays each pair takes 4 bytes, so 36 pairs fill 144. The 37th press is not appended: it
// ends the recording, removes the hook once and leaves the bytes as they were.
TEST_F(MacroRecorderTest, ThePressAfter36PairsEndsTheRecording) {
    delays = false;
    recorder.StartRecording(record);
    for (int pair = 0; pair < 36; ++pair) {
        const auto vk = static_cast<std::uint8_t>(A + pair % 26);
        ASSERT_EQ(Press(vk, 10 * pair), KeyOutcome::Appended);
        ASSERT_EQ(Release(vk, 10 * pair + 5), KeyOutcome::Appended);
    }
    EXPECT_EQ(recorder.lists.appendOffset, 144u);
    const auto before = recorder.lists.vkEvents;

    EXPECT_EQ(Press(C, 1000), KeyOutcome::RecordingLimit);
    EXPECT_FALSE(recorder.hookInstalled);
    EXPECT_FALSE(recorder.recordButtonOn);
    EXPECT_EQ(capture.removals, 1);
    EXPECT_EQ(recorder.lists.vkEvents, before);
    EXPECT_EQ(Release(C, 1010), KeyOutcome::NotCapturing);
}

// Releases are taken after the press limit, but never past the end of the list and never cut.
TEST_F(MacroRecorderTest, ReleasesAtTheEndLoseTheirPauseBeforeTheyWouldRunPastTheList) {
    std::vector<std::uint8_t> keys;
    for (int vk = A; vk <= 0x5A; ++vk) {
        keys.push_back(static_cast<std::uint8_t>(vk));
    }
    for (int vk = 0x30; vk <= 0x39; ++vk) {
        keys.push_back(static_cast<std::uint8_t>(vk));
    }
    keys.push_back(0x70);  // 37 keys held, each press after 200 ms: 2 + 36 * 4 = 146 bytes
    recorder.StartRecording(record);
    std::int64_t ms = 0;
    for (const auto vk : keys) {
        ASSERT_EQ(Press(vk, ms += 200), KeyOutcome::Appended);
    }
    ASSERT_EQ(recorder.lists.appendOffset, 146u);
    ASSERT_EQ(Release(keys[0], ms += 50), KeyOutcome::Appended);  // 148
    for (std::size_t i = 1; i <= 10; ++i) {
        ASSERT_EQ(Release(keys[i], ms += 200), KeyOutcome::Appended);  // 188
    }
    EXPECT_EQ(Release(keys[11], ms += 200), KeyOutcome::Appended);  // without its pause: 190
    // With 190 bytes written, this release is refused whole and ends the recording.
    EXPECT_EQ(Release(keys[12], ms += 200), KeyOutcome::RecordingLimit);
    EXPECT_FALSE(recorder.hookInstalled);

    const auto walk = recorder.lists.Walk();
    EXPECT_EQ(walk.end, 190u);
    ASSERT_EQ(walk.events.size(), 49u);
    EXPECT_EQ(walk.events.back().motion, KeyMotion::Release);
    // Delay code 1 is the same no-pause code the 1 ms case writes.
    EXPECT_EQ(walk.events.back().delayCode, 1);
    EXPECT_EQ(walk.events.back().code, keys[11]);
    // Lines rebuilt from the bytes match those written while recording, so the dropped pause left
    // no pause line either.
    EXPECT_EQ(recorder.lines, MacroLines(recorder.lists.vkEvents));
}

// A failed install still empties the record and turns the button on, but no key is captured or
// stored, and stopping removes nothing.
TEST_F(MacroRecorderTest, StartEmptiesTheMacroAtOnceAndAFailedHookRecordsNothing) {
    capture.installWorks = false;
    recorder.StartRecording(record);
    EXPECT_EQ(record.vkEvents, MacroEventList{});
    EXPECT_EQ(record.deviceEvents, MacroEventList{});
    EXPECT_TRUE(recorder.recordButtonOn);
    EXPECT_FALSE(recorder.hookInstalled);
    EXPECT_EQ(Press(A, 0), KeyOutcome::NotCapturing);
    EXPECT_EQ(capture.stores, 0);

    recorder.StopRecording();
    EXPECT_FALSE(recorder.recordButtonOn);
    EXPECT_EQ(capture.removals, 0);  // there was nothing to remove
}

// 93 presses fill 186 bytes. The inserted press takes 2 more only while its release still fits, so
// a repeat press is dropped. Once the list is full, the next inserted press returns NoRoom and
// ends the insert.
TEST_F(MacroRecorderTest, AnInsertedPressKeepsRoomForItsRelease) {
    MacroRecord full;
    for (std::size_t i = 0; i < 186; i += 2) {  // 93 presses of A: 186 bytes
        full.vkEvents[i] = full.deviceEvents[i] = 0x01;
        full.vkEvents[i + 1] = A;
        full.deviceEvents[i + 1] = 0x04;
    }
    recorder.Load(full);
    recorder.BeginInsert(0);
    EXPECT_EQ(Press(B, 0), KeyOutcome::Inserted);     // 188: room for one release
    EXPECT_EQ(Press(B, 30), KeyOutcome::Dropped);     // an auto-repeat finds none
    EXPECT_EQ(Release(B, 60), KeyOutcome::Inserted);  // 190
    EXPECT_EQ(recorder.lists.Walk().end, 190u);
    EXPECT_EQ(recorder.lines.front(), u"B  dn");
    EXPECT_EQ(recorder.lines[1], u"B  up");

    recorder.BeginInsert(0);  // full: the insert ends at its first press
    EXPECT_EQ(Press(C, 100), KeyOutcome::NoRoom);
    EXPECT_FALSE(recorder.hookInstalled);
    EXPECT_FALSE(recorder.insertPending);
    EXPECT_EQ(recorder.lists.Walk().end, 190u);
}

}  // namespace
}  // namespace zentrik

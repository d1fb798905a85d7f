/*
 * Tests how a key motion and its delay are encoded into macro event bytes and how macro work lists
 * are read and edited: turned into display lines, walked event by event, and changed by deleting,
 * inserting or re-timing a line, then stored into a record. Each work list holds two parallel byte
 * lists, virtual-key and device, which must stay the same length and be edited in step. The
 * helpers build lists where only the key byte differs between the two. ExpectLists then checks the
 * used bytes of both, that every byte after them is zero, and that appendOffset marks their end.
 */
#include "macro/MacroEvents.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace zentrik {
namespace {

struct Step {
    KeyMotion motion;
    std::uint16_t delay;
    std::uint8_t vk;
};

// Work lists holding the events in order; the device code is the virtual-key code + 0x40, so
// a mix-up between the lists shows.
MacroWorkLists ListsOf(std::initializer_list<Step> steps) {
    // The device encoding differs only in its key byte, so it has the same length as the
    // virtual-key one and both lists share each offset.
    MacroWorkLists lists;
    std::size_t offset = 0;
    for (const auto& step : steps) {
        const auto vk = EncodeMacroEvent(step.motion, step.delay, step.vk);
        const auto device =
            EncodeMacroEvent(step.motion, step.delay, static_cast<std::uint8_t>(step.vk + 0x40));
        for (std::size_t i = 0; i < vk.length; ++i) {
            lists.vkEvents[offset + i] = vk.bytes[i];
            lists.deviceEvents[offset + i] = device.bytes[i];
        }
        offset += vk.length;
    }
    lists.appendOffset = offset;
    return lists;
}

// n presses of A with delay 1: 2n bytes.
MacroWorkLists ShortPresses(std::size_t n) {
    // Each event is two bytes: a delay byte of 1 with no release bit, then the key (0x41 in the
    // virtual-key list, 0x04 in the device list); the tests treat 95 of them (190 bytes) as a full
    // list.
    MacroWorkLists lists;
    for (std::size_t i = 0; i < n; ++i) {
        lists.vkEvents[2 * i] = lists.deviceEvents[2 * i] = 0x01;
        lists.vkEvents[2 * i + 1] = 0x41;
        lists.deviceEvents[2 * i + 1] = 0x04;
    }
    lists.appendOffset = 2 * n;
    return lists;
}

// Precondition: n is no larger than the list, or the range runs past its end.
std::vector<std::uint8_t> Head(const MacroEventList& list, std::size_t n) {
    return {list.begin(), list.begin() + static_cast<std::ptrdiff_t>(n)};
}

// True when every byte from offset to the end is zero, and also when offset is at or past the end.
bool ZeroFrom(const MacroEventList& list, std::size_t offset) {
    for (std::size_t i = offset; i < list.size(); ++i) {
        if (list[i] != 0) {
            return false;
        }
    }
    return true;
}

void ExpectLists(const MacroWorkLists& lists, std::vector<std::uint8_t> vk,
                 std::vector<std::uint8_t> device) {
    EXPECT_EQ(Head(lists.vkEvents, vk.size()), vk);
    EXPECT_EQ(Head(lists.deviceEvents, device.size()), device);
    EXPECT_TRUE(ZeroFrom(lists.vkEvents, vk.size()));
    EXPECT_TRUE(ZeroFrom(lists.deviceEvents, device.size()));
    // Both lists are taken to end at the same offset, so only the virtual-key length is compared.
    EXPECT_EQ(lists.appendOffset, vk.size());
}

TEST(MacroEventsTest, EncodesDelaysShortBelow127AndLongHighByteFirst) {
    struct Case {
        KeyMotion motion;
        std::uint16_t delay;
        std::vector<std::uint8_t> bytes;
    };
    // Short form is the delay, with 0x80 added for a release, then the key: release 50 gives
    // 0x80+0x32 = 0xB2. From 127 up it is 0x7F (press) or 0xFF (release), the key, then the delay
    // high byte first: 200 gives 0x00 0xC8.
    const Case cases[] = {
        {KeyMotion::Press, 200, {0x7F, 0x41, 0x00, 0xC8}},
        {KeyMotion::Press, 100, {0x64, 0x41}},
        {KeyMotion::Release, 50, {0xB2, 0x41}},
        {KeyMotion::Release, 1, {0x81, 0x41}},
        {KeyMotion::Press, 126, {0x7E, 0x41}},
        {KeyMotion::Press, 127, {0x7F, 0x41, 0x00, 0x7F}},
        {KeyMotion::Release, 60000, {0xFF, 0x41, 0xEA, 0x60}},
        {KeyMotion::Press, 65535, {0x7F, 0x41, 0xEA, 0x60}},  // capped at 60000
    };
    for (const auto& c : cases) {
        const auto encoded = EncodeMacroEvent(c.motion, c.delay, 0x41);
        EXPECT_EQ(std::vector<std::uint8_t>(
                      encoded.bytes.begin(),
                      encoded.bytes.begin() + static_cast<std::ptrdiff_t>(encoded.length)),
                  c.bytes)
            << "delay " << c.delay;
    }
}

TEST(MacroEventsTest, LinesNameEventsAndCountDelayLines) {
    const auto lists = ListsOf({{KeyMotion::Press, 1, 0x41},
                                {KeyMotion::Release, 50, 0x41},
                                {KeyMotion::Press, 200, 0xF0},
                                {KeyMotion::Release, 0, 0xF0},  // same millisecond
                                {KeyMotion::Press, 1, 0x30}});
    const std::vector<std::u16string> expected = {u"A  dn",   u"50 ms",   u"A  up", u"200 ms",
                                                  u"MsLB dn", u"MsLB up", u"0 dn"};
    EXPECT_EQ(MacroLines(lists.vkEvents), expected);

    const auto walk = lists.Walk();
    EXPECT_EQ(walk.lineCount, expected.size());
    EXPECT_EQ(walk.end, 12u);
    ASSERT_EQ(walk.events.size(), 5u);
    EXPECT_EQ(walk.events[2].offset, 4u);
    EXPECT_EQ(walk.events[2].delay, 200);
    EXPECT_EQ(walk.events[2].firstLine, 3u);
    EXPECT_EQ(walk.events[3].firstLine, 5u);
    EXPECT_EQ(walk.events[3].lineCount, 1u);
}

TEST(MacroEventsTest, WalkStopsAtTheEndOfTheList) {
    auto full = ShortPresses(95);
    EXPECT_EQ(full.Walk().end, 190u);
    EXPECT_EQ(full.Walk().events.size(), 95u);

    // A long event that would need bytes 188..191 is cut off: the events end before it, and
    // loading drops its bytes.
    MacroRecord record;
    auto cut = ShortPresses(94);
    // A release long-form header at 188 would need bytes up to 191, which the list cannot hold, so
    // the walk ends at 188 and loading zeroes everything from there.
    cut.vkEvents[188] = cut.deviceEvents[188] = 0xFF;
    cut.vkEvents[189] = cut.deviceEvents[189] = 0x41;
    EXPECT_EQ(cut.Walk().end, 188u);
    EXPECT_EQ(MacroLines(cut.vkEvents).size(), 94u);
    record.vkEvents = cut.vkEvents;
    record.deviceEvents = cut.deviceEvents;
    MacroWorkLists loaded;
    loaded.LoadWorkLists(record);
    EXPECT_EQ(loaded.appendOffset, 188u);
    EXPECT_TRUE(ZeroFrom(loaded.vkEvents, 188));
    EXPECT_TRUE(ZeroFrom(loaded.deviceEvents, 188));
}

TEST(MacroEventsTest, DeletingTheFirstKeyLineMakesTheNextEventFirstWithoutDelay) {
    for (int delay : {50, 200}) {
        // Once the first event is gone, B's release becomes first and its delay drops to 1, so a
        // 200 delay shrinks from four bytes to 0x81 0x42.
        auto lists = ListsOf({{KeyMotion::Press, 1, 0x41},
                              {KeyMotion::Release, static_cast<std::uint16_t>(delay), 0x42},
                              {KeyMotion::Press, 1, 0x43}});
        EXPECT_EQ(lists.DeleteAtLine(0), MacroEdit::Applied);
        ExpectLists(lists, {0x81, 0x42, 0x01, 0x43}, {0x81, 0x82, 0x01, 0x83});
        EXPECT_EQ(MacroLines(lists.vkEvents), (std::vector<std::u16string>{u"B  up", u"C  dn"}));
    }
}

TEST(MacroEventsTest, DeletingADelayLineKeepsTheEvent) {
    auto lists = ListsOf({{KeyMotion::Press, 1, 0x41},
                          {KeyMotion::Release, 300, 0x42},
                          {KeyMotion::Press, 20, 0x43}});
    // Clearing a delay sets it to 1: B's event shrinks from four bytes to two, leaving lines "A
    // dn", "B  up", "20 ms", "C  dn".
    EXPECT_EQ(lists.DeleteAtLine(1), MacroEdit::Applied);  // "300 ms"
    ExpectLists(lists, {0x01, 0x41, 0x81, 0x42, 0x14, 0x43}, {0x01, 0x81, 0x81, 0x82, 0x14, 0x83});
    EXPECT_EQ(lists.DeleteAtLine(2), MacroEdit::Applied);  // now "20 ms"
    ExpectLists(lists, {0x01, 0x41, 0x81, 0x42, 0x01, 0x43}, {0x01, 0x81, 0x81, 0x82, 0x01, 0x83});
    EXPECT_EQ(lists.DeleteAtLine(3), MacroEdit::NoSuchLine);
    EXPECT_EQ(lists.appendOffset, 6u);
}

TEST(MacroEventsTest, SetDelaySwitchesBetweenShortAndLongForm) {
    auto lists = ListsOf(
        {{KeyMotion::Press, 1, 0x41}, {KeyMotion::Release, 1, 0x42}, {KeyMotion::Press, 1, 0x43}});
    EXPECT_EQ(lists.SetDelayAtLine(1, 200), MacroEdit::Applied);
    ExpectLists(lists, {0x01, 0x41, 0xFF, 0x42, 0x00, 0xC8, 0x01, 0x43},
                {0x01, 0x81, 0xFF, 0x82, 0x00, 0xC8, 0x01, 0x83});
    EXPECT_EQ(lists.SetDelayAtLine(1, 100), MacroEdit::Applied);  // its delay line
    ExpectLists(lists, {0x01, 0x41, 0xE4, 0x42, 0x01, 0x43}, {0x01, 0x81, 0xE4, 0x82, 0x01, 0x83});
    EXPECT_EQ(lists.SetDelayAtLine(2, 100), MacroEdit::NoSuchLine);  // a key line after a delay
    EXPECT_EQ(lists.SetDelayAtLine(3, 65000), MacroEdit::Applied);
    ExpectLists(lists, {0x01, 0x41, 0xE4, 0x42, 0x7F, 0x43, 0xEA, 0x60},
                {0x01, 0x81, 0xE4, 0x82, 0x7F, 0x83, 0xEA, 0x60});
}

TEST(MacroEventsTest, TheFirstEventKeepsDelayOne) {
    auto lists = ListsOf({{KeyMotion::Release, 1, 0x41}, {KeyMotion::Press, 1, 0x42}});
    const auto before = lists.vkEvents;
    for (int delay : {0, 50, 200}) {
        EXPECT_EQ(lists.SetDelayAtLine(0, static_cast<std::uint16_t>(delay)), MacroEdit::Applied);
        EXPECT_EQ(lists.vkEvents, before);
    }

    // A damaged record whose first event has a long delay is put right by the next edit.
    auto damaged = ListsOf({{KeyMotion::Release, 500, 0x41}, {KeyMotion::Press, 1, 0x42}});
    EXPECT_EQ(damaged.InsertEventAtLine(3, MacroPressFlag, 0x43, 0x83), MacroEdit::Applied);
    ExpectLists(damaged, {0x81, 0x41, 0x01, 0x42, 0x01, 0x43},
                {0x81, 0x81, 0x01, 0x82, 0x01, 0x83});
}

TEST(MacroEventsTest, InsertsAtAndAfterLines) {
    auto lists = ListsOf({{KeyMotion::Press, 1, 0x41}, {KeyMotion::Release, 50, 0x41}});
    // Lines: "A  dn", "50 ms", "A  up".
    EXPECT_EQ(lists.InsertEventAtLine(2, MacroPressFlag, 0x42, 0x05), MacroEdit::NoSuchLine);
    EXPECT_EQ(lists.InsertEventAtLine(1, MacroPressFlag, 0x42, 0x05), MacroEdit::Applied);
    ExpectLists(lists, {0x01, 0x41, 0x01, 0x42, 0xB2, 0x41}, {0x01, 0x81, 0x01, 0x05, 0xB2, 0x81});

    EXPECT_EQ(lists.InsertEventAtLine(4, MacroReleaseFlag, 0x42, 0x05), MacroEdit::Applied);
    EXPECT_EQ(lists.InsertEventAfterLine(2, MacroPressFlag, MouseLeftCode), MacroEdit::Applied);
    EXPECT_EQ(lists.InsertEventAtLine(0, MacroReleaseFlag, 0x43, 0x06), MacroEdit::Applied);
    // Line 2 is the delay line of "A  up": the mouse press goes after that event.
    const std::vector<std::u16string> expected = {u"C  up", u"A  dn",   u"B  dn", u"50 ms",
                                                  u"A  up", u"MsLB dn", u"B  up"};
    EXPECT_EQ(MacroLines(lists.vkEvents), expected);
    EXPECT_EQ(lists.appendOffset, 12u);
    // A virtual-key code of 0 is refused as NoCode.
    EXPECT_EQ(lists.InsertEventAtLine(0, MacroPressFlag, 0, 0x06), MacroEdit::NoCode);
}

TEST(MacroEventsTest, ChangesThatDoNotFitAreRefusedWithoutChangingAByte) {
    auto full = ShortPresses(95);
    const auto before = full;
    // Every insertion needs two more bytes than a full list has, and growing a delay to the long
    // form needs two as well; each refusal leaves both lists unchanged.
    EXPECT_EQ(full.InsertEventAtLine(0, MacroPressFlag, 0x42, 0x05), MacroEdit::NoRoom);
    EXPECT_EQ(full.InsertEventAtLine(95, MacroPressFlag, 0x42, 0x05), MacroEdit::NoRoom);
    EXPECT_EQ(full.InsertEventAfterLine(10, MacroPressFlag, 0xF0), MacroEdit::NoRoom);
    EXPECT_EQ(full.SetDelayAtLine(94, 500), MacroEdit::NoRoom);
    EXPECT_EQ(full.vkEvents, before.vkEvents);
    EXPECT_EQ(full.deviceEvents, before.deviceEvents);
    EXPECT_EQ(full.SetDelayAtLine(94, 50), MacroEdit::Applied);  // the short form fits

    // Two bytes left: exactly one more event, or one long delay.
    auto nearlyFull = ShortPresses(94);
    // The last event grows to four bytes at 186..189: 0x7F opens a long press, and 0xF4 is the low
    // byte of 500 (0x01F4).
    EXPECT_EQ(nearlyFull.SetDelayAtLine(93, 500), MacroEdit::Applied);
    EXPECT_EQ(nearlyFull.Walk().end, 190u);
    EXPECT_EQ(nearlyFull.vkEvents[186], 0x7F);
    EXPECT_EQ(nearlyFull.vkEvents[189], 0xF4);
    EXPECT_EQ(nearlyFull.InsertEventAtLine(0, MacroPressFlag, 0x42, 0x05), MacroEdit::NoRoom);
}

TEST(MacroEventsTest, StoreWritesNameLoopCountOptionAndLists) {
    struct Case {
        bool loopTicked;
        std::u16string loopText;
        std::uint16_t loopCount;
    };
    // Loop text is read as its leading digits and capped at 65535; empty text or a non-digit start
    // gives 0, and an unticked loop gives 1 whatever the text.
    const Case cases[] = {
        {true, u"300", 300}, {true, u"7", 7},  {true, u"1234", 1234}, {true, u"70000", 65535},
        {true, u"", 0},      {true, u"x5", 0}, {true, u"12a4", 12},   {false, u"300", 1},
    };
    const auto lists = ListsOf({{KeyMotion::Press, 1, 0x41}, {KeyMotion::Release, 200, 0x41}});
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        MacroRecord record;
        // A marker in reserved shows that storing leaves that byte alone.
        record.reserved = 0x5A;
        ASSERT_TRUE(lists.StoreWorkLists(record, u"Fire", c.loopTicked, c.loopText, true));
        EXPECT_EQ(MacroName(record), u"Fire");
        EXPECT_EQ(LoopCount(record), c.loopCount) << "case " << i;
        EXPECT_EQ(record.recordDelays, 1);
        EXPECT_EQ(record.vkEvents, lists.vkEvents);
        EXPECT_EQ(record.deviceEvents, lists.deviceEvents);
        EXPECT_EQ(record.reserved, 0x5A);
    }

    MacroRecord named;
    ASSERT_TRUE(lists.StoreWorkLists(named, u"Fire", false, u"", false));
    const MacroRecord before = named;
    // An empty name and a 255-character name are both refused, and the record keeps every byte it
    // had.
    EXPECT_FALSE(lists.StoreWorkLists(named, u"", false, u"", true));
    EXPECT_FALSE(lists.StoreWorkLists(named, std::u16string(255, u'x'), false, u"", true));
    EXPECT_EQ(named, before);
}

}  // namespace
}  // namespace zentrik

#pragma once
// The events of a macro and the lines the macro manager shows for them.
//
// An event is 2 or 4 bytes. Byte 0: bit 7 set for a release, bits 0..6 the delay code d.
// Byte 1: the code (virtual-key code in vkEvents, keyboard code in deviceEvents; mouse buttons
// 0xF0..0xF2 in both). When d is 127, bytes 2 and 3 hold the delay, high byte first. The pause
// before an event is d milliseconds for d < 127, else the 16-bit value; a delay v is written
// short when v < 127 and long when v >= 127, and never above 60000. The list ends at the first
// event whose vkEvents code is 0; everything from there on is 0 in both lists.
//
// Delay codes 0 and 1 both mean "no pause shown": such an event has no delay line and counts as
// one line. A 0 ms pause (two events in the same millisecond) is stored as code 0, so the
// keyboard plays what was recorded, but the macro manager treats it like delay 1. Every event
// with a delay code of 2..127 has a delay line ("%d ms") before its key line and counts as two
// lines.
//
// Events never run past 190 bytes and are never split: an insertion, or a delay that needs the
// long form, that does not fit is refused and leaves the lists unchanged.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/MacroStore.h"

namespace zentrik {

inline constexpr std::uint8_t MacroReleaseBit = 0x80;
inline constexpr std::uint8_t MacroDelayCodeMask = 0x7F;
inline constexpr std::uint8_t MacroLongDelayCode = 127;
inline constexpr std::uint16_t MacroMaxDelay = 60000;
inline constexpr std::uint8_t MacroPressFlag = 0x01;    // press, delay 1
inline constexpr std::uint8_t MacroReleaseFlag = 0x81;  // release, delay 1
inline constexpr std::uint8_t MouseLeftCode = 0xF0;
inline constexpr std::uint8_t MouseRightCode = 0xF1;
inline constexpr std::uint8_t MouseMiddleCode = 0xF2;

enum class KeyMotion { Press, Release };

struct EncodedMacroEvent {
    std::array<std::uint8_t, 4> bytes{};
    std::size_t length = 0;  // 2 or 4
};

// One event as it is stored; a delay above 60000 is stored as 60000.
EncodedMacroEvent EncodeMacroEvent(KeyMotion motion, std::uint16_t delay, std::uint8_t code);

struct MacroEvent {
    std::size_t offset = 0;  // of byte 0
    std::size_t length = 0;  // 2 or 4
    KeyMotion motion = KeyMotion::Press;
    std::uint8_t delayCode = 0;
    std::uint16_t delay = 0;  // milliseconds
    std::uint8_t code = 0;    // byte 1 of the list walked
    std::size_t firstLine = 0;
    std::size_t lineCount = 0;  // 2 with a delay line, else 1

    bool HasDelayLine() const { return lineCount == 2; }
};

struct MacroEventWalk {
    std::vector<MacroEvent> events;
    std::size_t end = 0;        // offset where the events end; 190 when they fill the list
    std::size_t lineCount = 0;  // lines of all events
};

// Walks a list from offset 0. Never reads past byte 189: a 4-byte event cut off by the end of
// the list, or a lone last byte, ends the events.
MacroEventWalk WalkMacroEvents(const MacroEventList& events);

// The lines the macro manager shows for a vkEvents list, in order: "%d ms" for an event's delay
// line, then "<name> dn" or "<name> up" with the exact key name (trailing space included).
std::vector<std::u16string> MacroLines(const MacroEventList& vkEvents);

enum class MacroEdit {
    Applied,
    NoSuchLine,  // no event at that line; lists unchanged
    NoRoom,      // the result would not fit in 190 bytes; lists unchanged
    NoCode,      // code 0 cannot be an event; lists unchanged
};

// The macro manager's working copy of one macro's events. Offsets come from walking vkEvents;
// the same offset is used in both lists. Every edit that succeeds leaves the first event with
// delay 1 in the short form (its release bit kept) and `appendOffset` at the end of the events.
struct MacroWorkLists {
    MacroEventList deviceEvents{};
    MacroEventList vkEvents{};
    std::size_t appendOffset = 0;  // where the recorder appends

    // Copies the record's events and sets appendOffset to their end. Bytes after the end are
    // cleared in the copy, so a damaged record's cut-off event at the end is dropped.
    void LoadWorkLists(const MacroRecord& record);

    // Writes the record in this order: name; loop count = loopText read by ParseLoopText when the
    // loop option is ticked, else 1;
    // recordDelays; both event lists. A name that SetMacroName refuses, or an empty one, leaves
    // the record unchanged and returns false.
    bool StoreWorkLists(MacroRecord& record, std::u16string_view name, bool loopOptionTicked,
                        std::u16string_view loopText, bool delayOptionTicked) const;

    // Inserts a delay-1 event before the event whose first line is `line`, or at the end when
    // `line` is the number of lines. Only the release bit of `flag` (0x01 or 0x81) is used.
    MacroEdit InsertEventAtLine(std::size_t line, std::uint8_t flag, std::uint8_t vkCode,
                                std::uint8_t deviceCode);

    // Inserts a delay-1 event with `code` in both lists just after the event `line` belongs to.
    MacroEdit InsertEventAfterLine(std::size_t line, std::uint8_t flag, std::uint8_t code);

    // Gives the event whose first line is `line` the delay v (at most 60000), keeping its
    // release bit; the first event keeps delay 1 whatever v is.
    MacroEdit SetDelayAtLine(std::size_t line, std::uint16_t v);

    // On an event's delay line: the event gets delay 1. On its key line: the event is removed.
    MacroEdit DeleteAtLine(std::size_t line);

    MacroEventWalk Walk() const { return WalkMacroEvents(vkEvents); }

  private:
    MacroEdit Insert(std::size_t offset, std::uint8_t flag, std::uint8_t vkCode,
                     std::uint8_t deviceCode);
    void OpenGap(std::size_t offset);
    void CloseGap(std::size_t offset);
    void Settle();
};

// Reads a loop count box's text: its leading decimal digits (none reads as 0), at most 65535.
// The user types at most 3 digits, but a loaded count above 999 is shown in full and must read
// back unchanged.
std::uint16_t ParseLoopText(std::u16string_view text);

}  // namespace zentrik

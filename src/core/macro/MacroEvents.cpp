/*
 * Encodes, walks and edits the 2- or 4-byte event lists of a macro, and turns them into the lines
 * the macro manager shows. WalkMacroEvents underlies every edit: each public edit walks vkEvents
 * to map a shown line to a byte offset, then changes that same offset in both lists. OpenGap and
 * CloseGap do this by shifting whole lists by two bytes. Settle runs after each successful edit to
 * force the first event to short delay 1 and to move appendOffset to the new end.
 */
#include "macro/MacroEvents.h"

#include <algorithm>

#include "keyboard/VkNameTable.h"

namespace zentrik {

namespace {

// Events grow and shrink in steps of two bytes: a short event is one step, and a long delay adds
// one more.
constexpr std::size_t GapBytes = 2;

std::uint8_t FlagByte(std::uint8_t releaseBit, std::uint8_t delayCode) {
    return static_cast<std::uint8_t>(releaseBit | delayCode);
}

// Matches only an event's first line, so the key line that follows a delay line is not found here.
const MacroEvent* EventStartingAt(const MacroEventWalk& walk, std::size_t line) {
    for (const auto& event : walk.events) {
        if (event.firstLine == line) {
            return &event;
        }
    }
    return nullptr;
}

// Finds the event that owns `line`, whether it is the event's delay line or its key line.
const MacroEvent* EventHolding(const MacroEventWalk& walk, std::size_t line) {
    for (const auto& event : walk.events) {
        if (line >= event.firstLine && line < event.firstLine + event.lineCount) {
            return &event;
        }
    }
    return nullptr;
}

}  // namespace

EncodedMacroEvent EncodeMacroEvent(KeyMotion motion, std::uint16_t delay, std::uint8_t code) {
    const std::uint8_t release = motion == KeyMotion::Release ? MacroReleaseBit : 0;
    delay = std::min(delay, MacroMaxDelay);
    EncodedMacroEvent encoded;
    // Example: 300 ms does not fit the short form, so it becomes flag code 127 followed by the
    // bytes 0x01 and 0x2C.
    if (delay < MacroLongDelayCode) {
        encoded.bytes = {FlagByte(release, static_cast<std::uint8_t>(delay)), code, 0, 0};
        encoded.length = 2;
    } else {
        encoded.bytes = {FlagByte(release, MacroLongDelayCode), code,
                         static_cast<std::uint8_t>(delay >> 8),
                         static_cast<std::uint8_t>(delay & 0xFF)};
        encoded.length = 4;
    }
    return encoded;
}

MacroEventWalk WalkMacroEvents(const MacroEventList& events) {
    MacroEventWalk walk;
    std::size_t offset = 0;
    // Stops at the first zero code, or when fewer than two bytes remain.
    while (offset + 2 <= MacroEventBytes && events[offset + 1] != 0) {
        const std::uint8_t delayCode = events[offset] & MacroDelayCodeMask;
        const bool isLong = delayCode == MacroLongDelayCode;
        const std::size_t length = isLong ? 4 : 2;
        // A long event cut off at the list's end ends the walk before it, so `end` leaves it out.
        if (offset + length > MacroEventBytes) {
            break;
        }
        MacroEvent event;
        event.offset = offset;
        event.length = length;
        event.motion =
            (events[offset] & MacroReleaseBit) != 0 ? KeyMotion::Release : KeyMotion::Press;
        event.delayCode = delayCode;
        event.delay =
            isLong ? static_cast<std::uint16_t>((events[offset + 2] << 8) | events[offset + 3])
                   : delayCode;
        event.code = events[offset + 1];
        // Lines are numbered across all events, so an event with a delay line shifts every later
        // event's lines by two.
        event.firstLine = walk.lineCount;
        event.lineCount = delayCode >= 2 ? 2 : 1;
        walk.lineCount += event.lineCount;
        walk.events.push_back(event);
        offset += length;
    }
    walk.end = offset;
    return walk;
}

std::vector<std::u16string> MacroLines(const MacroEventList& vkEvents) {
    const auto& names = VkNames();
    std::vector<std::u16string> lines;
    for (const auto& event : WalkMacroEvents(vkEvents).events) {
        if (event.HasDelayLine()) {
            const std::string digits = std::to_string(event.delay);
            std::u16string line(digits.begin(), digits.end());
            line += u" ms";
            lines.push_back(std::move(line));
        }
        std::u16string line(names[event.code].name);
        line += event.motion == KeyMotion::Release ? u" up" : u" dn";
        lines.push_back(std::move(line));
    }
    return lines;
}

// Clamping inside the loop keeps the 32-bit value from overflowing on long runs of digits; "70000"
// reaches 65535 and stays there.
std::uint16_t ParseLoopText(std::u16string_view text) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = std::min<std::uint32_t>(value * 10 + static_cast<std::uint32_t>(text[i] - u'0'),
                                        0xFFFF);
    }
    return static_cast<std::uint16_t>(value);
}

void MacroWorkLists::LoadWorkLists(const MacroRecord& record) {
    deviceEvents = record.deviceEvents;
    vkEvents = record.vkEvents;
    // The end comes from walking vkEvents alone, and both lists are cut at it, so deviceEvents
    // keeps nothing the walk did not accept.
    const std::size_t end = Walk().end;
    std::fill(deviceEvents.begin() + static_cast<std::ptrdiff_t>(end), deviceEvents.end(), 0);
    std::fill(vkEvents.begin() + static_cast<std::ptrdiff_t>(end), vkEvents.end(), 0);
    appendOffset = end;
}

bool MacroWorkLists::StoreWorkLists(MacroRecord& record, std::u16string_view name,
                                    bool loopOptionTicked, std::u16string_view loopText,
                                    bool delayOptionTicked) const {
    if (CheckMacroName(name) != MacroNameCheck::Accepted) {
        return false;
    }
    SetMacroName(record, name);
    // An unticked loop option stores 1, whatever the box shows.
    SetLoopCount(record, loopOptionTicked ? ParseLoopText(loopText) : std::uint16_t{1});
    record.recordDelays = delayOptionTicked ? 1 : 0;
    record.deviceEvents = deviceEvents;
    record.vkEvents = vkEvents;
    return true;
}

MacroEdit MacroWorkLists::InsertEventAtLine(std::size_t line, std::uint8_t flag,
                                            std::uint8_t vkCode, std::uint8_t deviceCode) {
    const auto walk = Walk();
    // One past the last line means appending at the walk's end; any other line must be an event's
    // first line.
    if (line == walk.lineCount) {
        return Insert(walk.end, flag, vkCode, deviceCode);
    }
    const MacroEvent* event = EventStartingAt(walk, line);
    if (event == nullptr) {
        return MacroEdit::NoSuchLine;
    }
    return Insert(event->offset, flag, vkCode, deviceCode);
}

MacroEdit MacroWorkLists::InsertEventAfterLine(std::size_t line, std::uint8_t flag,
                                               std::uint8_t code) {
    const auto walk = Walk();
    const MacroEvent* event = EventHolding(walk, line);
    if (event == nullptr) {
        return MacroEdit::NoSuchLine;
    }
    // Inserts after the event's last byte, so picking either the delay line or the key line of an
    // event inserts after the whole event.
    return Insert(event->offset + event->length, flag, code, code);
}

MacroEdit MacroWorkLists::SetDelayAtLine(std::size_t line, std::uint16_t v) {
    const auto walk = Walk();
    const MacroEvent* event = EventStartingAt(walk, line);
    if (event == nullptr) {
        return MacroEdit::NoSuchLine;
    }
    const std::size_t offset = event->offset;
    // Settle forces the first event to delay 1 anyway, so there is nothing to write.
    if (offset == 0) {
        Settle();  // the first event keeps delay 1
        return MacroEdit::Applied;
    }
    v = std::min(v, MacroMaxDelay);
    const std::uint8_t release = vkEvents[offset] & MacroReleaseBit;
    const bool wasLong = event->length == 4;
    // Going from long to short closes the two delay bytes at offset+2; going from short to long
    // opens them there, and is refused when the list has no two spare bytes.
    if (v < MacroLongDelayCode) {
        if (wasLong) {
            CloseGap(offset + 2);
        }
        vkEvents[offset] = deviceEvents[offset] = FlagByte(release, static_cast<std::uint8_t>(v));
    } else {
        if (!wasLong) {
            if (walk.end + GapBytes > MacroEventBytes) {
                return MacroEdit::NoRoom;
            }
            OpenGap(offset + 2);
        }
        // Both lists get the same flag and delay bytes; only byte 1, the code, differs between
        // them.
        for (auto* list : {&vkEvents, &deviceEvents}) {
            (*list)[offset] = FlagByte(release, MacroLongDelayCode);
            (*list)[offset + 2] = static_cast<std::uint8_t>(v >> 8);
            (*list)[offset + 3] = static_cast<std::uint8_t>(v & 0xFF);
        }
    }
    Settle();
    return MacroEdit::Applied;
}

MacroEdit MacroWorkLists::DeleteAtLine(std::size_t line) {
    const auto walk = Walk();
    const MacroEvent* event = EventHolding(walk, line);
    if (event == nullptr) {
        return MacroEdit::NoSuchLine;
    }
    const std::size_t offset = event->offset;
    // Deleting a delay line keeps the event and drops its delay to 1; deleting a key line removes
    // all of its bytes.
    if (event->HasDelayLine() && line == event->firstLine) {
        if (event->length == 4) {
            CloseGap(offset + 2);
        }
        vkEvents[offset] = deviceEvents[offset] = FlagByte(vkEvents[offset] & MacroReleaseBit, 1);
    } else {
        // A 4-byte event takes two CloseGap calls at the same offset, a 2-byte event one.
        for (std::size_t removed = 0; removed < event->length; removed += GapBytes) {
            CloseGap(offset);
        }
    }
    Settle();
    return MacroEdit::Applied;
}

MacroEdit MacroWorkLists::Insert(std::size_t offset, std::uint8_t flag, std::uint8_t vkCode,
                                 std::uint8_t deviceCode) {
    // The walk ends at the first zero code, so an event with code 0 would cut off everything after
    // it.
    if (vkCode == 0) {
        return MacroEdit::NoCode;
    }
    // Room is checked against the walked end because OpenGap drops the last two bytes of each
    // list.
    if (Walk().end + GapBytes > MacroEventBytes) {
        return MacroEdit::NoRoom;
    }
    OpenGap(offset);
    vkEvents[offset] = deviceEvents[offset] = FlagByte(flag & MacroReleaseBit, 1);
    vkEvents[offset + 1] = vkCode;
    deviceEvents[offset + 1] = deviceCode;
    Settle();
    return MacroEdit::Applied;
}

// Moves the bytes from `offset` two places towards the end; the last two bytes drop off. Callers
// make sure those lie after the end of the events, where every byte is 0.
void MacroWorkLists::OpenGap(std::size_t offset) {
    for (auto* list : {&vkEvents, &deviceEvents}) {
        const auto from = list->begin() + static_cast<std::ptrdiff_t>(offset);
        std::copy_backward(from, list->end() - GapBytes, list->end());
        // Zeroes the opened bytes so they read as empty until the caller fills them.
        std::fill(from, from + GapBytes, 0);
    }
}

// Moves the bytes after `offset` + 2 two places towards the start; the last two become 0.
void MacroWorkLists::CloseGap(std::size_t offset) {
    for (auto* list : {&vkEvents, &deviceEvents}) {
        const auto to = list->begin() + static_cast<std::ptrdiff_t>(offset);
        std::copy(to + GapBytes, list->end(), to);
        std::fill(list->end() - GapBytes, list->end(), 0);
    }
}

void MacroWorkLists::Settle() {
    // Acts only when there is a first event. Such an event may carry a delay, for example when
    // deleting the first event leaves a delayed one in front.
    if (vkEvents[1] != 0) {
        const bool wasLong = (vkEvents[0] & MacroDelayCodeMask) == MacroLongDelayCode;
        vkEvents[0] = deviceEvents[0] = FlagByte(vkEvents[0] & MacroReleaseBit, 1);
        // A long first event loses its two delay bytes, so every later offset moves back by two.
        if (wasLong) {
            CloseGap(2);
        }
    }
    appendOffset = Walk().end;
}

}  // namespace zentrik

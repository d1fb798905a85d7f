/*
 * Turns macro text into the two encoded event lists a macro keeps, one with the keyboard's usage
 * codes and one with virtual-key codes, and renders stored macros and shifted key bindings as text
 * lines. ParseMacroEvents walks the comma-separated items once. It holds a pending pause until the
 * next key event takes it, and writes both encodings at the same offset so the two lists stay in
 * step. DescribeMacros and ShiftedBindings only format what the macro store and the binding
 * helpers report.
 */
#include "MacroCommand.h"

#include <algorithm>
#include <cctype>

#include "MapCommand.h"
#include "Settings.h"
#include "base/Text.h"
#include "keyboard/VkNameTable.h"
#include "macro/MacroBindings.h"
#include "macro/MacroEvents.h"

namespace zentrik::cli {

namespace {

// Whitespace is whatever isspace accepts; the reverse search finds the last non-space character
// and base() turns it into the end of the kept text, so an all-space string becomes empty.
std::string Trim(std::string text) {
    const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    text.erase(text.begin(), std::find_if(text.begin(), text.end(), notSpace));
    text.erase(std::find_if(text.rbegin(), text.rend(), notSpace).base(), text.end());
    return text;
}

// The text must be strictly longer than the suffix, so an item that is only "ms" or " dn" is never
// taken as a pause or as an event with an empty key name.
bool EndsWith(const std::string& text, std::string_view suffix) {
    return text.size() > suffix.size() && text.ends_with(suffix);
}

// Allowing at most five digits keeps stoi from overflowing (99999 at most), leaving the 60000
// limit to the caller; signs, inner spaces and empty text give nothing.
std::optional<int> Decimal(const std::string& text) {
    if (text.empty() || text.size() > 5 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    return std::stoi(text);
}

// A pause not given yet (pauses are 0..60000 ms).
constexpr int NoPause = -1;

std::string MacroNameText(const MacroRecord& record) {
    return Utf8FromUtf16(MacroName(record));
}

}  // namespace

// Empty items, as in "A dn,,B dn" or a trailing comma, are skipped. A refusal returns a fresh
// ParsedEvents, so lists already partly filled never reach the caller.
ParsedEvents ParseMacroEvents(const std::string& text) {
    ParsedEvents parsed;
    std::size_t offset = 0;
    int pause = NoPause;
    std::size_t start = 0;
    const auto refuse = [&](const std::string& message) {
        ParsedEvents refused;
        refused.error = message;
        return refused;
    };
    // The `<=` lets the last item after the final comma, or the whole text when there is no comma,
    // be read; moving start past the end then stops the loop.
    while (start <= text.size()) {
        const auto comma = text.find(',', start);
        const auto item = Trim(
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        start = comma == std::string::npos ? text.size() + 1 : comma + 1;
        if (item.empty()) {
            continue;
        }
        // "50 ms" and "50ms" both give 50 after trimming. A second pause before the next event
        // replaces the first one.
        if (EndsWith(item, "ms")) {
            const auto value = Decimal(Trim(item.substr(0, item.size() - 2)));
            if (!value || *value > 60000) {
                return refuse(item + ": a pause is 0..60000 ms");
            }
            pause = *value;
            continue;
        }
        KeyMotion motion;
        if (EndsWith(item, " dn")) {
            motion = KeyMotion::Press;
        } else if (EndsWith(item, " up")) {
            motion = KeyMotion::Release;
        } else {
            return refuse(item + ": an event is a key name with dn or up, or a pause in ms");
        }
        const auto name = Trim(item.substr(0, item.size() - 3));
        const auto vk = FindVirtualKeyByName(name);
        if (!vk) {
            return refuse(item + ": no such key");
        }
        // The first event never waits; otherwise no pause given means the shortest one. Pauses
        // of 0 and 1 ms are that shortest one too: the macro manager and show print none for
        // them, so they must read back the same as none given.
        int delay = 1;
        // Worked example: "A dn, 50 ms, A up" gives delay 1 for A dn (offset 0) and 50 for A up.
        // With "A dn, 0 ms, A up" both events get 1 and hasDelays stays false.
        if (offset != 0 && pause > 1) {
            delay = pause;
        }
        parsed.hasDelays = parsed.hasDelays || (offset != 0 && delay > 1);
        pause = NoPause;
        const auto device =
            EncodeMacroEvent(motion, static_cast<std::uint16_t>(delay), VkNames()[*vk].hidUsage);
        const auto screen = EncodeMacroEvent(motion, static_cast<std::uint16_t>(delay), *vk);
        // The size check runs before any copy, so a refused event leaves the lists as they were;
        // the offset advances by the screen encoding's length.
        if (offset + screen.length > MacroEventBytes) {
            return refuse("the events do not fit into a macro (190 bytes)");
        }
        std::copy_n(device.bytes.begin(), device.length, parsed.deviceEvents.begin() + offset);
        std::copy_n(screen.bytes.begin(), screen.length, parsed.vkEvents.begin() + offset);
        offset += screen.length;
    }
    // A pause with no event after it, as in "A dn, 20 ms", is refused rather than dropped.
    if (pause != NoPause) {
        return refuse("a pause must come before an event");
    }
    // Reached by text made only of commas and spaces.
    if (offset == 0) {
        return refuse("a macro needs at least one event");
    }
    return parsed;
}

// Only the first NamedMacroCount entries are listed, and the event count comes from walking the
// virtual-key list. E is singular for one event, as in "(loops 1, 1 event)".
std::vector<std::string> DescribeMacros(const MacroTable& store) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < NamedMacroCount(store); ++i) {
        const auto& record = store[i];
        const auto events = WalkMacroEvents(record.vkEvents).events.size();
        lines.push_back(std::to_string(i) + "  " + MacroNameText(record) + "  (loops " +
                        std::to_string(LoopCount(record)) + ", " + std::to_string(events) +
                        (events == 1 ? " event)" : " events)"));
    }
    return lines;
}

// Each key reported by KeysRenumberedByRemoval gives one line. A key whose number no longer falls
// within the list is described as "no macro of the list".
std::vector<std::string> ShiftedBindings(const ConfigImage& image, const MacroTable& before,
                                         std::size_t removed) {
    std::vector<std::string> warnings;
    for (const auto& key : KeysRenumberedByRemoval(image, before, removed)) {
        const std::string now =
            key.nowPlays ? "\"" + Utf8FromUtf16(*key.nowPlays) + "\"" : "no macro of the list";
        warnings.push_back("key " + Utf8FromUtf16(key.label) + " is bound to macro " +
                           std::to_string(key.macroNumber) + ", which is now " + now);
    }
    return warnings;
}

}  // namespace zentrik::cli

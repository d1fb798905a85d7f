/*
 * Converts between the keyboard's state and one JSON document. ConfigurationJson describes an
 * AppState: its settings, light colours, DIY colours per key, key assignments and macros.
 * ParseConfigDocument checks a written document's syntax, field names and value shapes without
 * consulting the keyboard, and returns it as compact text. PlanConfig parses that text again,
 * compares it with the description of the current state and turns only the differing parts into a
 * ConfigPlan of setting lines, macro changes and key map requests, validating them with the same
 * parsers the commands use. Macros are planned before keys, so a key can name a macro that the
 * same document adds.
 */
#include "ConfigJson.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <span>

#include "Settings.h"
#include "Show.h"
#include "base/Bytes.h"
#include "base/Text.h"
#include "config/KeyRecord.h"
#include "keyboard/KeyLayout.h"
#include "keyboard/VkNameTable.h"
#include "keymap/FunctionCatalogue.h"
#include "macro/MacroEvents.h"

namespace zentrik::cli {

namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// The document is four levels deep at most; anything far deeper is refused before it is used.
constexpr int NestingLimit = 16;
// Bounds a macro's loops, which PlanMacros accepts as 1..999.
constexpr unsigned LoopLimit = 999;  // as `macro add --loops`

// ---- Names ----

std::string TrimmedName(std::u16string_view name) {
    // Trailing spaces are dropped; for an all-space name find_last_not_of gives npos, npos + 1
    // wraps to 0, and the text becomes empty.
    std::string text = Utf8FromUtf16(name);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// KeyName of every layout key, worked out once.
const std::array<std::string, KeyCount>& KeyNames() {
    // Built on the first call; a function-local static is initialised once, even across threads.
    static const auto names = [] {
        std::array<std::string, KeyCount> table;
        for (int i = 0; i < KeyCount; ++i) {
            table[static_cast<std::size_t>(i)] = KeyName(i);
        }
        return table;
    }();
    return names;
}

// keyIndex must lie in 0..KeyCount-1; it is not checked.
const std::string& NameOfKey(int keyIndex) {
    return KeyNames()[static_cast<std::size_t>(keyIndex)];
}

// The keys `map` can reassign: those on the picture except Win and Fn.
bool Reassignable(int keyIndex) {
    // Same precondition on keyIndex as NameOfKey.
    return KeyLayout[static_cast<std::size_t>(keyIndex)].onPicture && keyIndex != WinKeyIndex &&
           keyIndex != FnKeyIndex;
}

// A name `map` and `macro add` read back as `vk`, free of the characters their lists are split
// on. Some codes have none (the keypad's names come first); they get their own name all the
// same.
std::string VkWord(std::uint8_t vk, std::string_view separators) {
    // The VK table's name is tried first, then the names of layout keys with this code. The first
    // non-empty candidate with no separator character that FindVirtualKeyByName maps back to vk
    // wins; otherwise the table's name is returned as it is. With empty separators, find_first_of
    // finds nothing, so only the round trip counts.
    std::vector<std::string> candidates{TrimmedName(VkNames()[vk].name)};
    for (int i = 0; i < KeyCount; ++i) {
        if (KeyLayout[static_cast<std::size_t>(i)].vk == vk) {
            candidates.push_back(NameOfKey(i));
        }
    }
    for (const std::string& candidate : candidates) {
        if (!candidate.empty() && candidate.find_first_of(separators) == std::string::npos &&
            FindVirtualKeyByName(candidate) == vk) {
            return candidate;
        }
    }
    return candidates.front();
}

std::string ColourText(std::span<const std::uint8_t> rgb) {
    // "#" followed by PlainHex of the given bytes; ValueText uses it too, so colours written as
    // arrays come out in the same form show prints.
    return "#" + PlainHex(rgb);
}

// ---- The document as show prints it ----

// The key's assignment as the key assignment window shows it; "default" for none.
OrderedJson AssignmentOf(const KeyRecord& record) {
    const auto& list = record.keyList;
    // Unknown kinds fall to "default", as does a Single with no key.
    switch (record.assignKind) {
        case static_cast<std::uint8_t>(AssignKind::Single):
            if (record.keyCount == 0) {
                return "default";
            }
            return {{"single", VkWord(list[0], "")}};
        case static_cast<std::uint8_t>(AssignKind::Combine): {
            std::string keys;
            // At most three keys, joined by "+", so their names are chosen free of "+".
            for (std::size_t i = 0; i < std::min<std::size_t>(record.keyCount, 3); ++i) {
                keys += (i == 0 ? "" : "+") + VkWord(list[i], "+");
            }
            return {{"combine", keys}};
        }
        case static_cast<std::uint8_t>(AssignKind::Macro):
            // The macro number is the third byte of the key list.
            return {{"macro", list[2]}};
        case static_cast<std::uint8_t>(AssignKind::Function): {
            const CatalogueFunction* function =
                FindFunctionByEntry(KeyMapEntry{list[0], list[1], list[2], list[3]});
            // A function missing from the catalogue shows as empty text.
            return {{"function", function != nullptr ? Utf8FromUtf16(function->english) : ""}};
        }
        case static_cast<std::uint8_t>(AssignKind::PlaySound):
            return {{"sound", Utf8FromUtf16(ActionPathOf(record))}};
        case static_cast<std::uint8_t>(AssignKind::Startup):
            return {{"program", Utf8FromUtf16(ActionPathOf(record))}};
        case static_cast<std::uint8_t>(AssignKind::OpenFile):
            return {{"file", Utf8FromUtf16(ActionPathOf(record))}};
        case static_cast<std::uint8_t>(AssignKind::OpenFolder):
            return {{"folder", Utf8FromUtf16(ActionPathOf(record))}};
        default:
            return "default";
    }
}

// A plain "default" takes its enabled state in the word itself ("default" or "disable"). An
// assignment object gains "enabled": false only when the key is off, so SplitKey can undo either
// form.
OrderedJson KeyValue(OrderedJson assignment, bool enabled) {
    if (assignment.is_string()) {
        return enabled ? "default" : "disable";
    }
    if (!enabled) {
        assignment["enabled"] = false;
    }
    return assignment;
}

OrderedJson MacroValue(const MacroRecord& record) {
    OrderedJson events = OrderedJson::array();
    // A delay becomes its own "N ms" line before its event, and each event reads "NAME dn" or
    // "NAME up"; names avoid "," because PlanMacros joins lines with ", ".
    for (const MacroEvent& event : WalkMacroEvents(record.vkEvents).events) {
        if (event.HasDelayLine()) {
            events.push_back(std::to_string(event.delay) + " ms");
        }
        events.push_back(VkWord(event.code, ",") +
                         (event.motion == KeyMotion::Press ? " dn" : " up"));
    }
    OrderedJson macro;
    macro["name"] = Utf8FromUtf16(MacroName(record));
    macro["loops"] = LoopCount(record);
    macro["events"] = std::move(events);
    return macro;
}

// ordered_json keeps insertion order, so the fields print in the same order as the Fields table.
OrderedJson Describe(const AppState& state) {
    const ConfigImage& image = state.image;
    OrderedJson json;
    json["reportRate"] = image.reportRate;
    json["responseTime"] = image.responseTime;
    json["lightEffect"] = image.lightEffect;
    json["lightSpeed"] = image.lightSpeed;
    json["lightBrightness"] = image.lightBrightness;
    json["lightColourSelect"] = image.lightColourSelect;
    json["lightDirection"] = image.lightDirection;
    json["lightColours"] = OrderedJson::array();
    for (const auto& colour : image.lightColours) {
        json["lightColours"].push_back({colour[0], colour[1], colour[2]});
    }
    json["gameMode"] = image.gameMode;
    json["winLock"] = image.winLock;
    // keyEnableMask, keyMap and firmware are ShowOnly fields: a document may carry them back, but
    // planning ignores them.
    json["keyEnableMask"] = PlainHex(image.keyEnableMask);
    json["keyMap"] = PlainHex(BytesOf(image.keyMap));
    json["firmware"] = {{"major", state.deviceFirmwareVersion.major},
                        {"minor", state.deviceFirmwareVersion.minor}};

    json["diy"] = OrderedJson::array();
    // Each DIY block lists only keys on the picture, reading the three bytes after the key's
    // matrixOffset; an offset of 8 gives bytes 9..11.
    for (const DiyBlock& block : image.diyBlocks) {
        OrderedJson colours = OrderedJson::object();
        for (int i = 0; i < KeyCount; ++i) {
            const KeyLayoutEntry& key = KeyLayout[static_cast<std::size_t>(i)];
            if (key.onPicture) {
                colours[NameOfKey(i)] =
                    ColourText(std::span(block).subspan(key.matrixOffset + 1u, 3));
            }
        }
        json["diy"].push_back(std::move(colours));
    }
    json["keys"] = OrderedJson::object();
    for (int i = 0; i < KeyCount; ++i) {
        // Only reassignable keys are listed, so Win, Fn and keys off the picture have no entry to
        // compare against.
        if (Reassignable(i)) {
            json["keys"][NameOfKey(i)] =
                KeyValue(AssignmentOf(state.keyRecords[static_cast<std::size_t>(i)]),
                         IsEnableBitSet(image, KeyLayout[static_cast<std::size_t>(i)].enableBit));
        }
    }
    json["macros"] = OrderedJson::object();
    // Macros appear under "0" up to NamedMacroCount - 1, as strings because JSON object keys are
    // text.
    for (std::size_t n = 0; n < NamedMacroCount(state.macroStore); ++n) {
        json["macros"][std::to_string(n)] = MacroValue(state.macroStore[n]);
    }
    return json;
}

std::string Dump(const OrderedJson& json, int indent) {
    // The replace handler turns invalid UTF-8 in names into U+FFFD instead of throwing, so show
    // never fails on a stored name.
    return json.dump(indent, ' ', false, OrderedJson::error_handler_t::replace);
}

// ---- The document's fields and shapes ----

enum class Shape { Setting, Colours, Diy, Keys, Macros, ShowOnly };

struct Field {
    std::string_view name;
    Shape shape;
    int group;  // settings of one group are applied together: the rules link them
};

// The order here is the order in which shapes are checked and settings staged. Group 0 is no
// group: its settings are sent only when they change.
constexpr Field Fields[] = {
    {"reportRate", Shape::Setting, 0},
    {"responseTime", Shape::Setting, 0},
    {"lightEffect", Shape::Setting, 1},
    {"lightSpeed", Shape::Setting, 0},
    {"lightBrightness", Shape::Setting, 0},
    {"lightColourSelect", Shape::Setting, 1},
    {"lightDirection", Shape::Setting, 0},
    {"lightColours", Shape::Colours, 0},
    {"gameMode", Shape::Setting, 2},
    {"winLock", Shape::Setting, 2},
    {"keyEnableMask", Shape::ShowOnly, 0},
    {"keyMap", Shape::ShowOnly, 0},
    {"firmware", Shape::ShowOnly, 0},
    {"diy", Shape::Diy, 0},
    {"keys", Shape::Keys, 0},
    {"macros", Shape::Macros, 0},
};
// Must exceed the largest group number, since groupChanges is indexed by group.
constexpr int GroupCount = 3;

// The same eight names AssignmentOf prints, so any shown key can be given back unchanged.
constexpr std::array<std::string_view, 8> AssignmentKinds = {
    "single", "combine", "function", "macro", "sound", "program", "file", "folder"};

using Problem = std::optional<std::string>;

std::string Quoted(std::string_view text) {
    // Produces a JSON string literal, with quotes and escapes, so a control character in a name
    // cannot break the message.
    return Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// One line whatever the names in it hold.
std::string OneLine(std::string text) {
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20) {
            c = ' ';
        }
    }
    return text;
}

// Colour text is accepted unread here and judged by ApplySettings when planning. Arrays need
// exactly three unsigned integers up to 255, so -1 and 1.0 are refused.
bool IsColourValue(const Json& value) {
    return value.is_string() ||
           (value.is_array() && value.size() == 3 &&
            std::all_of(value.begin(), value.end(), [](const Json& part) {
                return part.is_number_unsigned() && part.get<std::uint64_t>() <= 255;
            }));
}

constexpr std::string_view ColourShape = "a colour is [r, g, b] with 0..255 each, or \"#rrggbb\"";

Problem CheckColours(const Json& value, std::size_t limit, const std::string& path) {
    if (!value.is_array() || value.size() > limit) {
        return path + ": expected a list of at most " + std::to_string(limit) + " colours";
    }
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (!IsColourValue(value[i])) {
            return path + "[" + std::to_string(i) + "]: " + std::string(ColourShape);
        }
    }
    return std::nullopt;
}

// Key names inside a block are not checked here; they reach ApplySettings as "diy.N.KEY" lines.
Problem CheckDiy(const Json& value) {
    if (!value.is_array() || value.size() > DiyBlockCount) {
        return "diy: expected a list of at most 5 DIY effects, each {KEY: colour, ...}";
    }
    for (std::size_t b = 0; b < value.size(); ++b) {
        const std::string path = "diy[" + std::to_string(b) + "]";
        if (!value[b].is_object()) {
            return path + ": expected {KEY: colour, ...}";
        }
        for (const auto& [name, colour] : value[b].items()) {
            if (!IsColourValue(colour)) {
                return path + "." + name + ": " + std::string(ColourShape);
            }
        }
    }
    return std::nullopt;
}

// Accepts "default", "disable", or an object with exactly one assignment kind and an optional
// boolean "enabled". {"single": "B", "enabled": false} passes; {"enabled": false} alone and
// {"single": "B", "combine": "A+B"} fail the count of one.
Problem CheckKey(const std::string& path, const Json& value) {
    constexpr std::string_view Forms =
        "a key is \"default\", \"disable\" or one assignment such as {\"single\": \"B\"}, "
        "{\"macro\": 0} or {\"program\": PATH}, with \"enabled\": false to switch it off";
    if (value.is_string()) {
        if (value != "default" && value != "disable") {
            return path + ": " + std::string(Forms);
        }
        return std::nullopt;
    }
    if (!value.is_object()) {
        return path + ": " + std::string(Forms);
    }
    int kinds = 0;
    for (const auto& [member, part] : value.items()) {
        if (member == "enabled") {
            if (!part.is_boolean()) {
                return path + ".enabled: expected true or false";
            }
        } else if (std::find(AssignmentKinds.begin(), AssignmentKinds.end(), member) !=
                   AssignmentKinds.end()) {
            ++kinds;
            // "macro" takes an unsigned number and every other kind takes text.
            if (member == "macro" ? !part.is_number_unsigned() : !part.is_string()) {
                return path + "." + member + ": expected " +
                       (member == "macro" ? "a macro number" : "text");
            }
        } else {
            return path + ": unknown member " + Quoted(member) + "; " + std::string(Forms);
        }
    }
    if (kinds != 1) {
        return path + ": " + std::string(Forms);
    }
    return std::nullopt;
}

// Macro numbers are written plainly: "0", "12", never "012".
std::optional<std::size_t> MacroNumberOf(const std::string& text) {
    if (text.empty() || text.size() > 3 || (text.size() > 1 && text[0] == '0') ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(std::stoul(text));
}

// Here loops need only be a number; whole numbers in 1..999 are enforced by PlanMacros. Name and
// events are required, loops are optional.
Problem CheckMacro(const std::string& path, const Json& value) {
    if (!value.is_object()) {
        return path + ": expected {\"name\": NAME, \"loops\": N, \"events\": [...]}";
    }
    for (const auto& [member, part] : value.items()) {
        if (member == "name") {
            if (!part.is_string()) {
                return path + ".name: expected text";
            }
        } else if (member == "loops") {
            if (!part.is_number()) {
                return path + ".loops: expected a number";
            }
        } else if (member == "events") {
            const bool lines =
                part.is_array() && std::all_of(part.begin(), part.end(),
                                               [](const Json& line) { return line.is_string(); });
            if (!part.is_string() && !lines) {
                return path +
                       ".events: expected \"LCtrl dn, C dn, 50 ms, C up, LCtrl up\" or "
                       "a list of such lines";
            }
        } else {
            return path + ": unknown member " + Quoted(member) + "; a macro has name, loops " +
                   "and events";
        }
    }
    for (const char* needed : {"name", "events"}) {
        if (!value.contains(needed)) {
            return path + ": a macro needs its " + needed;
        }
    }
    return std::nullopt;
}

// A Setting is only checked for being a number or a word; its value is judged by ApplySettings
// when planning.
Problem CheckShape(const Field& field, const Json& value) {
    const std::string name(field.name);
    switch (field.shape) {
        case Shape::Setting:
            if (!value.is_number() && !value.is_string()) {
                return name + ": expected a number or a word";
            }
            return std::nullopt;
        case Shape::Colours:
            return CheckColours(value, ColourSlotCount, name);
        case Shape::Diy:
            return CheckDiy(value);
        case Shape::Keys:
            if (!value.is_object()) {
                return name + ": expected {KEY: assignment, ...}";
            }
            for (const auto& [key, assignment] : value.items()) {
                if (auto problem = CheckKey(name + "." + key, assignment)) {
                    return problem;
                }
            }
            return std::nullopt;
        case Shape::Macros:
            if (!value.is_object()) {
                return name + ": expected {\"N\": macro, ...}";
            }
            for (const auto& [number, macro] : value.items()) {
                if (!MacroNumberOf(number)) {
                    return name + "." + number + ": macros are numbered 0, 1, 2, ...";
                }
                if (auto problem = CheckMacro(name + "." + number, macro)) {
                    return problem;
                }
            }
            return std::nullopt;
        case Shape::ShowOnly:
            return std::nullopt;
    }
    // Reached only if shape holds a value outside the enumerators.
    return std::nullopt;
}

// Also a number too large for a double, which the parser reports as out of range.
std::string MalformedMessage(const Json::exception& error) {
    std::string what = error.what();
    const auto at = what.find("at line ");
    if (at == std::string::npos) {
        return "malformed JSON: " + what;
    }
    what = what.substr(at);
    // The text last read says little and may run long.
    if (const auto read = what.find("; last read: '"); read != std::string::npos) {
        const auto expected = what.rfind("'; expected");
        what.erase(read, expected != std::string::npos && expected > read ? expected + 1 - read
                                                                          : std::string::npos);
    }
    return "malformed JSON " + what;
}

// ---- Planning ----

std::string TrimSpace(std::string text) {
    // All-space text is emptied by the first erase, and the second then erases from 0, which is
    // harmless.
    constexpr std::string_view Spaces = " \t\n\r\f\v";
    text.erase(0, text.find_first_not_of(Spaces));
    text.erase(text.find_last_not_of(Spaces) + 1);
    return text;
}

// Only colour arrays reach the array branch, since CheckShape admits no other arrays here; numbers
// are dumped, so 1000 gives "1000".
std::string ValueText(const Json& value) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_array()) {  // a colour, checked by its shape
        std::array<std::uint8_t, 3> rgb{};
        for (std::size_t i = 0; i < rgb.size(); ++i) {
            rgb[i] = static_cast<std::uint8_t>(value[i].get<std::uint64_t>());
        }
        return ColourText(rgb);
    }
    return value.dump();
}

// path names the value in document terms for messages, assignment is the "name=value" line for
// ApplySettings, and differs records whether the value is unlike the shown one.
struct StagedSetting {
    std::string path;
    std::string value;
    std::string assignment;
    int group = 0;
    bool differs = false;
};

// A missing member gives a shared null, and so does a non-object, since find returns end() for it.
// This lets Member(Member(...)) chain over absent parts.
const Json& Member(const Json& json, const std::string& name) {
    static const Json none;
    const auto found = json.find(name);
    return found != json.end() ? *found : none;
}

const Json& Element(const Json& json, std::size_t index) {
    static const Json none;
    return json.is_array() && index < json.size() ? json[index] : none;
}

// Works in Fields order, not document order. Colour slots become "lightColours.0=..." and DIY
// colours "diy.1.KEY=..." with blocks counted from 1, while paths keep "diy[0].KEY". Comparison is
// between JSON values, so a colour written as an array where show prints "#..." text counts as a
// change.
void StageSettings(const Json& given, const Json& current, std::vector<StagedSetting>& staged) {
    for (const Field& field : Fields) {
        const std::string name(field.name);
        if (!given.contains(name)) {
            continue;
        }
        const Json& value = given[name];
        if (field.shape == Shape::Setting) {
            staged.push_back({name, ValueText(value), TrimSpace(name + "=" + ValueText(value)),
                              field.group, value != Member(current, name)});
        } else if (field.shape == Shape::Colours) {
            for (std::size_t slot = 0; slot < value.size(); ++slot) {
                const std::string text = ValueText(value[slot]);
                staged.push_back({name + "[" + std::to_string(slot) + "]", text,
                                  TrimSpace(name + "." + std::to_string(slot) + "=" + text), 0,
                                  value[slot] != Element(Member(current, name), slot)});
            }
        } else if (field.shape == Shape::Diy) {
            for (std::size_t block = 0; block < value.size(); ++block) {
                const Json& shown = Element(Member(current, "diy"), block);
                for (const auto& [key, colour] : value[block].items()) {
                    const std::string text = ValueText(colour);
                    staged.push_back(
                        {"diy[" + std::to_string(block) + "]." + key, text,
                         TrimSpace("diy." + std::to_string(block + 1) + "." + key + "=" + text), 0,
                         colour != Member(shown, key)});
                }
            }
        }
    }
}

// The settings that change something, with the other settings of their groups, so that the
// rules between them see every value the document gives.
Problem PlanSettings(const Json& given, const Json& current, const ConfigImage& image,
                     ConfigPlan& plan) {
    // A grouped setting that did not change is still sent when another in its group did. With
    // lightEffect unchanged and lightColourSelect changed, both lines are sent. The lines are
    // applied to a copy only to find errors; the plan carries the lines.
    std::vector<StagedSetting> staged;
    StageSettings(given, current, staged);
    std::array<bool, GroupCount> groupChanges{};
    for (const StagedSetting& setting : staged) {
        if (setting.differs) {
            groupChanges[static_cast<std::size_t>(setting.group)] = true;
        }
    }
    std::vector<const StagedSetting*> applied;
    for (const StagedSetting& setting : staged) {
        if (setting.differs ||
            (setting.group != 0 && groupChanges[static_cast<std::size_t>(setting.group)])) {
            applied.push_back(&setting);
            plan.settings.push_back(setting.assignment);
        }
    }
    if (plan.settings.empty()) {
        return std::nullopt;
    }
    ConfigImage scratch = image;
    const auto error = ApplySettings(scratch, plan.settings);
    if (!error) {
        return std::nullopt;
    }
    // An error starting with a sent line, such as "reportRate=7: REASON", is reported as
    // "reportRate: 7: REASON"; any other error is passed on unchanged.
    for (const StagedSetting* setting : applied) {
        const std::string prefix = setting->assignment + ": ";
        if (error->message.starts_with(prefix)) {
            return setting->path + ": " + setting->value + ": " +
                   error->message.substr(prefix.size());
        }
    }
    return error->message;
}

// Returns the macro count once the document's macros are in.
Problem PlanMacros(const Json& given, const Json& current, std::size_t named, ConfigPlan& plan,
                   std::size_t& count) {
    // count starts at the existing macros and grows as new ones are added.
    count = named;
    if (!given.contains("macros")) {
        return std::nullopt;
    }
    std::vector<std::pair<std::size_t, const Json*>> macros;
    for (const auto& [number, macro] : given["macros"].items()) {
        // The number is dereferenced unchecked: CheckShape has already refused names MacroNumberOf
        // rejects, so the document must come from ParseConfigDocument.
        macros.emplace_back(*MacroNumberOf(number), &macro);
    }
    // Sorting lets new macros follow each other: with 3 named, a document giving 4 then 3 takes 3
    // (count 4), then 4 (count 5). Unsorted, 4 would be refused.
    std::sort(macros.begin(), macros.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [number, macro] : macros) {
        const std::string path = "macros." + std::to_string(number);
        // An existing macro identical to the shown one is skipped and neither checked nor
        // rewritten.
        if (number < named && *macro == Member(Member(current, "macros"), std::to_string(number))) {
            continue;
        }
        if (number >= MacroLimit) {
            return path + ": the keyboard holds macros 0..31";
        }
        // Gaps are refused: with 3 named, macro 5 is reported, and the message says the next new
        // one is 3.
        if (number > count) {
            return path + ": there is no macro " + std::to_string(number) +
                   " to replace; a new macro is number " + std::to_string(count);
        }
        MacroChange change;
        change.number = number;
        const std::string name = (*macro)["name"].get<std::string>();
        change.name = Utf16FromUtf8(name);
        if (CheckMacroName(change.name) != MacroNameCheck::Accepted) {
            return path + ".name: " + Quoted(name) + ": a macro name is 1..254 characters";
        }
        if (macro->contains("loops")) {
            const Json& loops = (*macro)["loops"];
            // is_number_unsigned refuses negative and fractional values such as 2.0; without
            // "loops", change.loops keeps its default.
            if (!loops.is_number_unsigned() || loops.get<std::uint64_t>() < 1 ||
                loops.get<std::uint64_t>() > LoopLimit) {
                return path + ".loops: " + loops.dump() + ": loops are 1..999";
            }
            change.loops = static_cast<std::uint16_t>(loops.get<std::uint64_t>());
        }
        const Json& events = (*macro)["events"];
        std::string text;
        if (events.is_string()) {
            text = events.get<std::string>();
        } else {
            // List lines are joined as ["LCtrl dn", "C dn"] → "LCtrl dn, C dn", the same text as
            // the string form.
            for (const Json& line : events) {
                text += (text.empty() ? "" : ", ") + line.get<std::string>();
            }
        }
        change.events = ParseMacroEvents(text);
        if (!change.events.error.empty()) {
            return path + ".events: " + change.events.error;
        }
        // Only an appended macro raises count; replacing one below count leaves it as it was.
        if (number == count) {
            ++count;
        }
        plan.macros.push_back(std::move(change));
    }
    return std::nullopt;
}

struct KeyState {
    Json assignment;  // "default" or an object with one kind
    bool enabled = true;
};

// "disable" gives a disabled "default". "enabled" is removed from a copy of an object, so
// assignments compare without it on both the given and the shown side.
KeyState SplitKey(const Json& value) {
    if (value.is_string()) {
        return {Json("default"), value != "disable"};
    }
    KeyState state{value, true};
    if (const auto enabled = state.assignment.find("enabled"); enabled != state.assignment.end()) {
        state.enabled = enabled->get<bool>();
        state.assignment.erase(enabled);
    }
    return state;
}

std::string FunctionLabels() {
    std::string labels;
    for (const auto& function : FunctionCatalogue) {
        labels += (labels.empty() ? "" : ", ") + Utf8FromUtf16(function.english);
    }
    return labels;
}

// FindKeyByName resolves every name; two names for one key are refused. The shown entry is looked
// up by the key's canonical name, so a key that show does not list has no current state and is
// always sent to ParseMapCommand.
Problem PlanKeys(const Json& given, const Json& current, std::size_t macroCount, ConfigPlan& plan) {
    if (!given.contains("keys")) {
        return std::nullopt;
    }
    std::map<int, std::string> named;  // key index -> the name the document gave it
    for (const auto& [name, value] : given["keys"].items()) {
        const std::string path = "keys." + name;
        const KeyLookup key = FindKeyByName(name);
        if (!key.keyIndex) {
            return path + ": " + key.error;
        }
        if (const auto [earlier, added] = named.emplace(*key.keyIndex, name); !added) {
            return path + ": the same key as keys." + earlier->second;
        }
        const KeyState wanted = SplitKey(value);
        const Json& shown = Member(Member(current, "keys"), NameOfKey(*key.keyIndex));
        const std::optional<KeyState> now =
            shown.is_null() ? std::nullopt : std::optional(SplitKey(shown));
        if (now && now->assignment == wanted.assignment && now->enabled == wanted.enabled) {
            continue;
        }
        // The words are built like a map command line: [name, "enable"] when only the switch
        // differs, [name, "default"], or [name, kind, value]. {"macro": 3} gives [name, "macro",
        // "3"] through dump.
        std::vector<std::string> arguments{name};
        if (now && now->assignment == wanted.assignment) {
            arguments.push_back(wanted.enabled ? "enable" : "disable");
        } else if (wanted.assignment.is_string()) {
            arguments.push_back("default");
        } else {
            // After "enabled" is removed exactly one member remains, as CheckKey required one
            // kind.
            const auto only = wanted.assignment.begin();
            arguments.push_back(only.key());
            arguments.push_back(only->is_string() ? only->get<std::string>() : only->dump());
        }
        const MapParse parsed = ParseMapCommand(arguments);
        if (!parsed.request) {
            return path + ": " + parsed.error;
        }
        const AssignState& assign = parsed.request->assign;
        // macroCount includes the macros this document adds, which is why PlanMacros runs first.
        if (assign.pendingKind == static_cast<std::uint8_t>(AssignKind::Macro) &&
            static_cast<std::size_t>(assign.pendingMacro) >= macroCount) {
            return path + ": there is no macro " + std::to_string(assign.pendingMacro);
        }
        if (assign.pendingKind == static_cast<std::uint8_t>(AssignKind::Function) &&
            FindFunctionByLabel(assign.pendingFunction.data(), LanguageId::English) == nullptr) {
            return path + ": no such function " + Quoted(arguments.back()) +
                   "; the functions are: " + FunctionLabels();
        }
        // The enabled state travels beside the request, so a new assignment and switching the key
        // off happen together.
        plan.keys.push_back({*parsed.request, wanted.enabled});
    }
    return std::nullopt;
}

}  // namespace

// Indented by two spaces, with a closing newline.
std::string ConfigurationJson(const AppState& state) {
    return Dump(Describe(state), 2) + '\n';
}

ConfigDocumentParse ParseConfigDocument(std::string_view text) {
    std::string problem;
    std::vector<std::set<std::string>> open;  // the member names of every open object
    // Runs on every parse event and keeps only the first problem. A stack holds one set of member
    // names per open object, so a name repeated in the same object is refused while the same name
    // in different objects is allowed. Returning true keeps every value.
    const Json::parser_callback_t check = [&](int depth, Json::parse_event_t event, Json& parsed) {
        if (depth > NestingLimit && problem.empty()) {
            problem = "the document nests deeper than " + std::to_string(NestingLimit) + " levels";
        }
        if (event == Json::parse_event_t::object_start) {
            open.emplace_back();
        } else if (event == Json::parse_event_t::object_end) {
            open.pop_back();
        } else if (event == Json::parse_event_t::key && !open.empty() &&
                   !open.back().insert(parsed.get<std::string>()).second && problem.empty()) {
            problem = Quoted(parsed.get<std::string>()) + " is given twice";
        }
        return true;
    };
    Json document;
    try {
        document = Json::parse(text.begin(), text.end(), check);
    } catch (const Json::exception& error) {
        // Syntax errors, including too-large numbers, become one line.
        return {std::nullopt, OneLine(MalformedMessage(error))};
    }
    if (!problem.empty()) {
        return {std::nullopt, OneLine(problem)};
    }
    if (!document.is_object()) {
        return {std::nullopt, "the document is one JSON object, as show --json prints it"};
    }
    std::string unknown;
    for (const auto& [name, value] : document.items()) {
        // Every unknown name is collected, so one message lists all of them together with the
        // known fields.
        if (std::none_of(std::begin(Fields), std::end(Fields),
                         [&key = name](const Field& field) { return field.name == key; })) {
            unknown += (unknown.empty() ? "" : ", ") + Quoted(name);
        }
    }
    if (!unknown.empty()) {
        std::string known;
        for (const Field& field : Fields) {
            known += (known.empty() ? "" : ", ") + std::string(field.name);
        }
        return {std::nullopt, OneLine("unknown fields " + unknown + "; the fields are " + known)};
    }
    // Shapes are checked in Fields order, and the first problem is returned.
    for (const Field& field : Fields) {
        if (const auto value = document.find(std::string(field.name)); value != document.end()) {
            if (auto shape = CheckShape(field, *value)) {
                return {std::nullopt, OneLine(*shape)};
            }
        }
    }
    // The compact dump of the checked document is what PlanConfig parses again, so planning relies
    // on these checks having passed.
    return {ConfigDocument{document.dump()}, {}};
}

ConfigPlanning PlanConfig(const ConfigDocument& document, const AppState& state) {
    const Json given = Json::parse(document.text);
    // The description goes through text, so it compares as plain Json, like the parsed document;
    // the replace handler makes any stored name readable.
    const Json current = Json::parse(Dump(Describe(state), -1));
    ConfigPlan plan;
    std::size_t macroCount = 0;
    // Settings, then macros, then keys; planning stops at the first problem, and PlanMacros
    // supplies the count that PlanKeys checks macro numbers against.
    Problem problem = PlanSettings(given, current, state.image, plan);
    if (!problem) {
        problem = PlanMacros(given, current, NamedMacroCount(state.macroStore), plan, macroCount);
    }
    if (!problem) {
        problem = PlanKeys(given, current, macroCount, plan);
    }
    if (problem) {
        return {std::nullopt, OneLine(*problem)};
    }
    return {std::move(plan), {}};
}

}  // namespace zentrik::cli

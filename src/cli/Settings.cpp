/*
 * Parses the assignments of `set` into Assignment records and applies them to a copy of the
 * configuration image, which is copied back only when every rule passes. ParseAll trims each
 * string and hands it to ParseAssignment, which dispatches by name to the number table, the switch
 * and effect parsers, or the colour-slot and DIY families, then refuses two records with the same
 * target. ApplySettings writes the plain fields first, then game mode, Win Lock, effect and colour
 * select in a fixed order through the SettingsRules helpers. Key names come from one table built
 * from KeyLayout and the virtual-key names; FindKeyByName and KeyName both search it.
 */
#include "Settings.h"

#include <algorithm>
#include <charconv>
#include <cstddef>

#include "keyboard/KeyLayout.h"
#include "keyboard/VkNameTable.h"

namespace zentrik::cli {

namespace {

// Only ASCII letters are folded; every other byte, including the bytes of UTF-8 sequences,
// compares as it is.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The sizes are compared first because three-iterator std::equal would read past the end of a
// shorter b.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return Lower(x) == Lower(y); });
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Returns a view into the same storage, so it is valid only as long as the given text lives; an
// all-space text becomes empty.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Key names and cap labels are plain ASCII.
std::string Narrow(std::u16string_view text) {
    // Each UTF-16 unit becomes exactly one byte, so the result has the input's length and a
    // non-ASCII character turns into '?' rather than a multi-byte sequence.
    std::string narrow;
    narrow.reserve(text.size());
    for (const char16_t c : text) {
        narrow += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return narrow;
}

// Digits only: no sign, no spaces, no base prefix. Values too large for `unsigned` come back as
// its maximum, which every range check refuses.
std::optional<unsigned> ParseDecimal(std::string_view text) {
    // The all-digits check comes first because from_chars would stop at the first non-digit and
    // accept a prefix: "12abc" would give 12. "007" gives 7.
    if (text.empty() ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars leaves value untouched on overflow, so the maximum is returned explicitly:
    // "99999999999" gives ~0u.
    if (error == std::errc::result_out_of_range) {
        return ~0u;
    }
    return value;
}

// Each pair of characters is one byte of the colour, in order, hex in either case: "#ff8000" and
// "FF8000" give the same colour.
std::optional<Colour> ParseColour(std::string_view text) {
    if (!text.empty() && text.front() == '#') {
        text.remove_prefix(1);
    }
    if (text.size() != 6) {
        return std::nullopt;
    }
    Colour colour{};
    for (std::size_t i = 0; i < colour.size(); ++i) {
        const auto [end, error] =
            std::from_chars(text.data() + 2 * i, text.data() + 2 * i + 2, colour[i], 16);
        // Checking end catches a pair whose second character is not hex: "1g" parses as 1 but
        // stops one character short, so it is refused.
        if (error != std::errc() || end != text.data() + 2 * i + 2) {
            return std::nullopt;
        }
    }
    return colour;
}

// The digits must be exact ("01" is refused); "on" and "off" match in any case.
std::optional<std::uint8_t> ParseSwitch(std::string_view text) {
    if (text == "0" || EqualsIgnoringCase(text, "off")) {
        return 0;
    }
    if (text == "1" || EqualsIgnoringCase(text, "on")) {
        return 1;
    }
    return std::nullopt;
}

// Text made only of digits is matched against the codes, anything else against the names. So
// "0051" matches code 51, and a code missing from EffectTable is refused.
std::optional<std::uint8_t> ParseEffect(std::string_view text) {
    const auto code = ParseDecimal(text);
    for (const EffectEntry& effect : EffectTable) {
        if (code ? *code == effect.code : EqualsIgnoringCase(text, EffectName(effect.code))) {
            return effect.code;
        }
    }
    return std::nullopt;
}

// ---- Key names ----

struct KeyNames {
    std::string own;    // virtual-key name, "-num" added for keypad keys that lack it
    std::string label;  // cap label on the picture
};

// Built once on the first call, as a function-local static. Virtual-key codes 0x60..0x6F get
// "-num" unless their name already ends with it, so "/" alone no longer names the keypad key.
const std::array<KeyNames, KeyCount>& AllKeyNames() {
    static const auto names = [] {
        std::array<KeyNames, KeyCount> table{};
        for (std::size_t i = 0; i < table.size(); ++i) {
            const KeyLayoutEntry& key = KeyLayout[i];
            std::string own = Narrow(VkNames()[key.vk].name);
            // For a name made only of spaces, find_last_not_of gives npos and npos + 1 wraps to 0,
            // so the whole name is erased and the key has no own name.
            own.erase(own.find_last_not_of(' ') + 1);
            const bool keypad = key.vk >= 0x60 && key.vk <= 0x6F;
            if (keypad && !own.ends_with("-num")) {
                own += "-num";
            }
            table[i] = {std::move(own), Narrow(key.label)};
        }
        return table;
    }();
    return names;
}

// The pointer to member lets one loop search either the own names or the labels. Matches come in
// KeyLayout order, and empty entries never match, so an empty name finds nothing.
std::vector<int> KeysWith(std::string_view name, std::string KeyNames::*which) {
    std::vector<int> keys;
    const auto& names = AllKeyNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& candidate = names[i].*which;
        if (!candidate.empty() && EqualsIgnoringCase(candidate, name)) {
            keys.push_back(static_cast<int>(i));
        }
    }
    return keys;
}

// Own names win over cap labels: "1" is the main 1 key although the keypad's 1 shows "1" too.
std::vector<int> KeysCalled(std::string_view name) {
    std::vector<int> keys = KeysWith(name, &KeyNames::own);
    return keys.empty() ? KeysWith(name, &KeyNames::label) : keys;
}

// ---- Assignments ----

enum class Kind { Number, Effect, ColourSelect, GameMode, WinLock, ColourSlot, DiyKey };

// The pointer to member lets ApplySettings write any listed field with one `result.*member`
// assignment; low and high are both inclusive.
struct NumberField {
    std::string_view name;
    Kind kind;
    std::uint8_t ConfigImage::*member;
    unsigned low, high;
    std::string_view range;  // the message for a value outside low..high
};

// lightColourSelect shares the range check here but has its own kind, so ApplySettings sets it
// only after checking it against the resulting effect.
constexpr NumberField NumberFields[] = {
    {"reportRate", Kind::Number, &ConfigImage::reportRate, 0, 3, "report rate is 0..3"},
    {"responseTime", Kind::Number, &ConfigImage::responseTime, 1, 10,
     "response time is 1..10 (2 to 20 ms)"},
    {"lightSpeed", Kind::Number, &ConfigImage::lightSpeed, 0, 9, "speed is 0..9"},
    {"lightBrightness", Kind::Number, &ConfigImage::lightBrightness, 0, 50, "brightness is 0..50"},
    {"lightColourSelect", Kind::ColourSelect, &ConfigImage::lightColourSelect, 1, 8,
     "colour select is 1..7 (a colour slot) or 8 (multicolour)"},
    {"lightDirection", Kind::Number, &ConfigImage::lightDirection, 1, 4,
     "direction is 1..4 (1 left, 2 right, 3 up, 4 down)"},
};

constexpr std::string_view SettingNames =
    "reportRate, responseTime, lightEffect, lightSpeed, lightBrightness, lightColourSelect, "
    "lightDirection, lightColours.N, gameMode, winLock, diy.K.KEY";

// target is always a normalised spelling, so "ReportRate=1" and "reportrate=2" collide in
// ParseAll.
struct Assignment {
    std::string text;    // as given, trimmed; opens every message about it
    std::string target;  // what it sets: no two assignments may share one
    Kind kind = Kind::Number;
    std::uint8_t ConfigImage::*member = nullptr;  // Kind::Number
    std::uint8_t value = 0;                       // Number, Effect, ColourSelect, GameMode, WinLock
    std::size_t index = 0;                        // colour slot or DIY block
    std::uint16_t keyOffset = 0;                  // DiyKey: the key's matrixOffset
    Colour colour{};
};

struct Parsed {
    std::optional<Assignment> assignment;
    std::string problem;  // set when assignment is empty
};

Parsed Problem(std::string problem) {
    return {std::nullopt, std::move(problem)};
}

// The assignment is taken by value; when the colour is refused, it is dropped along with
// everything set on it.
Parsed ParseColourValue(Assignment assignment, std::string_view value) {
    const auto colour = ParseColour(value);
    if (!colour) {
        return Problem("colours are #RRGGBB in hex");
    }
    assignment.colour = *colour;
    return {std::move(assignment), {}};
}

// rest is the text after "diy.". For "diy.2.Esc=#ff0000" the block is 2 and index is 1. The target
// uses the key index, so naming one key once by its own name and once by its label still collides.
Parsed ParseDiyKey(Assignment assignment, std::string_view rest, std::string_view value) {
    const auto dot = rest.find('.');
    const auto block = ParseDecimal(Trim(rest.substr(0, dot)));
    if (dot == std::string_view::npos || !block || *block < 1 || *block > DiyBlockCount) {
        return Problem("DIY keys are diy.K.KEY with K 1..5");
    }
    const KeyLookup key = FindKeyByName(Trim(rest.substr(dot + 1)));
    if (!key.keyIndex) {
        return Problem(key.error);
    }
    assignment.kind = Kind::DiyKey;
    assignment.index = *block - 1;
    // matrixOffset serves as a byte offset into the chosen DIY block when ApplySettings writes the
    // entry.
    assignment.keyOffset = KeyLayout[static_cast<std::size_t>(*key.keyIndex)].matrixOffset;
    assignment.target = "diy." + std::to_string(*block) + ".#" + std::to_string(*key.keyIndex);
    return ParseColourValue(std::move(assignment), value);
}

// Because of rfind, "diy.1.==#00ff00" splits into the name "diy.1.=" and the value "#00ff00".
Parsed ParseAssignment(std::string_view text) {
    // Values never hold '=', key names may ("diy.1.=").
    const auto equals = text.rfind('=');
    if (equals == std::string_view::npos) {
        return Problem("expected NAME=VALUE");
    }
    const std::string_view name = Trim(text.substr(0, equals));
    const std::string_view value = Trim(text.substr(equals + 1));
    Assignment assignment;
    assignment.text = std::string(text);
    // A first target only; each accepted branch replaces it with a normalised spelling.
    assignment.target = std::string(name);

    for (const NumberField& field : NumberFields) {
        if (EqualsIgnoringCase(name, field.name)) {
            const auto number = ParseDecimal(value);
            if (!number) {
                return Problem("expected a decimal number; " + std::string(field.range));
            }
            // An overlong number arrives here as ~0u and fails this same check, so
            // "responseTime=99999999999" gets the range message.
            if (*number < field.low || *number > field.high) {
                return Problem(std::string(field.range));
            }
            assignment.kind = field.kind;
            assignment.member = field.member;
            assignment.value = static_cast<std::uint8_t>(*number);
            assignment.target = field.name;
            return {std::move(assignment), {}};
        }
    }
    // The name decides the kind, the message and the fixed target, so "GAMEMODE=on" and
    // "gameMode=off" collide.
    if (EqualsIgnoringCase(name, "gameMode") || EqualsIgnoringCase(name, "winLock")) {
        const bool gameMode = EqualsIgnoringCase(name, "gameMode");
        const auto on = ParseSwitch(value);
        if (!on) {
            return Problem(gameMode ? "game mode is 0/off or 1/on" : "Win Lock is 0/off or 1/on");
        }
        assignment.kind = gameMode ? Kind::GameMode : Kind::WinLock;
        assignment.value = *on;
        assignment.target = gameMode ? "gameMode" : "winLock";
        return {std::move(assignment), {}};
    }
    if (EqualsIgnoringCase(name, "lightEffect")) {
        const auto effect = ParseEffect(value);
        if (!effect) {
            return Problem(
                "effects are Static, Breathing, Wave, Reactive, Sidewinder, Ripple, Spectrum, "
                "Raindrop, Vortex, Spotlight, Radar, DIY1..DIY5 or their codes 1..6, 8, 10..13, "
                "51..55");
        }
        assignment.kind = Kind::Effect;
        assignment.value = *effect;
        assignment.target = "lightEffect";
        return {std::move(assignment), {}};
    }
    constexpr std::string_view ColourSlotPrefix = "lightColours.";
    constexpr std::string_view DiyPrefix = "diy.";
    // The prefix matches in any case, and spaces after the dot are trimmed, so "LIGHTCOLOURS. 3"
    // sets slot 3.
    if (StartsWithIgnoringCase(name, ColourSlotPrefix)) {
        const auto slot = ParseDecimal(Trim(name.substr(ColourSlotPrefix.size())));
        if (!slot || *slot >= ColourSlotCount) {
            return Problem("colour slots are lightColours.0 .. lightColours.6");
        }
        assignment.kind = Kind::ColourSlot;
        assignment.index = *slot;
        assignment.target = "lightColours." + std::to_string(*slot);
        return ParseColourValue(std::move(assignment), value);
    }
    if (StartsWithIgnoringCase(name, DiyPrefix)) {
        return ParseDiyKey(std::move(assignment), name.substr(DiyPrefix.size()), value);
    }
    // Reached by any name that none of the branches above took.
    return Problem("unknown setting; settings are " + std::string(SettingNames));
}

// An empty assignment is shown as "" so the message still begins with something before the colon.
SettingError ErrorAbout(std::string_view text, std::string_view problem) {
    return {(text.empty() ? std::string("\"\"") : std::string(text)) + ": " + std::string(problem)};
}

// Parses every assignment into `parsed`; refuses an empty list and two assignments to the same
// thing.
std::optional<SettingError> ParseAll(const std::vector<std::string>& assignments,
                                     std::vector<Assignment>& parsed) {
    // Stops at the first refused assignment; entries already in parsed stay there, so callers pass
    // a fresh vector.
    if (assignments.empty()) {
        return SettingError{"nothing to set: give NAME=VALUE"};
    }
    for (const std::string& given : assignments) {
        const std::string_view text = Trim(given);
        Parsed result = ParseAssignment(text);
        if (!result.assignment) {
            return ErrorAbout(text, result.problem);
        }
        const auto earlier = std::find_if(parsed.begin(), parsed.end(), [&](const Assignment& a) {
            return a.target == result.assignment->target;
        });
        if (earlier != parsed.end()) {
            return ErrorAbout(text, "sets the same thing as " + earlier->text);
        }
        parsed.push_back(std::move(*result.assignment));
    }
    return std::nullopt;
}

}  // namespace

// The quoted name opens every message. Ambiguity is checked before the picture, so a name that
// fits one key off the picture is refused for that reason alone.
KeyLookup FindKeyByName(std::string_view name) {
    const std::vector<int> keys = KeysCalled(name);
    const std::string quoted = "\"" + std::string(name) + "\"";
    if (keys.empty()) {
        return {std::nullopt, "no key is called " + quoted};
    }
    if (keys.size() > 1) {
        std::string choices;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            // Joins the alternatives as "A, B or C"; with two keys this gives "LShift or RShift".
            choices += (i == 0 ? "" : i + 1 == keys.size() ? " or " : ", ") + KeyName(keys[i]);
        }
        return {std::nullopt, quoted + " is on more than one key; use " + choices};
    }
    if (!KeyLayout[static_cast<std::size_t>(keys.front())].onPicture) {
        return {std::nullopt, quoted + " is not on the keyboard picture and cannot be painted"};
    }
    return {keys.front(), {}};
}

// keyIndex must be a valid KeyLayout index; it is not checked here. A name is kept only if
// KeysCalled resolves it to exactly this key. Because own names win, a label is returned only when
// the own name is empty or shared.
std::string KeyName(int keyIndex) {
    const auto index = static_cast<std::size_t>(keyIndex);
    if (!KeyLayout[index].onPicture) {
        return {};
    }
    const KeyNames& names = AllKeyNames()[index];
    for (const std::string* name : {&names.own, &names.label}) {
        if (!name->empty() && KeysCalled(*name) == std::vector<int>{keyIndex}) {
            return *name;
        }
    }
    return {};
}

// Runs the same parsing as ApplySettings and throws the records away, so no image is needed.
std::optional<SettingError> CheckSettings(const std::vector<std::string>& assignments) {
    std::vector<Assignment> parsed;
    return ParseAll(assignments, parsed);
}

std::optional<SettingError> ApplySettings(ConfigImage& image,
                                          const std::vector<std::string>& assignments) {
    std::vector<Assignment> parsed;
    if (auto error = ParseAll(assignments, parsed)) {
        return error;
    }
    // At most one record of each kind exists here, because each kind handled through find has a
    // fixed target and ParseAll refuses duplicates.
    const auto find = [&parsed](Kind kind) -> const Assignment* {
        const auto found = std::find_if(parsed.begin(), parsed.end(),
                                        [kind](const Assignment& a) { return a.kind == kind; });
        return found == parsed.end() ? nullptr : &*found;
    };

    // All changes go to this copy; the early returns below leave image untouched, and only the
    // final assignment commits.
    ConfigImage result = image;
    // Plain fields, colour slots and DIY keys have distinct targets, so their order among
    // themselves does not matter.
    for (const Assignment& a : parsed) {
        if (a.kind == Kind::Number) {
            result.*a.member = a.value;
        } else if (a.kind == Kind::ColourSlot) {
            result.lightColours[a.index] = a.colour;
        } else if (a.kind == Kind::DiyKey) {
            // Each DIY entry is four bytes at the key's offset: a zero, then the three colour
            // bytes.
            const std::array<std::uint8_t, 4> entry{0, a.colour[0], a.colour[1], a.colour[2]};
            std::copy(entry.begin(), entry.end(), result.diyBlocks[a.index].begin() + a.keyOffset);
        }
    }
    // Game mode before Win Lock, so that "gameMode=on winLock=off" keeps the key unlocked.
    if (const Assignment* gameMode = find(Kind::GameMode)) {
        SetGameMode(result, gameMode->value == 1);
    }
    if (const Assignment* winLock = find(Kind::WinLock)) {
        // Refused, for example, for "winLock=on" alone when the image's game mode is off. The
        // game-mode change made above is thrown away with the copy.
        if (SetWinLock(result, winLock->value == 1) == WinLockChange::NeedsGameMode) {
            return ErrorAbout(winLock->text, "Win Lock can only be turned on in game mode");
        }
    }
    // The effect before an explicit colour selection, which then has to suit the effect.
    if (const Assignment* effect = find(Kind::Effect)) {
        // SelectEffect may itself change lightColourSelect; an explicit selection below overrides
        // it only if it suits the new effect.
        SelectEffect(result, effect->value);
    }
    if (const Assignment* select = find(Kind::ColourSelect)) {
        if (!ColourSelectAllowed(result.lightEffect, select->value)) {
            // Multicolour-only effects get a message naming the effect; every other refusal gets
            // the Static message.
            return ErrorAbout(
                select->text,
                IsMulticolourOnly(result.lightEffect)
                    ? std::string(EffectName(result.lightEffect)) + " is always multicolour (8)"
                    : "Static has no multicolour; choose a colour slot 1..7");
        }
        result.lightColourSelect = select->value;
    }
    image = result;
    return std::nullopt;
}

}  // namespace zentrik::cli

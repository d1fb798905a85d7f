// Fuzzes the values the command line takes: `set` assignments, `map` arguments and `macro`
// event texts.
//
// Input: one byte choosing the command (0 set, 1 map, 2 macro, modulo 3), then the arguments,
// separated by NUL bytes or newlines (a macro's text is the arguments joined with ", ").
// Checked:
//   set: what the check alone refuses is refused; a refused list leaves the image exactly as it
//     was; an accepted one, applied a second time, changes nothing more; show --json of the
//     result is taken back by apply as changing nothing.
//   map: a request names a key of the picture; a refusal says why on one line.
//   macro: a refused text leaves the lists empty; an accepted one, shown as show --json prints
//     it and read back, gives the same lists.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "MacroCommand.h"
#include "MapCommand.h"
#include "Settings.h"
#include "keyboard/KeyLayout.h"

namespace {

using namespace zentrik;
using fuzz::Require;

std::vector<std::string> Arguments(std::string_view text) {
    std::vector<std::string> arguments(1);
    for (const char c : text) {
        if (c == '\0' || c == '\n') {
            arguments.emplace_back();
        } else {
            arguments.back() += c;
        }
    }
    return arguments;
}

void Set(const std::vector<std::string>& assignments, bool sampled) {
    const auto checked = cli::CheckSettings(assignments);
    AppState* const state = &fuzz::FreshState(0);
    const auto applied = cli::ApplySettings(state->image, assignments);
    if (checked) {
        Require(applied.has_value(), "set accepts what its check refuses", checked->message);
    }
    if (applied) {
        Require(!applied->message.empty() && applied->message.find('\n') == std::string::npos,
                "a refusal is not one line", applied->message);
        Require(state->image == fuzz::FactoryState().image, "a refused set changed the image");
        return;
    }
    const ConfigImage once = state->image;
    const auto second = cli::ApplySettings(state->image, assignments);
    Require(!second.has_value(), "set refuses what it just applied",
            second ? second->message : std::string());
    Require(state->image == once, "set applied twice changes more");
    if (sampled) {
        fuzz::RequireShowTakenBack(*state);
    }
}

void Map(const std::vector<std::string>& arguments) {
    const auto parsed = cli::ParseMapCommand(arguments);
    if (parsed.request) {
        Require(parsed.request->keyIndex >= 0 && parsed.request->keyIndex < KeyCount,
                "map names no key of the picture");
    } else {
        Require(!parsed.error.empty() && parsed.error.find('\n') == std::string::npos,
                "a refusal is not one line", parsed.error);
    }
}

void Macro(const std::vector<std::string>& arguments, bool sampled) {
    std::string text;
    for (const auto& argument : arguments) {
        text += (text.empty() ? "" : ", ") + argument;
    }
    const auto parsed = cli::ParseMacroEvents(text);
    if (!parsed.error.empty()) {
        Require(parsed.error.find('\n') == std::string::npos, "a refusal is not one line",
                parsed.error);
        Require(parsed.vkEvents == MacroEventList{} && parsed.deviceEvents == MacroEventList{} &&
                    !parsed.hasDelays,
                "a refused text leaves events");
        return;
    }
    AppState* const state = &fuzz::FreshState(0);
    const auto k = AddMacro(state->macroStore, u"Fuzz");
    Require(k.has_value(), "a macro cannot be added");
    auto& record = state->macroStore[*k];
    record.recordDelays = parsed.hasDelays ? 1 : 0;
    record.deviceEvents = parsed.deviceEvents;
    record.vkEvents = parsed.vkEvents;
    ExportMacroBlocks(state->macroStore, state->image);
    TakeSnapshot(*state);

    const auto shown = nlohmann::json::parse(cli::ConfigurationJson(*state));
    std::string again;
    for (const auto& event : shown.at("macros").at(std::to_string(*k)).at("events")) {
        again += (again.empty() ? "" : ", ") + event.get<std::string>();
    }
    const auto reread = cli::ParseMacroEvents(again);
    Require(reread.error.empty(), "a shown macro is not read back", reread.error + "\n" + again);
    Require(reread.vkEvents == parsed.vkEvents && reread.deviceEvents == parsed.deviceEvents &&
                reread.hasDelays == parsed.hasDelays,
            "a shown macro reads back differently", text + "\n" + again);
    if (sampled) {
        fuzz::RequireShowTakenBack(*state);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    const std::uint8_t command = input.Byte() % 3;
    const auto arguments = Arguments(input.Rest());
    switch (command) {
        case 0:
            Set(arguments, fuzz::Sampled(data, size));
            break;
        case 1:
            Map(arguments);
            break;
        default:
            Macro(arguments, fuzz::Sampled(data, size));
            break;
    }
    return 0;
}

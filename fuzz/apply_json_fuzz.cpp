// Fuzzes `apply`: the JSON document it reads from a file or standard input, and the plan made
// from it over the state of a factory-new keyboard.
//
// Input: the document. Checked: a planned change of settings applies; planned macros are added
// or replaced as the command does; and planning the same document again over the result, then
// carrying that plan out, changes nothing more. (Key changes write keymap.bin and are planned
// only.)

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "Settings.h"
#include "config/MacroStore.h"

namespace {

using namespace zentrik;
using fuzz::Require;

// Carries out the settings and macros of a plan as `apply` does.
void CarryOut(const cli::ConfigPlan& plan, AppState& state) {
    if (!plan.settings.empty()) {
        const auto error = cli::ApplySettings(state.image, plan.settings);
        Require(!error.has_value(), "a planned setting is refused", error ? error->message : "");
    }
    for (const auto& change : plan.macros) {
        std::size_t number = change.number;
        const std::size_t named = NamedMacroCount(state.macroStore);
        Require(number <= named, "a planned macro number is past the next one");
        if (number == named) {
            const auto added = AddMacro(state.macroStore, change.name);
            Require(added.has_value(), "a planned macro cannot be added");
            number = *added;
        } else {
            Require(SetMacroName(state.macroStore[number], change.name), "a planned name refused");
        }
        MacroRecord& record = state.macroStore[number];
        SetLoopCount(record, change.loops);
        record.recordDelays = change.events.hasDelays ? 1 : 0;
        record.deviceEvents = change.events.deviceEvents;
        record.vkEvents = change.events.vkEvents;
    }
    if (!plan.macros.empty()) {
        ExportMacroBlocks(state.macroStore, state.image);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto parsed = cli::ParseConfigDocument(text);
    if (!parsed.document) {
        Require(!parsed.error.empty() && parsed.error.find('\n') == std::string::npos,
                "a refusal is not one line", parsed.error);
        return 0;
    }
    AppState* const state = &fuzz::FreshState(0);
    const auto first = cli::PlanConfig(*parsed.document, *state);
    if (!first.plan) {
        Require(!first.error.empty() && first.error.find('\n') == std::string::npos,
                "a refusal is not one line", first.error);
        return 0;
    }
    CarryOut(*first.plan, *state);

    AppState* const once = &fuzz::FreshState(1);
    *once = *state;
    const auto second = cli::PlanConfig(*parsed.document, *state);
    Require(second.plan.has_value(), "a document applied is refused the second time", second.error);
    CarryOut(*second.plan, *state);
    Require(state->image == once->image && state->macroStore == once->macroStore,
            "a document applied twice changes more");
    return 0;
}

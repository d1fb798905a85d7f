#pragma once
// The keyboard's whole configuration as one JSON document: what `zentrikctl show --json` prints
// and `zentrikctl apply` takes back. Pure functions over the program's state; the session
// reads the document, runs the plan on a copy of the state and saves.
//
// The document, in this order:
//   the settings of the configuration image (reportRate .. keyMap, firmware), as before;
//   "diy": five objects, one per DIY effect, every key of the picture -> "#rrggbb";
//   "keys": every key `map` can reassign -> its assignment in map's words:
//       "default", "disable" (the factory assignment, the key switched off),
//       {"single": KEY}, {"combine": "KEY+KEY"}, {"function": LABEL}, {"macro": N},
//       {"sound"|"program"|"file"|"folder": PATH}, each with "enabled": false when the key is
//       switched off;
//   "macros": {"N": {"name": NAME, "loops": L, "events": ["LCtrl dn", "50 ms", ...]}}.
// Keys and macros are listed in a fixed order, so one configuration always prints the same bytes.
//
// `apply` takes any part of the document. What it names and what the keyboard already has
// (as show would print it) is left alone; everything else is checked with the rules of `set`,
// `map` and `macro add` and changed. keyMap, keyEnableMask and firmware are only shown: they are
// accepted and not applied. Macros are replaced by number; the number after the last macro adds
// one. Events may also be one text as `macro add` takes it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MacroCommand.h"
#include "MapCommand.h"
#include "config/AppState.h"

namespace zentrik::cli {

// show --json, with a final newline.
std::string ConfigurationJson(const AppState& state);

// A document whose syntax, fields and shapes are checked; its values are not yet.
struct ConfigDocument {
    std::string text;  // compact JSON
};

struct ConfigDocumentParse {
    std::optional<ConfigDocument> document;
    // One line, set when document is empty: malformed JSON with its line and column, a field
    // given twice, unknown fields by name, a value of the wrong shape by its place.
    std::string error;
};
ConfigDocumentParse ParseConfigDocument(std::string_view text);

struct MacroChange {
    std::size_t number = 0;  // the macro count adds a macro
    std::u16string name;
    std::uint16_t loops = 1;
    ParsedEvents events;
};

struct KeyChange {
    MapRequest request;  // changesEnable: only the enable bit changes
    bool enabled = true;
};

// What apply changes: only what differs from the state.
struct ConfigPlan {
    std::vector<std::string> settings;  // set's NAME=VALUE assignments
    std::vector<MacroChange> macros;    // by ascending number
    std::vector<KeyChange> keys;

    bool Empty() const { return settings.empty() && macros.empty() && keys.empty(); }
};

struct ConfigPlanning {
    std::optional<ConfigPlan> plan;
    std::string error;  // one line naming the field, set when plan is empty
};

// Checks every value that would change something against `state` (the keyboard's settings,
// the key records and the macros) and with the rules between settings; nothing is changed.
// Key entries may name a macro the same document adds.
ConfigPlanning PlanConfig(const ConfigDocument& document, const AppState& state);

}  // namespace zentrik::cli

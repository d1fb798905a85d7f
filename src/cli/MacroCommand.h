#pragma once
// `zentrikctl macro ...`: macros written as text, and what a deleted macro does to key bindings.

#include <optional>
#include <string>
#include <vector>

#include "config/MacroStore.h"
#include "keyboard/ConfigImage.h"

namespace zentrik::cli {

struct ParsedEvents {
    MacroEventList deviceEvents{};
    MacroEventList vkEvents{};
    bool hasDelays = false;
    std::string error;  // set when the text is refused; the lists are then empty
};

// "LCtrl dn, C dn, 50 ms, C up, LCtrl up": key names as the program shows them, each followed
// by dn or up; "N ms" is the pause before the next event (0..60000). The first event never
// waits. Refused when a name is unknown, a pause dangles at the end or the events do not fit.
ParsedEvents ParseMacroEvents(const std::string& text);

// One line per named macro: "N  name  (loops L, E events)".
std::vector<std::string> DescribeMacros(const MacroTable& store);

// What deleting macro `removed` does to keys bound to macro numbers: each key bound to it or to
// a later macro now plays another one (or nothing). One warning line per such key.
std::vector<std::string> ShiftedBindings(const ConfigImage& image, const MacroTable& before,
                                         std::size_t removed);

}  // namespace zentrik::cli

#pragma once
// Keys play macros by number, and removing a macro renumbers the ones after it without touching
// the keys: what each key bound to a moved number plays afterwards.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "config/MacroStore.h"
#include "keyboard/ConfigImage.h"

namespace zentrik {

struct RenumberedKey {
    int keyIndex = 0;
    std::u16string label;  // as the key is called on screen
    std::size_t macroNumber = 0;
    std::u16string wasPlaying;               // the macro that had the number before
    std::optional<std::u16string> nowPlays;  // the macro that has it after; none when no macro does
};

// Every key whose entry in the image's key map plays macro `removed` or a later named macro of
// `before` (the table before macro `removed` is taken out), in key order.
std::vector<RenumberedKey> KeysRenumberedByRemoval(const ConfigImage& image,
                                                   const MacroTable& before, std::size_t removed);

// The key's label, or the name of its key code for the keys the picture does not show.
std::u16string KeyLabel(int keyIndex);

}  // namespace zentrik

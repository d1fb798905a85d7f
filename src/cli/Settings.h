#pragma once
// `zentrikctl set NAME=VALUE...`: reads the assignments and applies them to the configuration
// image with the window's own lighting and game-mode rules (config/SettingsRules.h). Touches
// neither the keyboard nor any file; the caller runs the write-back afterwards.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/SettingsRules.h"
#include "keyboard/ConfigImage.h"

namespace zentrik::cli {

struct SettingError {
    std::string message;  // one line: "<assignment as given>: <what is wrong>"
};

// Applies every assignment or none: on an error the image is left exactly as it was.
//
// Names are the keys of `show --json` plus two families, all case-insensitive:
//   reportRate 0..3, responseTime 1..10, lightSpeed 0..9, lightBrightness 0..50,
//   lightColourSelect 1..8, lightDirection 1..4 (decimal numbers only);
//   lightEffect as a code or an effect name (EffectTable);
//   gameMode, winLock as 0/1 or off/on;
//   lightColours.N=#RRGGBB with slot N 0..6 ('#' optional, hex in either case);
//   diy.K.KEY=#RRGGBB paints one key of DIY effect K (1..5); KEY as FindKeyByName takes it.
// Whitespace around names and values is ignored. Two assignments to the same thing are refused.
//
// The panels' rules hold whatever order the assignments come in:
//   - choosing Static turns a multicolour selection into colour slot 1; choosing Wave, Spectrum
//     or Raindrop selects multicolour (8); an explicit lightColourSelect is checked against the
//     resulting effect (Static never 8, those three only 8);
//   - turning game mode on also turns Win Lock on unless game mode was already on, turning it
//     off turns Win Lock off; an explicit winLock is applied after that, and winLock=1 needs
//     game mode on.
// Nothing else changes as a side effect; winLock reaches keyEnableMask only in the write-back.
// An empty list is refused.
std::optional<SettingError> ApplySettings(ConfigImage& image,
                                          const std::vector<std::string>& assignments);

// What ApplySettings can refuse without knowing the keyboard's settings: an empty list, unknown
// names, values out of range, two assignments to the same thing. The rules between settings
// depend on what the keyboard holds, so only ApplySettings checks them.
std::optional<SettingError> CheckSettings(const std::vector<std::string>& assignments);

struct KeyLookup {
    std::optional<int> keyIndex;  // index into KeyLayout
    std::string error;            // set when keyIndex is empty
};

// Finds the key of the keyboard picture that `name` stands for, ignoring case. A key's own name
// is its virtual-key name without trailing spaces; keypad keys whose virtual-key name does not
// say so get "-num" appended ("Enter-num", "/-num"), so that "Enter" and "/" mean the main keys.
// Own names are tried first, then the cap labels of the picture. A name that fits several keys
// is refused with the names that tell them apart ("Shift": LShift or RShift). The media keys
// are not on the picture and are refused.
KeyLookup FindKeyByName(std::string_view name);

// A name FindKeyByName takes for exactly this key: its own name when no other key shares it,
// else its cap label. Empty for the media keys.
std::string KeyName(int keyIndex);

}  // namespace zentrik::cli

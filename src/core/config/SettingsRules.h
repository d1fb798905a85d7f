#pragma once
// The rules between the lighting settings and between game mode and Win Lock, kept once for
// every front end: the window's side panel and zentrikctl both change the image through these.

#include <array>
#include <cstdint>
#include <string_view>

#include "keyboard/ConfigImage.h"

namespace zentrik {

inline constexpr std::uint8_t StaticEffect = 1;
// lightColourSelect's value for "all colours"; 1..7 pick one colour slot.
inline constexpr std::uint8_t MulticolourSelect = 8;

struct EffectEntry {
    std::uint8_t code;  // value of lightEffect
    std::u16string_view english;
    std::u16string_view chinese;
};
inline constexpr int EffectCount = 16;

// Every effect the keyboard offers, in the order of the window's effect list.
extern const std::array<EffectEntry, EffectCount> EffectTable;

// The entry of `code`, or nullptr for a code outside EffectTable.
const EffectEntry* FindEffect(std::uint8_t code);

// The English name as plain ASCII, or "unknown" for a code outside EffectTable. The view stays
// valid for the whole run.
std::string_view EffectName(std::uint8_t code);

// Wave, Spectrum and Raindrop have no single colour: they always run multicoloured.
bool IsMulticolourOnly(std::uint8_t effect);

// Whether a lightColourSelect of `select` (1..7 a slot, 8 multicolour) suits `effect`: Static
// never runs multicoloured, the multicolour-only effects only do. Under a DIY effect or an
// unlisted code the selection merely waits for the next colour effect, so anything goes.
bool ColourSelectAllowed(std::uint8_t effect, std::uint8_t select);

// Chooses an effect as the effect list does: the colour selection is made to suit it (a
// multicolour selection falls back to slot 1 under Static; the multicolour-only effects select
// multicolour) and the direction is left alone.
void SelectEffect(ConfigImage& image, std::uint8_t effect);

// Switching game mode on also locks the Win key, unless game mode was already on (then nothing
// changes, an unlocked key stays unlocked); switching it off always unlocks the key.
void SetGameMode(ConfigImage& image, bool on);

enum class WinLockChange {
    Taken,
    NeedsGameMode,  // the lock was asked for with game mode off; the image is unchanged
};

// Win Lock can always be switched off, and switched on only while game mode is on (1). The
// lock reaches the keyboard through keyEnableMask only when the changes are written.
WinLockChange SetWinLock(ConfigImage& image, bool on);

}  // namespace zentrik

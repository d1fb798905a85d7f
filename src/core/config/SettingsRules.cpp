/*
 * Holds the table of lighting effects and the rules that keep the colour selection, game mode and
 * Win Lock consistent inside a ConfigImage. FindEffect searches EffectTable by code. EffectName
 * maps the found entry back to its table index to pick a narrowed name. ColourSelectAllowed only
 * checks a pairing, while SelectEffect, SetGameMode and SetWinLock write the image fields directly
 * to keep the same pairings.
 */
#include "config/SettingsRules.h"

#include <string>

namespace zentrik {

// The codes are not contiguous (7 and 9 are among those absent), so lookups search the table
// instead of indexing it by code.
const std::array<EffectEntry, EffectCount> EffectTable{{
    {1, u"Static", u"全亮"},
    {2, u"Breathing", u"呼吸"},
    {3, u"Wave", u"波浪"},
    {4, u"Reactive", u"随按渐灭"},
    {5, u"Sidewinder", u"蛇形跑马"},
    {6, u"Ripple", u"涟漪"},
    {8, u"Spectrum", u"霓虹"},
    {10, u"Raindrop", u"雨滴"},
    {11, u"Vortex", u"环形跑马"},
    {12, u"Spotlight", u"对冲"},
    {13, u"Radar", u"雷达"},
    {51, u"DIY1", u"DIY1"},
    {52, u"DIY2", u"DIY2"},
    {53, u"DIY3", u"DIY3"},
    {54, u"DIY4", u"DIY4"},
    {55, u"DIY5", u"DIY5"},
}};

const EffectEntry* FindEffect(std::uint8_t code) {
    for (const auto& entry : EffectTable) {
        if (entry.code == code) {
            return &entry;
        }
    }
    return nullptr;
}

std::string_view EffectName(std::uint8_t code) {
    // The English names are ASCII; narrowed once so that callers get a lasting view.
    static const auto names = [] {
        std::array<std::string, EffectCount> narrow;
        for (std::size_t i = 0; i < narrow.size(); ++i) {
            for (const char16_t c : EffectTable[i].english) {
                narrow[i] += static_cast<char>(c);
            }
        }
        return narrow;
    }();
    const EffectEntry* entry = FindEffect(code);
    return entry == nullptr
               ? "unknown"
               : std::string_view(names[static_cast<std::size_t>(entry - &EffectTable[0])]);
}

bool IsMulticolourOnly(std::uint8_t effect) {
    return effect == 3 || effect == 8 || effect == 10;
}

bool ColourSelectAllowed(std::uint8_t effect, std::uint8_t select) {
    if (effect == StaticEffect) {
        return select != MulticolourSelect;
    }
    if (IsMulticolourOnly(effect)) {
        return select == MulticolourSelect;
    }
    return true;
}

void SelectEffect(ConfigImage& image, std::uint8_t effect) {
    image.lightEffect = effect;
    // Choosing Static with select 8 sets slot 1; Static with select 3 leaves 3 alone.
    if (effect == StaticEffect && image.lightColourSelect == MulticolourSelect) {
        image.lightColourSelect = 1;
    }
    if (IsMulticolourOnly(effect)) {
        image.lightColourSelect = MulticolourSelect;
    }
}

void SetGameMode(ConfigImage& image, bool on) {
    if (!on) {
        image.gameMode = 0;
        image.winLock = 0;
    } else if (image.gameMode == 0) {
        image.gameMode = 1;
        image.winLock = 1;
    }
}

WinLockChange SetWinLock(ConfigImage& image, bool on) {
    // Only a gameMode of exactly 1 allows the lock; any other value refuses it.
    if (on && image.gameMode != 1) {
        return WinLockChange::NeedsGameMode;
    }
    image.winLock = on ? 1 : 0;
    return WinLockChange::Taken;
}

}  // namespace zentrik

#pragma once
// Everything a key can be assigned to besides keys, macros and host actions: media controls,
// shortcuts and window functions, each with the key-map entry the keyboard executes. The key
// assignment window shows the labels in the current language and the commit finds a function by
// that label again. Also the rules that turn captured keys into an entry.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/Language.h"
#include "keyboard/ConfigImage.h"

namespace zentrik {

enum class FunctionGroup : std::uint8_t { None, Media, Shortcut, Windows };

struct CatalogueFunction {
    FunctionGroup group;
    std::u16string_view english;
    std::u16string_view chinese;
    KeyMapEntry entry;
};

struct FunctionGroupHeading {
    FunctionGroup group;
    std::u16string_view english;
    std::u16string_view chinese;
};

inline constexpr std::size_t FunctionCount = 23;

// In the order of the window's function tree: the ungrouped functions first, then each group.
extern const std::array<CatalogueFunction, FunctionCount> FunctionCatalogue;
// Headings of the tree's groups, in tree order. A heading is not a function.
extern const std::array<FunctionGroupHeading, 3> FunctionGroupHeadings;

// Exact, case-sensitive match of the whole label: the Chinese labels when `languageId` is
// Chinese, the English ones for any other value. nullptr when no function has that label.
const CatalogueFunction* FindFunctionByLabel(std::u16string_view label, LanguageId languageId);
// The function whose entry equals all four bytes of `entry`, or nullptr.
const CatalogueFunction* FindFunctionByEntry(const KeyMapEntry& entry);

std::u16string_view LabelOf(const CatalogueFunction& function, LanguageId languageId);
std::u16string_view LabelOf(const FunctionGroupHeading& heading, LanguageId languageId);

// The HID keyboard usage the keyboard sends for a virtual-key code; 0 for unlisted codes.
std::uint8_t UsageOfVk(std::uint8_t vk);

// A single captured key: its usage in code2, except that the four media keys become consumer
// entries (usages 0x83, 0xCD, 0xE9, 0xEA).
KeyMapEntry SingleEntryOf(std::uint8_t vk);

// Up to three captured keys pressed together: their usages in code1..code3, missing ones 0.
// No consumer rule, so a one-key combination carries its usage in code1.
KeyMapEntry CombineEntryOf(std::span<const std::uint8_t> vks);

}  // namespace zentrik

// The ends of the letter ranges and the characters just beside them, by keysym and as a portable
// key; and a QWERTZ layout, where the key in the US Y position types 'z' and names Z.

#include <gtest/gtest.h>

#include <cstdint>

#include "keyboard/VirtualKeys.h"

namespace zentrik {
namespace {

// X11 keycodes (Linux input code + 8) of the keys in the US Y and Z positions.
constexpr std::uint32_t UsYPosition = 21 + 8;
constexpr std::uint32_t UsZPosition = 44 + 8;

TEST(VirtualKeyLetters, RangeEdgesAndTheirNeighbours) {
    struct Case {
        char32_t character;
        int vk;
    };
    const Case cases[] = {
        {U'a', 0x41}, {U'z', 0x5A}, {U'A', 0x41}, {U'Z', 0x5A},
        {U'`', 0xC0}, {U'{', 0xDB}, {U'@', 0x32}, {U'[', 0xDB},
    };
    for (const Case& c : cases) {
        const auto character = static_cast<char>(c.character);
        EXPECT_EQ(VirtualKeyOf({c.character, 0, {}}), c.vk) << "keysym " << character;
        EXPECT_EQ(VirtualKeyOf({0, 0, {c.character, NamedKey::None, false}}), c.vk)
            << "portable " << character;
    }
}

TEST(VirtualKeyLetters, QwertzLettersAreNamedByWhatTheyType) {
    struct Case {
        const char* what;
        KeyEventSource source;
        int vk;
    };
    const Case cases[] = {
        {"z on the US Y key", {U'z', UsYPosition, {}}, 0x5A},
        {"Z (Shift) on the US Y key", {U'Z', UsYPosition, {}}, 0x5A},
        {"y on the US Z key", {U'y', UsZPosition, {}}, 0x59},
        {"Y (Shift) on the US Z key", {U'Y', UsZPosition, {}}, 0x59},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VirtualKeyOf(c.source), c.vk) << c.what;
    }
}

}  // namespace
}  // namespace zentrik

/*
 * Exercises VirtualKeyOf, which turns a KeyEventSource into a virtual-key code, or 0 when nothing
 * matches. A KeyEventSource can carry an X11 keysym, an X11 keycode and a portable key
 * description. Small helpers build sources that fill one route and leave the others zero. Each
 * route is checked through its own table-driven loop, and a final sweep confirms that every key in
 * KeyLayout can be reached through each route.
 */
#include "keyboard/VirtualKeys.h"

#include <gtest/gtest.h>

#include <bitset>
#include <cstdint>

#include "keyboard/KeyLayout.h"

namespace {

using zentrik::KeyEventSource;
using zentrik::NamedKey;
using zentrik::PortableKey;
using zentrik::VirtualKeyOf;

// One table row: a label printed on failure, the input event, and the expected code, where 0 means
// no code.
struct Case {
    const char* what;
    KeyEventSource source;
    int vk;
};

// Keycode 0 means no position is known, and the portable part is left empty, so only the keysym
// (and a keycode, if one is given) decides.
KeyEventSource Keysym(std::uint32_t keysym, std::uint32_t keycode = 0) {
    return {keysym, keycode, {}};
}
// Keysym and keycode are both 0, so only the portable description can produce a code. The keypad
// flag selects the keypad variant of the key.
KeyEventSource Portable(NamedKey key, bool keypad = false) {
    return {0, 0, {0, key, keypad}};
}
KeyEventSource Portable(char32_t c, bool keypad = false) {
    return {0, 0, {c, NamedKey::None, keypad}};
}

// Shifted symbols map to the code of the unshifted key: '!' gives 0x31 like '1', and ')' gives
// 0x30. Meta_L and AltGr fold onto the Alt codes. Keypad keysyms give the same code with and
// without Num Lock. The three keypad decimal keysyms share 0x6E. A dead key or keysym 0 gives 0.
TEST(VirtualKeys, KeysymsGiveTheCodeOfTheKeyPressed) {
    const Case cases[] = {
        {"Shift_L", Keysym(0xFFE1), 0xA0},
        {"Shift_R", Keysym(0xFFE2), 0xA1},
        {"Control_L", Keysym(0xFFE3), 0xA2},
        {"Control_R", Keysym(0xFFE4), 0xA3},
        {"Alt_L", Keysym(0xFFE9), 0xA4},
        {"Alt_R", Keysym(0xFFEA), 0xA5},
        {"Meta_L (Shift+Alt)", Keysym(0xFFE7), 0xA4},
        {"ISO_Level3_Shift (AltGr)", Keysym(0xFE03), 0xA5},
        {"Super_L", Keysym(0xFFEB), 0x5B},
        {"Super_R", Keysym(0xFFEC), 0x5C},
        {"Menu", Keysym(0xFF67), 0x5D},
        {"a", Keysym('a'), 0x41},
        {"Z", Keysym('Z'), 0x5A},
        {"0", Keysym('0'), 0x30},
        {"exclam (Shift+1)", Keysym('!'), 0x31},
        {"parenright (Shift+0)", Keysym(')'), 0x30},
        {"F1", Keysym(0xFFBE), 0x70},
        {"F12", Keysym(0xFFC9), 0x7B},
        {"F24", Keysym(0xFFD5), 0x87},
        {"Return", Keysym(0xFF0D), 0x0D},
        {"ISO_Left_Tab (Shift+Tab)", Keysym(0xFE20), 0x09},
        {"Print", Keysym(0xFF61), 0x2C},
        {"Sys_Req (Alt+Print)", Keysym(0xFF15), 0x2C},
        {"Break (Control+Pause)", Keysym(0xFF6B), 0x13},
        {"Scroll_Lock", Keysym(0xFF14), 0x91},
        {"Num_Lock", Keysym(0xFF7F), 0x90},
        {"Prior", Keysym(0xFF55), 0x21},
        {"Delete", Keysym(0xFFFF), 0x2E},
        {"KP_0", Keysym(0xFFB0), 0x60},
        {"KP_9", Keysym(0xFFB9), 0x69},
        {"KP_Home (keypad 7 without Num Lock)", Keysym(0xFF95), 0x67},
        {"KP_Begin (keypad 5 without Num Lock)", Keysym(0xFF9D), 0x65},
        {"KP_Delete", Keysym(0xFF9F), 0x6E},
        {"KP_Decimal", Keysym(0xFFAE), 0x6E},
        {"KP_Separator", Keysym(0xFFAC), 0x6E},
        {"KP_Enter", Keysym(0xFF8D), 0x6C},
        {"KP_Multiply", Keysym(0xFFAA), 0x6A},
        {"KP_Add", Keysym(0xFFAB), 0x6B},
        {"KP_Subtract", Keysym(0xFFAD), 0x6D},
        {"KP_Divide", Keysym(0xFFAF), 0x6F},
        {"semicolon", Keysym(';'), 0xBA},
        {"colon", Keysym(':'), 0xBA},
        {"plus", Keysym('+'), 0xBB},
        {"less (Shift+comma)", Keysym('<', 59), 0xBC},
        {"underscore", Keysym('_'), 0xBD},
        {"period", Keysym('.'), 0xBE},
        {"question", Keysym('?'), 0xBF},
        {"asciitilde", Keysym('~'), 0xC0},
        {"braceleft", Keysym('{'), 0xDB},
        {"bar", Keysym('|'), 0xDC},
        {"bracketright", Keysym(']'), 0xDD},
        {"quotedbl", Keysym('"'), 0xDE},
        {"XF86AudioRaiseVolume", Keysym(0x1008FF13), 0xAF},
        {"XF86AudioMute", Keysym(0x1008FF12), 0xAD},
        {"XF86AudioPlay", Keysym(0x1008FF14), 0xB3},
        {"XF86Tools (the media key)", Keysym(0x1008FF81), 0xB5},
        {"dead_grave", Keysym(0xFE50), 0},
        {"nothing", Keysym(0), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VirtualKeyOf(c.source), c.vk) << c.what;
    }
}

// The keycode decides when the keysym has no code of its own: a non-Latin letter, no keysym at
// all, or keycode 94, which gives 0xE2 whatever it types. A keysym that does name a key beats its
// position: 'a' on keycode 24 still gives 0x41. An unmappable keysym at an unknown keycode gives
// 0.
TEST(VirtualKeys, KeycodeDecidesForTheExtraKeyAndForSymbolsWithoutACode) {
    const Case cases[] = {
        {"extra key, US symbols", Keysym('<', 94), 0xE2},
        {"extra key, UK symbols", Keysym('\\', 94), 0xE2},
        {"odiaeresis on the semicolon key", Keysym(0xF6, 47), 0xBA},
        {"Cyrillic ef on the A key", Keysym(0x6C6, 38), 0x41},
        {"no keysym, right Control", Keysym(0, 105), 0xA3},
        {"no keysym, keypad Enter", Keysym(0, 104), 0x6C},
        {"media key", Keysym(0, 171 + 8), 0xB5},
        {"keysym wins over position (AZERTY a on the Q key)", Keysym('a', 24), 0x41},
        {"unknown position", Keysym(0xF6, 200), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VirtualKeyOf(c.source), c.vk) << c.what;
    }
}

// The keypad flag moves Home, Enter, digits and '*' onto their keypad codes, while Escape keeps
// 0x1B. Characters and keys with no code here, such as é or keypad '=', give 0. F13 is built as F1
// + 12, which relies on the F-key enumerators being consecutive.
TEST(VirtualKeys, PortableKeysFillInWithoutNativeCodes) {
    const Case cases[] = {
        {"Shift", Portable(NamedKey::LeftShift), 0xA0},
        {"Control", Portable(NamedKey::LeftControl), 0xA2},
        {"Alt", Portable(NamedKey::LeftAlt), 0xA4},
        {"Meta", Portable(NamedKey::LeftWin), 0x5B},
        {"A", Portable(U'A'), 0x41},
        {"a", Portable(U'a'), 0x41},
        {"!", Portable(U'!'), 0x31},
        {"Home", Portable(NamedKey::Home), 0x24},
        {"keypad Home", Portable(NamedKey::Home, true), 0x67},
        {"Enter", Portable(NamedKey::Enter), 0x0D},
        {"keypad Enter", Portable(NamedKey::Enter, true), 0x6C},
        {"keypad 7", Portable(U'7', true), 0x67},
        {"keypad *", Portable(U'*', true), 0x6A},
        {"keypad Escape keeps its code", Portable(NamedKey::Escape, true), 0x1B},
        {"keypad =, not on this keyboard", Portable(U'=', true), 0},
        {"F13", Portable(static_cast<NamedKey>(static_cast<int>(NamedKey::F1) + 12)), 0x7C},
        {"e acute", Portable(U'\u00E9'), 0},
        {"nothing", Portable(NamedKey::None), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VirtualKeyOf(c.source), c.vk) << c.what;
    }
}

// Each way of naming a key reaches every key of the keyboard (Fn sends nothing itself).
TEST(VirtualKeys, EveryKeyOfTheLayoutHasACodeByEveryRoute) {
    // Each set holds one bit per code the route reached. Misses set bit 0, which the loop below
    // does not test.
    std::bitset<256> byKeysym, byKeycode, byPortable;
    // Covers every keysym up to 0xFFFF, then the 0x1008FF00 block where the media keysyms used
    // above lie.
    for (std::uint32_t keysym = 1; keysym <= 0xFFFF; ++keysym) {
        byKeysym.set(VirtualKeyOf(Keysym(keysym)));
    }
    for (std::uint32_t keysym = 0x1008FF00; keysym <= 0x1008FFFF; ++keysym) {
        byKeysym.set(VirtualKeyOf(Keysym(keysym)));
    }
    // The keycode route gets keysym 0 so the position alone decides, for every keycode from 1 to
    // 255.
    for (std::uint32_t keycode = 1; keycode < 256; ++keycode) {
        byKeycode.set(VirtualKeyOf(Keysym(0, keycode)));
    }
    // The portable route is tried with printable ASCII and every NamedKey value from 0 through
    // LaunchApp2, each with the keypad flag both off and on.
    for (const bool keypad : {false, true}) {
        for (char32_t c = 0x20; c < 0x7F; ++c) {
            byPortable.set(VirtualKeyOf(Portable(c, keypad)));
        }
        for (int named = 0; named <= static_cast<int>(NamedKey::LaunchApp2); ++named) {
            byPortable.set(VirtualKeyOf(Portable(static_cast<NamedKey>(named), keypad)));
        }
    }
    for (int key = 0; key < zentrik::KeyCount; ++key) {
        if (key == zentrik::FnKeyIndex) {
            continue;
        }
        const int vk = zentrik::KeyLayout[static_cast<std::size_t>(key)].vk;
        // Every key, including the one with code 0xE2, must be reachable by position.
        EXPECT_TRUE(byKeycode[static_cast<std::size_t>(vk)]) << "key " << key << " by keycode";
        // The extra key types characters of other keys; only its position names it.
        if (vk != 0xE2) {
            EXPECT_TRUE(byKeysym[static_cast<std::size_t>(vk)]) << "key " << key << " by keysym";
            EXPECT_TRUE(byPortable[static_cast<std::size_t>(vk)]) << "key " << key << " portable";
        }
    }
}

}  // namespace

/*
 * Turns a key event into a Windows virtual-key code, with 0 meaning none. The event may be given
 * as an X11 keysym, an X11 keycode or a portable description. VirtualKeyOf tries these in that
 * order, after one fixed position check. Keysyms are mapped through character ranges and tables
 * onto PortableKey values, and keycodes through their US-layout position. The portable key goes
 * through the same named and character tables as the keysyms. Every table is constant and searched
 * linearly, and the first match wins. Each lookup returns 0 when nothing matches, which hands
 * control to the next source.
 */
#include "keyboard/VirtualKeys.h"

#include <array>
#include <span>

namespace zentrik {

namespace {

struct NamedCode {
    NamedKey key;
    std::uint8_t vk;
};

// The codes of named keys away from the keypad. No entry uses 0, which Find returns for a missing
// key.
constexpr NamedCode NamedCodes[] = {
    {NamedKey::Escape, 0x1B},
    {NamedKey::Tab, 0x09},
    {NamedKey::Backspace, 0x08},
    {NamedKey::Enter, 0x0D},
    {NamedKey::Insert, 0x2D},
    {NamedKey::Delete, 0x2E},
    {NamedKey::Pause, 0x13},
    {NamedKey::PrintScreen, 0x2C},
    {NamedKey::ScrollLock, 0x91},
    {NamedKey::CapsLock, 0x14},
    {NamedKey::NumLock, 0x90},
    {NamedKey::Home, 0x24},
    {NamedKey::End, 0x23},
    {NamedKey::PageUp, 0x21},
    {NamedKey::PageDown, 0x22},
    {NamedKey::Left, 0x25},
    {NamedKey::Up, 0x26},
    {NamedKey::Right, 0x27},
    {NamedKey::Down, 0x28},
    {NamedKey::Clear, 0x0C},
    {NamedKey::LeftShift, 0xA0},
    {NamedKey::RightShift, 0xA1},
    {NamedKey::LeftControl, 0xA2},
    {NamedKey::RightControl, 0xA3},
    {NamedKey::LeftAlt, 0xA4},
    {NamedKey::RightAlt, 0xA5},
    {NamedKey::LeftWin, 0x5B},
    {NamedKey::RightWin, 0x5C},
    {NamedKey::Menu, 0x5D},
    {NamedKey::Select, 0x29},
    {NamedKey::Execute, 0x2B},
    {NamedKey::Help, 0x2F},
    {NamedKey::Sleep, 0x5F},
    {NamedKey::BrowserBack, 0xA6},
    {NamedKey::BrowserForward, 0xA7},
    {NamedKey::BrowserRefresh, 0xA8},
    {NamedKey::BrowserStop, 0xA9},
    {NamedKey::BrowserSearch, 0xAA},
    {NamedKey::BrowserFavorites, 0xAB},
    {NamedKey::BrowserHome, 0xAC},
    {NamedKey::VolumeMute, 0xAD},
    {NamedKey::VolumeDown, 0xAE},
    {NamedKey::VolumeUp, 0xAF},
    {NamedKey::MediaNext, 0xB0},
    {NamedKey::MediaPrevious, 0xB1},
    {NamedKey::MediaStop, 0xB2},
    {NamedKey::MediaPlayPause, 0xB3},
    {NamedKey::LaunchMail, 0xB4},
    {NamedKey::LaunchMedia, 0xB5},
    {NamedKey::LaunchApp1, 0xB6},
    {NamedKey::LaunchApp2, 0xB7},
};

// The keypad's own codes for the keys that move the cursor without Num Lock.
constexpr NamedCode KeypadNamedCodes[] = {
    {NamedKey::Enter, 0x6C}, {NamedKey::Insert, 0x60},   {NamedKey::End, 0x61},
    {NamedKey::Down, 0x62},  {NamedKey::PageDown, 0x63}, {NamedKey::Left, 0x64},
    {NamedKey::Clear, 0x65}, {NamedKey::Right, 0x66},    {NamedKey::Home, 0x67},
    {NamedKey::Up, 0x68},    {NamedKey::PageUp, 0x69},   {NamedKey::Delete, 0x6E},
};

struct CharacterCode {
    char32_t character;
    std::uint8_t vk;
};

// Punctuation of the US layout, unshifted and shifted, on the key that types it.
constexpr CharacterCode PunctuationCodes[] = {
    {U' ', 0x20}, {U';', 0xBA}, {U':', 0xBA}, {U'=', 0xBB},  {U'+', 0xBB}, {U',', 0xBC},
    {U'<', 0xBC}, {U'-', 0xBD}, {U'_', 0xBD}, {U'.', 0xBE},  {U'>', 0xBE}, {U'/', 0xBF},
    {U'?', 0xBF}, {U'`', 0xC0}, {U'~', 0xC0}, {U'[', 0xDB},  {U'{', 0xDB}, {U'\\', 0xDC},
    {U'|', 0xDC}, {U']', 0xDD}, {U'}', 0xDD}, {U'\'', 0xDE}, {U'"', 0xDE}, {U')', 0x30},
    {U'!', 0x31}, {U'@', 0x32}, {U'#', 0x33}, {U'$', 0x34},  {U'%', 0x35}, {U'^', 0x36},
    {U'&', 0x37}, {U'*', 0x38}, {U'(', 0x39},
};

// Keypad punctuation: '.' and ',' share the decimal key's code, and space keeps the main space
// code.
constexpr CharacterCode KeypadCharacterCodes[] = {
    {U'*', 0x6A}, {U'+', 0x6B}, {U'-', 0x6D},
    {U'.', 0x6E}, {U',', 0x6E},  // the decimal key of layouts that write a decimal comma
    {U'/', 0x6F}, {U' ', 0x20},
};

// A linear search that returns the first matching entry's code, or 0 when the key is absent.
// Callers treat 0 as "try the next table".
std::uint8_t Find(std::span<const NamedCode> table, NamedKey key) {
    for (const NamedCode& entry : table) {
        if (entry.key == key) {
            return entry.vk;
        }
    }
    return 0;
}

std::uint8_t Find(std::span<const CharacterCode> table, char32_t character) {
    for (const CharacterCode& entry : table) {
        if (entry.character == character) {
            return entry.vk;
        }
    }
    return 0;
}

// F1..F24 are computed, not looked up. The arithmetic needs F1 through F24 to be consecutive in
// NamedKey, so that F5 is F1 + 4 and gives 0x74.
std::uint8_t FromNamed(NamedKey key, bool keypad) {
    if (key >= NamedKey::F1 && key <= NamedKey::F24) {
        return static_cast<std::uint8_t>(0x70 +
                                         (static_cast<int>(key) - static_cast<int>(NamedKey::F1)));
    }
    // A keypad key first gets its keypad code. A keypad key that the keypad table lacks, such as a
    // Shift key, falls back to its main code.
    if (keypad) {
        if (const std::uint8_t vk = Find(KeypadNamedCodes, key)) {
            return vk;
        }
    }
    return Find(NamedCodes, key);
}

std::uint8_t FromCharacter(char32_t c, bool keypad) {
    if (keypad) {
        if (c >= U'0' && c <= U'9') {
            // Keypad digits: '7' gives 0x67.
            return static_cast<std::uint8_t>(0x60 + (c - U'0'));
        }
        // Keypad characters the keyboard has no key for (such as '=') have no code.
        return Find(KeypadCharacterCodes, c);
    }
    // Lower-case letters map onto the upper-case codes, so 'a' and 'A' both give 0x41. Upper-case
    // letters and digits are already equal to their codes.
    if (c >= U'a' && c <= U'z') {
        return static_cast<std::uint8_t>(0x41 + (c - U'a'));
    }
    if ((c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9')) {
        return static_cast<std::uint8_t>(c);
    }
    // Everything else goes to the US punctuation table, so the shifted and unshifted characters of
    // one key give the same code: ':' and ';' both give 0xBA. Characters beyond ASCII are not in
    // the table and give 0.
    return Find(PunctuationCodes, c);
}

std::uint8_t FromPortable(const PortableKey& key) {
    // A named key wins over a character, and a key with neither gives 0.
    if (key.named != NamedKey::None) {
        return FromNamed(key.named, key.keypad);
    }
    return key.character != 0 ? FromCharacter(key.character, key.keypad) : 0;
}

struct KeysymKey {
    std::uint32_t keysym;
    PortableKey key;
};

// Builders for the table below. They fill PortableKey in its field order: character, named key,
// keypad flag.
constexpr PortableKey Named(NamedKey key) {
    return {0, key, false};
}
constexpr PortableKey KeypadNamed(NamedKey key) {
    return {0, key, true};
}
constexpr PortableKey KeypadCharacter(char32_t c) {
    return {c, NamedKey::None, true};
}

// Keysyms outside Latin-1 (whose keysyms are their code points).
constexpr KeysymKey KeysymKeys[] = {
    {0xFF08, Named(NamedKey::Backspace)},
    {0xFF09, Named(NamedKey::Tab)},
    {0xFE20, Named(NamedKey::Tab)},  // ISO_Left_Tab: Tab with Shift
    {0xFF0B, Named(NamedKey::Clear)},
    {0xFF0D, Named(NamedKey::Enter)},
    {0xFF13, Named(NamedKey::Pause)},
    {0xFF6B, Named(NamedKey::Pause)},  // Break: Pause with Control
    {0xFF14, Named(NamedKey::ScrollLock)},
    {0xFF15, Named(NamedKey::PrintScreen)},  // Sys_Req: Print with Alt
    {0xFF1B, Named(NamedKey::Escape)},
    {0xFFFF, Named(NamedKey::Delete)},
    {0xFF50, Named(NamedKey::Home)},
    {0xFF51, Named(NamedKey::Left)},
    {0xFF52, Named(NamedKey::Up)},
    {0xFF53, Named(NamedKey::Right)},
    {0xFF54, Named(NamedKey::Down)},
    {0xFF55, Named(NamedKey::PageUp)},
    {0xFF56, Named(NamedKey::PageDown)},
    {0xFF57, Named(NamedKey::End)},
    {0xFF60, Named(NamedKey::Select)},
    {0xFF61, Named(NamedKey::PrintScreen)},
    {0xFF62, Named(NamedKey::Execute)},
    {0xFF63, Named(NamedKey::Insert)},
    {0xFF67, Named(NamedKey::Menu)},
    {0xFF6A, Named(NamedKey::Help)},
    {0xFF7F, Named(NamedKey::NumLock)},
    {0xFFE1, Named(NamedKey::LeftShift)},
    {0xFFE2, Named(NamedKey::RightShift)},
    {0xFFE3, Named(NamedKey::LeftControl)},
    {0xFFE4, Named(NamedKey::RightControl)},
    {0xFFE5, Named(NamedKey::CapsLock)},
    {0xFFE7, Named(NamedKey::LeftAlt)},   // Meta_L: left Alt with Shift
    {0xFFE8, Named(NamedKey::RightAlt)},  // Meta_R
    {0xFFE9, Named(NamedKey::LeftAlt)},
    {0xFFEA, Named(NamedKey::RightAlt)},
    {0xFE03, Named(NamedKey::RightAlt)},  // ISO_Level3_Shift: AltGr
    {0xFFEB, Named(NamedKey::LeftWin)},
    {0xFFEC, Named(NamedKey::RightWin)},
    {0xFF80, KeypadCharacter(U' ')},
    {0xFF89, Named(NamedKey::Tab)},
    {0xFF8D, KeypadNamed(NamedKey::Enter)},
    {0xFF95, KeypadNamed(NamedKey::Home)},
    {0xFF96, KeypadNamed(NamedKey::Left)},
    {0xFF97, KeypadNamed(NamedKey::Up)},
    {0xFF98, KeypadNamed(NamedKey::Right)},
    {0xFF99, KeypadNamed(NamedKey::Down)},
    {0xFF9A, KeypadNamed(NamedKey::PageUp)},
    {0xFF9B, KeypadNamed(NamedKey::PageDown)},
    {0xFF9C, KeypadNamed(NamedKey::End)},
    {0xFF9D, KeypadNamed(NamedKey::Clear)},  // KP_Begin
    {0xFF9E, KeypadNamed(NamedKey::Insert)},
    {0xFF9F, KeypadNamed(NamedKey::Delete)},
    {0xFFAA, KeypadCharacter(U'*')},
    {0xFFAB, KeypadCharacter(U'+')},
    {0xFFAC, KeypadCharacter(U',')},  // KP_Separator
    {0xFFAD, KeypadCharacter(U'-')},
    {0xFFAE, KeypadCharacter(U'.')},
    {0xFFAF, KeypadCharacter(U'/')},
    {0x1008FF11, Named(NamedKey::VolumeDown)},
    {0x1008FF12, Named(NamedKey::VolumeMute)},
    {0x1008FF13, Named(NamedKey::VolumeUp)},
    {0x1008FF14, Named(NamedKey::MediaPlayPause)},
    {0x1008FF31, Named(NamedKey::MediaPlayPause)},  // XF86AudioPause
    {0x1008FF15, Named(NamedKey::MediaStop)},
    {0x1008FF16, Named(NamedKey::MediaPrevious)},
    {0x1008FF17, Named(NamedKey::MediaNext)},
    {0x1008FF18, Named(NamedKey::BrowserHome)},
    {0x1008FF19, Named(NamedKey::LaunchMail)},
    {0x1008FF1B, Named(NamedKey::BrowserSearch)},
    {0x1008FF1D, Named(NamedKey::LaunchApp2)},  // XF86Calculator
    {0x1008FF26, Named(NamedKey::BrowserBack)},
    {0x1008FF27, Named(NamedKey::BrowserForward)},
    {0x1008FF28, Named(NamedKey::BrowserStop)},
    {0x1008FF29, Named(NamedKey::BrowserRefresh)},
    {0x1008FF2F, Named(NamedKey::Sleep)},
    {0x1008FF30, Named(NamedKey::BrowserFavorites)},
    {0x1008FF32, Named(NamedKey::LaunchMedia)},
    {0x1008FF33, Named(NamedKey::LaunchApp1)},  // XF86MyComputer
    // The keyboard's media key sends the consumer page's "configuration" usage, which the
    // desktop names XF86Tools.
    {0x1008FF81, Named(NamedKey::LaunchMedia)},
};

std::uint8_t FromKeysym(std::uint32_t keysym) {
    // Latin-1 keysyms equal their code points, so they go straight to FromCharacter as
    // main-keyboard characters; 0x20 is the lowest one accepted.
    if (keysym >= 0x20 && keysym <= 0xFF) {
        return FromCharacter(static_cast<char32_t>(keysym), false);
    }
    // There are 24 keysyms here, starting with F1 at 0xFFBE. For example, 0xFFC1 is 3 past F1 and
    // gives 0x73.
    if (keysym >= 0xFFBE && keysym <= 0xFFD5) {  // F1 ... F24
        return static_cast<std::uint8_t>(0x70 + (keysym - 0xFFBE));
    }
    // The KP_0..KP_9 keysyms give 0x60..0x69 directly, without going through the keypad table.
    if (keysym >= 0xFFB0 && keysym <= 0xFFB9) {  // KP_0 ... KP_9
        return static_cast<std::uint8_t>(0x60 + (keysym - 0xFFB0));
    }
    // The remaining keysyms go through KeysymKeys and then FromPortable, so they follow the same
    // named and keypad rules as above. An unknown keysym gives 0.
    for (const KeysymKey& entry : KeysymKeys) {
        if (entry.keysym == keysym) {
            return FromPortable(entry.key);
        }
    }
    return 0;
}

// Key positions, by Linux input code (the X11 keycode less 8), with the code of the key the US
// layout puts there.
constexpr std::array<std::uint8_t, 128> PositionCodes = [] {
    // Positions that are not listed stay 0, so VirtualKeyOf falls through to the portable key for
    // them.
    std::array<std::uint8_t, 128> codes{};
    constexpr std::uint8_t Rows[][2] = {
        {1, 0x1B},   {2, 0x31},   {3, 0x32},   {4, 0x33},   {5, 0x34},   {6, 0x35},   {7, 0x36},
        {8, 0x37},   {9, 0x38},   {10, 0x39},  {11, 0x30},  {12, 0xBD},  {13, 0xBB},  {14, 0x08},
        {15, 0x09},  {16, 'Q'},   {17, 'W'},   {18, 'E'},   {19, 'R'},   {20, 'T'},   {21, 'Y'},
        {22, 'U'},   {23, 'I'},   {24, 'O'},   {25, 'P'},   {26, 0xDB},  {27, 0xDD},  {28, 0x0D},
        {29, 0xA2},  {30, 'A'},   {31, 'S'},   {32, 'D'},   {33, 'F'},   {34, 'G'},   {35, 'H'},
        {36, 'J'},   {37, 'K'},   {38, 'L'},   {39, 0xBA},  {40, 0xDE},  {41, 0xC0},  {42, 0xA0},
        {43, 0xDC},  {44, 'Z'},   {45, 'X'},   {46, 'C'},   {47, 'V'},   {48, 'B'},   {49, 'N'},
        {50, 'M'},   {51, 0xBC},  {52, 0xBE},  {53, 0xBF},  {54, 0xA1},  {55, 0x6A},  {56, 0xA4},
        {57, 0x20},  {58, 0x14},  {59, 0x70},  {60, 0x71},  {61, 0x72},  {62, 0x73},  {63, 0x74},
        {64, 0x75},  {65, 0x76},  {66, 0x77},  {67, 0x78},  {68, 0x79},  {69, 0x90},  {70, 0x91},
        {71, 0x67},  {72, 0x68},  {73, 0x69},  {74, 0x6D},  {75, 0x64},  {76, 0x65},  {77, 0x66},
        {78, 0x6B},  {79, 0x61},  {80, 0x62},  {81, 0x63},  {82, 0x60},  {83, 0x6E},  {86, 0xE2},
        {87, 0x7A},  {88, 0x7B},  {96, 0x6C},  {97, 0xA3},  {98, 0x6F},  {99, 0x2C},  {100, 0xA5},
        {102, 0x24}, {103, 0x26}, {104, 0x21}, {105, 0x25}, {106, 0x27}, {107, 0x23}, {108, 0x28},
        {109, 0x22}, {110, 0x2D}, {111, 0x2E}, {113, 0xAD}, {114, 0xAE}, {115, 0xAF}, {119, 0x13},
        {125, 0x5B}, {126, 0x5C}, {127, 0x5D},
    };
    // Each pair is an input code and its code; a later duplicate would overwrite an earlier one.
    for (const auto& row : Rows) {
        codes[row[0]] = row[1];
    }
    return codes;
}();

struct InputCode {
    std::uint32_t input;
    std::uint8_t vk;
};

// Media keys, numbered beyond the plain keyboard.
constexpr InputCode MediaPositionCodes[] = {
    {163, 0xB0},  // next song
    {164, 0xB3},  // play/pause
    {165, 0xB1},  // previous song
    {166, 0xB2},  // stop
    {171, 0xB5},  // configuration: the keyboard's media key
    {226, 0xB5},  // media
};

constexpr std::uint32_t X11KeycodeOffset = 8;
constexpr std::uint32_t ExtraKeyInputCode = 86;  // between left Shift and Z

std::uint8_t FromKeycode(std::uint32_t x11Keycode) {
    // Keycodes below 8 would wrap around in the unsigned subtraction, so they get no position.
    if (x11Keycode < X11KeycodeOffset) {
        return 0;
    }
    const std::uint32_t input = x11Keycode - X11KeycodeOffset;
    // Inputs under 128 are answered from the table, even when their entry is 0; the media list
    // only holds inputs above 127. Example: keycode 38 is input 30, which gives 'A' (0x41).
    if (input < PositionCodes.size()) {
        return PositionCodes[input];
    }
    for (const InputCode& entry : MediaPositionCodes) {
        if (entry.input == input) {
            return entry.vk;
        }
    }
    return 0;
}

}  // namespace

std::uint8_t VirtualKeyOf(const KeyEventSource& source) {
    // The extra key is decided by position before the keysym is read. Whatever character a layout
    // puts on it, it keeps 0xE2, the same code PositionCodes gives input 86.
    if (source.x11Keycode == ExtraKeyInputCode + X11KeycodeOffset) {
        return 0xE2;
    }
    // A keysym of 0 means none was given. A keysym that maps to nothing falls through to the key's
    // position instead of giving 0.
    if (source.keysym != 0) {
        if (const std::uint8_t vk = FromKeysym(source.keysym)) {
            return vk;
        }
    }
    // The position gives the US-layout code of the physical key. It is used when the keysym is
    // missing or maps to nothing, such as a character that no table lists.
    if (source.x11Keycode != 0) {
        if (const std::uint8_t vk = FromKeycode(source.x11Keycode)) {
            return vk;
        }
    }
    // This is the last source tried; it gives 0 when the portable key is empty as well.
    return FromPortable(source.portable);
}

}  // namespace zentrik

#pragma once
// A key event of the desktop's window system -> the Windows virtual-key code that key names, key
// records and macro events are written in (see VkNameTable). The keys of this keyboard all have
// a code; left and right modifiers keep their own codes (VK_LSHIFT 0xA0 ... VK_RMENU 0xA5,
// VK_LWIN 0x5B, VK_RWIN 0x5C), and the keypad keys keep the keypad codes with or without Num Lock
// (keypad 7 is VK_NUMPAD7 also when it means Home), since what matters here is the key pressed.
// Keypad Enter is 0x6C, the code the key layout gives it. 0 means "no code".

#include <cstdint>

namespace zentrik {

// Keys that do not type a character, told apart the way the toolkits name them.
enum class NamedKey : std::uint8_t {
    None,
    Escape,
    Tab,
    Backspace,
    Enter,
    Insert,
    Delete,
    Pause,
    PrintScreen,
    ScrollLock,
    CapsLock,
    NumLock,
    Home,
    End,
    PageUp,
    PageDown,
    Left,
    Up,
    Right,
    Down,
    Clear,  // keypad 5 without Num Lock
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    LeftWin,
    RightWin,
    Menu,
    Select,
    Execute,
    Help,
    Sleep,
    F1,  // F1 ... F24 follow one another
    F24 = F1 + 23,
    BrowserBack,
    BrowserForward,
    BrowserRefresh,
    BrowserStop,
    BrowserSearch,
    BrowserFavorites,
    BrowserHome,
    VolumeMute,
    VolumeDown,
    VolumeUp,
    MediaNext,
    MediaPrevious,
    MediaStop,
    MediaPlayPause,
    LaunchMail,
    LaunchMedia,
    LaunchApp1,
    LaunchApp2,
};

// A key as a toolkit describes it without the window system's own codes: the character it types
// (ASCII read as the US layout: '!' is the key of '1'), or a named key, and whether it is on the
// keypad. A toolkit that cannot tell left from right gives the left modifier.
struct PortableKey {
    char32_t character = 0;
    NamedKey named = NamedKey::None;
    bool keypad = false;
};

// What one key event says about its key. Either code may be 0 (not given).
struct KeyEventSource {
    std::uint32_t keysym = 0;      // X11 keysym, as the event's modifiers chose it
    std::uint32_t x11Keycode = 0;  // X11 keycode: the Linux input code + 8, the key's position
    PortableKey portable;
};

// The keysym decides (so the user's layout names the key, as on Windows), then the keycode for
// keys whose symbol has no code here (letters of other alphabets), then the portable key. One
// exception: the extra key between left Shift and Z (keycode 94) is always 0xE2, since layouts
// give it symbols ('<', '\') that belong to other keys.
std::uint8_t VirtualKeyOf(const KeyEventSource& source);

}  // namespace zentrik

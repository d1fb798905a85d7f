/*
 * Turns a Qt key event into a platform-neutral description of the key. PortableKeyOf maps a Qt key
 * code in three steps: an arithmetic range for the function keys, the table of special keys, and
 * the character itself for printable keys. SourceOf combines that portable key with the native
 * keysym and keycode. It fills the native values only when the platform uses X11 codes, which it
 * checks once per process.
 */
#include "hook/QtKeys.h"

#include <QGuiApplication>
#include <QKeyEvent>

namespace zentrik::hook {

namespace {

// One row of the lookup table; several Qt codes may share a NamedKey, as Backtab and Tab both do.
struct QtNamed {
    int qtKey;
    NamedKey key;
};

// Qt cannot tell left from right modifiers: they count as the left ones.
constexpr QtNamed QtNamedKeys[] = {
    {Qt::Key_Escape, NamedKey::Escape},
    {Qt::Key_Tab, NamedKey::Tab},
    {Qt::Key_Backtab, NamedKey::Tab},
    {Qt::Key_Backspace, NamedKey::Backspace},
    {Qt::Key_Return, NamedKey::Enter},
    {Qt::Key_Enter, NamedKey::Enter},
    {Qt::Key_Insert, NamedKey::Insert},
    {Qt::Key_Delete, NamedKey::Delete},
    {Qt::Key_Pause, NamedKey::Pause},
    {Qt::Key_Print, NamedKey::PrintScreen},
    {Qt::Key_SysReq, NamedKey::PrintScreen},
    {Qt::Key_Clear, NamedKey::Clear},
    {Qt::Key_Home, NamedKey::Home},
    {Qt::Key_End, NamedKey::End},
    {Qt::Key_Left, NamedKey::Left},
    {Qt::Key_Up, NamedKey::Up},
    {Qt::Key_Right, NamedKey::Right},
    {Qt::Key_Down, NamedKey::Down},
    {Qt::Key_PageUp, NamedKey::PageUp},
    {Qt::Key_PageDown, NamedKey::PageDown},
    {Qt::Key_Shift, NamedKey::LeftShift},
    {Qt::Key_Control, NamedKey::LeftControl},
    {Qt::Key_Meta, NamedKey::LeftWin},
    {Qt::Key_Alt, NamedKey::LeftAlt},
    {Qt::Key_AltGr, NamedKey::RightAlt},
    {Qt::Key_CapsLock, NamedKey::CapsLock},
    {Qt::Key_NumLock, NamedKey::NumLock},
    {Qt::Key_ScrollLock, NamedKey::ScrollLock},
    {Qt::Key_Super_L, NamedKey::LeftWin},
    {Qt::Key_Super_R, NamedKey::RightWin},
    {Qt::Key_Menu, NamedKey::Menu},
    {Qt::Key_Help, NamedKey::Help},
    {Qt::Key_Select, NamedKey::Select},
    {Qt::Key_Execute, NamedKey::Execute},
    {Qt::Key_Sleep, NamedKey::Sleep},
    {Qt::Key_Back, NamedKey::BrowserBack},
    {Qt::Key_Forward, NamedKey::BrowserForward},
    {Qt::Key_Refresh, NamedKey::BrowserRefresh},
    {Qt::Key_Stop, NamedKey::BrowserStop},
    {Qt::Key_Search, NamedKey::BrowserSearch},
    {Qt::Key_Favorites, NamedKey::BrowserFavorites},
    {Qt::Key_HomePage, NamedKey::BrowserHome},
    {Qt::Key_VolumeMute, NamedKey::VolumeMute},
    {Qt::Key_VolumeDown, NamedKey::VolumeDown},
    {Qt::Key_VolumeUp, NamedKey::VolumeUp},
    {Qt::Key_MediaNext, NamedKey::MediaNext},
    {Qt::Key_MediaPrevious, NamedKey::MediaPrevious},
    {Qt::Key_MediaStop, NamedKey::MediaStop},
    {Qt::Key_MediaPlay, NamedKey::MediaPlayPause},
    {Qt::Key_MediaPause, NamedKey::MediaPlayPause},
    {Qt::Key_MediaTogglePlayPause, NamedKey::MediaPlayPause},
    {Qt::Key_LaunchMail, NamedKey::LaunchMail},
    {Qt::Key_LaunchMedia, NamedKey::LaunchMedia},
    {Qt::Key_Tools, NamedKey::LaunchMedia},
    {Qt::Key_Launch0, NamedKey::LaunchApp1},  // "My Computer"
    {Qt::Key_Calculator, NamedKey::LaunchApp2},
};

// Native codes are taken only for "xcb" and for any platform name beginning with "wayland"; on
// other platforms SourceOf leaves the native fields as default-constructed.
bool NativeCodesAreX11() {
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"));
}

}  // namespace

PortableKey PortableKeyOf(int qtKey, bool keypad) {
    // Qt numbers F1..F24 consecutively, and the result relies on NamedKey doing the same:
    // Qt::Key_F5 is offset 4 from Key_F1, giving NamedKey::F1 + 4.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) {
        return {0, static_cast<NamedKey>(static_cast<int>(NamedKey::F1) + (qtKey - Qt::Key_F1)),
                keypad};
    }
    // A linear search through the table; the first row whose Qt code matches decides.
    for (const QtNamed& entry : QtNamedKeys) {
        if (entry.qtKey == qtKey) {
            return {0, entry.key, keypad};
        }
    }
    // Below 0x1000000 a Qt key is the character the key types (capital for letters).
    if (qtKey > 0 && qtKey < 0x01000000) {
        // For example, the A key gives 0x41: the character 'A' with NamedKey::None.
        return {static_cast<char32_t>(qtKey), NamedKey::None, keypad};
    }
    // Zero, negative, or special Qt codes that are not in the table produce a value-initialised
    // PortableKey.
    return {};
}

KeyEventSource SourceOf(const QKeyEvent& event) {
    // Computed on the first call and reused; the platform name does not change while the
    // application runs.
    static const bool x11 = NativeCodesAreX11();
    KeyEventSource source;
    if (x11) {
        source.keysym = event.nativeVirtualKey();
        source.x11Keycode = event.nativeScanCode();
    }
    // The keypad flag lets a keypad digit be told apart from the same digit on the top row, since
    // both carry the same Qt key.
    source.portable = PortableKeyOf(event.key(), event.modifiers().testFlag(Qt::KeypadModifier));
    return source;
}

}  // namespace zentrik::hook

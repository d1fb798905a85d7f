#pragma once
// The keyboard hook: while installed, the keys typed in this program's windows go to one window
// as WM_HOOK_KEY events instead of to the control that has the focus. The key assignment window
// captures key presses with it (mode 0) and the macro manager presses and releases (mode 1).

#include <QEvent>
#include <QtGlobal>

#include <cstdint>

#if defined(ZENTRIKHOOK_LIBRARY)
#define ZENTRIKHOOK_EXPORT Q_DECL_EXPORT
#else
#define ZENTRIKHOOK_EXPORT Q_DECL_IMPORT
#endif

class QObject;

namespace zentrik {

inline constexpr QEvent::Type WM_HOOK_KEY = static_cast<QEvent::Type>(1779);

// lParam bits, laid out as in a Windows key message.
inline constexpr std::uint32_t HookKeyRepeatCount = 0x0000FFFF;  // always 1
inline constexpr std::uint32_t HookKeyWasDown = 1u << 30;        // auto-repeat, or a release
inline constexpr std::uint32_t HookKeyReleased = 1u << 31;

// One key event, sent (not posted) to the window while the key itself is being delivered: the
// handler has run before the next key is looked at, and nothing is left queued for later.
class ZENTRIKHOOK_EXPORT HookKeyEvent final : public QEvent {
  public:
    HookKeyEvent(std::uint32_t vk, std::uint32_t lParamBits);
    ~HookKeyEvent() override;

    bool IsRelease() const { return (lParam & HookKeyReleased) != 0; }

    std::uint32_t wParam;  // the Windows virtual-key code, 1..255 (see keyboard/VirtualKeys.h)
    std::uint32_t lParam;  // repeat count 1; bit 30 the key was already down; bit 31 a release
};

// Starts delivering this program's key events to `window`, until removehook. Mode 0 delivers
// presses only and no auto-repeated ones; any other mode presses, auto-repeated presses (bit 30
// set) and releases. Every key typed meanwhile is kept from the focused control, keys without a
// code too (they are not delivered). A second call moves the hook to
// the new window and mode. False, and nothing installed, without a window, without an
// application object, or when called from another thread than the application's.
ZENTRIKHOOK_EXPORT bool installhook(QObject* window, int mode);

// Stops delivery: no WM_HOOK_KEY reaches any window after it returns. Safe to call when nothing
// is installed, also from a WM_HOOK_KEY handler.
ZENTRIKHOOK_EXPORT void removehook();

}  // namespace zentrik

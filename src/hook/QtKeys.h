#pragma once
// What a Qt key event tells about its key, for the virtual-key translation in core.

#include <cstdint>

#include "keyboard/VirtualKeys.h"

class QKeyEvent;

namespace zentrik::hook {

// The event's native codes are read only on the X11 and Wayland platforms, where they are the
// keysym and the X11 keycode; elsewhere (the offscreen platform, synthesized events) only the Qt
// key and the keypad modifier speak.
KeyEventSource SourceOf(const QKeyEvent& event);

// The portable key for a Qt key code; the keypad modifier sets `keypad`.
PortableKey PortableKeyOf(int qtKey, bool keypad);

}  // namespace zentrik::hook

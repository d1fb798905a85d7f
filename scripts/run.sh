#!/usr/bin/env bash
# Sets up, builds and runs the window program. Without the keyboard attached it talks to the
# simulated keyboard, whose memory is kept in build/bin/simulated-keyboard.bin. Without a display
# it saves a picture of the window instead and says where.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build

keyboard=()
if ! grep -qsi '^HID_ID=.*:000004D9:0000A1DD$' /sys/bus/hid/devices/*/uevent; then
    echo "No keyboard attached: using the simulated keyboard."
    keyboard=(--simulate=build/bin/simulated-keyboard.bin)
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    picture=build/zentrik-window.png
    QT_QPA_PLATFORM=offscreen build/bin/zentrik "${keyboard[@]}" --screenshot "$picture" "$@"
    echo "No display: the window was saved as $picture."
    exit 0
fi
exec build/bin/zentrik "${keyboard[@]}" "$@"

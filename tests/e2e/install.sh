#!/usr/bin/env bash
# The installed program: cmake --install into a fresh prefix, then the window program run from
# another folder finds its skins there and keeps the user's files in the user's data folder.
#   tests/e2e/install.sh [BUILD FOLDER]
set -euo pipefail
cd "$(dirname "$0")/../.."
build="$(realpath "${1:-build}")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() {
    echo "install test FAILED: $*" >&2
    exit 1
}

cmake --install "$build" --prefix "$work/prefix" >/dev/null
for file in bin/zentrik bin/zentrikctl lib/libzentrikhook.so share/zentrik/png/english/main.png \
    share/applications/zentrik.desktop share/icons/hicolor/256x256/apps/zentrik.png \
    share/man/man1/zentrikctl.1 lib/udev/rules.d/70-zentrik-keyboard.rules; do
    [ -e "$work/prefix/$file" ] || fail "$file is not installed"
done

mkdir -p "$work/elsewhere" "$work/home"
cd "$work/elsewhere"
HOME="$work/home" XDG_DATA_HOME="" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen \
    "$work/prefix/bin/zentrik" --simulate --screenshot window.png 2>"$work/err.log" ||
    fail "the installed program failed: $(cat "$work/err.log")"
grep -q "no skins" "$work/err.log" && fail "the installed program found no skins"
size="$(python3 -c "import struct; d = open('window.png', 'rb').read(24); print(*struct.unpack('>II', d[16:24]))")"
[ "$size" = "1000 640" ] || fail "the picture is $size"
# Drawn from the skins: far more than the few hundred bytes of a blank picture.
[ "$(stat -c %s window.png)" -gt 20000 ] || fail "the picture is blank"
[ -f "$work/home/.local/share/zentrik/keymap.bin" ] || fail "keymap.bin is not in the user's folder"
[ ! -e "$work/prefix/bin/keymap.bin" ] || fail "keymap.bin was written beside the program"
echo "install test: passed"

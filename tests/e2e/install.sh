#!/usr/bin/env bash
# The installed program: cmake --install into a fresh prefix, then the window program run from
# another folder finds its skins there and keeps the user's files in the user's data folder. Both
# programs answer --help and --version without a display, and cpack makes the Debian package.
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
setting() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
libdir="$(setting CMAKE_INSTALL_LIBDIR)"
version="$(setting CMAKE_PROJECT_VERSION)"
files=(bin/zentrik bin/zentrikctl "$libdir/zentrik/libzentrikhook.so"
    share/zentrik/png/english/main.png share/zentrik/VER.bin share/applications/zentrik.desktop
    share/metainfo/io.github.zentrik.Zentrik.metainfo.xml share/icons/hicolor/scalable/apps/zentrik.svg
    share/man/man1/zentrik.1 share/man/man1/zentrikctl.1
    share/bash-completion/completions/zentrikctl lib/systemd/user/zentrikctl-listen.service
    lib/udev/rules.d/70-zentrik-keyboard.rules)
for size in 16 32 48 64 128 256 512; do
    files+=("share/icons/hicolor/${size}x$size/apps/zentrik.png")
done
for file in "${files[@]}"; do
    [ -s "$work/prefix/$file" ] || fail "$file is not installed"
done
[ ! -e "$work/prefix/$libdir/libzentrikhook.so" ] || fail "the hook library is on the linker's path"
for size in 16 512; do
    got="$(python3 -c "import struct, sys; d = open(sys.argv[1], 'rb').read(24); print(*struct.unpack('>II', d[16:24]))" \
        "$work/prefix/share/icons/hicolor/${size}x$size/apps/zentrik.png")"
    [ "$got" = "$size $size" ] || fail "the ${size}x$size icon is $got"
done
grep -qx "ExecStart=$work/prefix/bin/zentrikctl listen" \
    "$work/prefix/lib/systemd/user/zentrikctl-listen.service" ||
    fail "the user unit does not start the installed zentrikctl"
appstreamcli validate --no-net "$work/prefix/share/metainfo/io.github.zentrik.Zentrik.metainfo.xml" \
    >"$work/appstream.log" 2>&1 || fail "the metainfo is not valid: $(cat "$work/appstream.log")"
bash -n "$work/prefix/share/bash-completion/completions/zentrikctl" || fail "the completion is not bash"

# Help and version need no display and no keyboard.
for program in zentrik zentrikctl; do
    for option in --help -h --version -V; do
        out="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$work/prefix/bin/$program" \
            "$option" 2>"$work/err.log")" || fail "$program $option failed: $(cat "$work/err.log")"
        case $option in
            -h | --help) [[ $out == "usage: $program "* ]] || fail "$program $option printed: $out" ;;
            *) [ "$out" = "$program $version" ] || fail "$program $option printed: $out" ;;
        esac
    done
done
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$work/prefix/bin/zentrik" --language fr \
    2>/dev/null || status=$?
[ "$status" = 2 ] || fail "zentrik --language fr exited $status, not 2"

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
# The installed tool reads the VER.bin installed with it.
HOME="$work/home" XDG_DATA_HOME="" XDG_RUNTIME_DIR="$work/runtime" \
    "$work/prefix/bin/zentrikctl" --simulate="$work/kb.sim" --language en info >"$work/info.log" 2>&1 ||
    fail "zentrikctl info failed: $(cat "$work/info.log")"
grep -q "^Version  *$version$" "$work/info.log" || fail "info shows no version: $(cat "$work/info.log")"
printf 'ver: 3.4\n' >"$work/prefix/share/zentrik/VER.bin"
HOME="$work/home" XDG_DATA_HOME="" XDG_RUNTIME_DIR="$work/runtime" \
    "$work/prefix/bin/zentrikctl" --simulate="$work/kb.sim" --language en info >"$work/info.log" 2>&1
grep -q "^Updater firmware  *3.4$" "$work/info.log" ||
    fail "the installed VER.bin is not read: $(cat "$work/info.log")"

# The Debian package: made in the build folder, with its dependencies named.
(cd "$build" && cpack -G DEB -B "$work/package" >"$work/cpack.log" 2>&1) ||
    fail "cpack failed: $(cat "$work/cpack.log")"
deb="$(ls "$work/package"/zentrik_*.deb)"
depends="$(dpkg-deb -f "$deb" Depends)"
for package in libqt6widgets6 xdg-utils fonts-wqy-microhei; do
    [[ $depends == *"$package"* ]] || fail "the package does not depend on $package: $depends"
done
dpkg-deb -e "$deb" "$work/control"
for script in postinst postrm; do
    grep -q "udevadm control --reload-rules" "$work/control/$script" ||
        fail "the package's $script does not reload the udev rules"
done
dpkg-deb -x "$deb" "$work/unpacked"
[ -f "$work/unpacked/usr/lib/udev/rules.d/70-zentrik-keyboard.rules" ] ||
    fail "the package's udev rule is not under /usr/lib/udev"
grep -qx "ExecStart=/usr/bin/zentrikctl listen" \
    "$work/unpacked/usr/lib/systemd/user/zentrikctl-listen.service" ||
    fail "the package's user unit does not start /usr/bin/zentrikctl"
echo "install test: passed"

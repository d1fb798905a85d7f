#!/usr/bin/env bash
# The window program as a user meets it: zentrik on the simulated keyboard under Xvfb, driven
# only by real X input (xdotool clicks at the windows' own coordinates and typed keys), checked
# through zentrikctl's view of the keyboard and through screenshots of the screen. While the window
# runs, zentrikctl hands its commands to it, so both use one data folder.
#   tests/e2e/desktop.sh [BUILD FOLDER]
set -euo pipefail
cd "$(dirname "$0")/../.."
build="$(realpath "${1:-build}")"
zentrik="$build/bin/zentrik"
zentrikctl="$build/bin/zentrikctl"

work="$(mktemp -d)"
sim="$work/keyboard.bin"
data="$work/data"
shots="$work/shots"
mkdir -p "$data" "$shots"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
# Start at login writes its entry here; the windows speak English whatever the machine's locale.
export XDG_CONFIG_HOME="$work/config"
unset LANGUAGE LC_ALL LC_MESSAGES
export LANG=C.UTF-8

display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
export DISPLAY="$display"
app=""
cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

step=""
fail() {
    echo "desktop test FAILED at '$step': $*" >&2
    [ -f "$work/app.log" ] && sed 's/^/  zentrik: /' "$work/app.log" >&2
    exit 1
}
say() {
    step="$1"
    echo "desktop test: $1"
}

# Waits for a visible window with this exact name and prints its id.
window() {
    local id=""
    for _ in $(seq 100); do
        id="$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)"
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}
gone() {
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    return 1
}
click() {  # WINDOW X Y
    xdotool mousemove --window "$1" "$2" "$3"
    sleep 0.15
    xdotool click 1
    sleep 0.35
}
focus() {
    xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
    sleep 0.2
}
field() {  # FIELD: one value of the keyboard's configuration
    "$zentrikctl" --simulate="$sim" --data-dir "$data" show --json 2>/dev/null |
        python3 -c "import json, sys; print(json.load(sys.stdin)['$1'])"
}
# The key-map entry of the key whose entry lies at matrix offset OFFSET, as 8 hex digits.
entry() {
    local position=$(($1 / 4))
    local index=$(((position % 6) * 21 + position / 6))
    field keyMap | cut -c $((index * 8 + 1))-$((index * 8 + 8))
}
# Asks again for a while: the keyboard gets a Save's parts one after the other.
expect_field() {  # FIELD WANTED
    local value=""
    for _ in $(seq 20); do
        value="$(field "$1")"
        [ "$value" = "$2" ] && return 0
        sleep 0.25
    done
    fail "$1 is '$value', expected '$2'"
}
expect_entry() {  # OFFSET WANTED
    local value=""
    for _ in $(seq 20); do
        value="$(entry "$1")"
        [ "$value" = "$2" ] && return 0
        sleep 0.25
    done
    fail "the entry at $1 is '$value', expected '$2'"
}
shot() {
    xwd -root -silent -out "$shots/$1.xwd"
}
start() {
    "$zentrik" --simulate="$sim" --data-dir "$data" >>"$work/app.log" 2>&1 &
    app=$!
}

# Key A and key B on the keyboard picture (window coordinates), and their entries' offsets.
key_a=(380 328) key_a_offset=32
key_b=(501 356) key_b_offset=124

say "start"
start
main="$(window "Velmora Zentrik Gaming Keyboard")" || fail "no main window"
sleep 1.5  # the start-up read
expect_field lightEffect 3

say "effect and brightness, then Save"
shot before
click "$main" 100 165    # the effect box opens the list
click "$main" 100 203    # row 1: Breathing
click "$main" 123 268    # brightness slider: 82 of 205 pixels is 20 of 50
click "$main" 950 620    # Save
sleep 1
expect_field lightEffect 2
expect_field lightBrightness 20

say "assign LCtrl+C to A through the key assignment window"
click "$main" "${key_a[@]}"
keys="$(window "Key Assignment")" || fail "no key assignment window"
click "$keys" 160 146    # the Combine field
focus "$keys"
xdotool keydown Control_L
sleep 0.1
xdotool key c
sleep 0.1
xdotool keyup Control_L
sleep 0.3
click "$keys" 288 261    # Save in the key window
gone "Key Assignment" || fail "the key assignment window stayed open"
click "$main" 950 620    # Save
sleep 1
expect_entry $key_a_offset 00e00600
xdotool mousemove --window "$main" 600 50   # no key under the pointer
sleep 0.5
shot assigned
cmp -s "$shots/before.xwd" "$shots/assigned.xwd" && fail "the screen did not change"

say "record a macro and bind it to B"
click "$main" 100 345    # Macro Management
macros="$(window "Macro Manager")" || fail "no macro manager"
click "$macros" 40 380   # New
click "$macros" 330 110  # Start Recording
focus "$macros"
xdotool key x y
sleep 0.3
click "$macros" 330 110  # Stop Recording
click "$macros" 300 410  # OK
gone "Macro Manager" || fail "the macro manager stayed open"
[ -s "$data/MacroDefine.bin" ] || fail "no MacroDefine.bin"
"$zentrikctl" --simulate="$sim" --data-dir "$data" macro show 0 2>/dev/null | grep -qE "X +dn" ||
    fail "the recorded macro does not hold X"
click "$main" "${key_b[@]}"
keys="$(window "Key Assignment")" || fail "no key assignment window"
click "$keys" 121 44     # the Macro page
click "$keys" 60 88      # its first macro
click "$keys" 288 261    # Save
gone "Key Assignment" || fail "the key assignment window stayed open"
click "$main" 950 620    # Save
sleep 1.5
b_entry="$(entry $key_b_offset)"
[ "${b_entry:0:2}" != "00" ] || fail "B is not bound to a macro: $b_entry"

# What the keyboard holds now (Breathing, A and B assigned), kept for loading as a profile.
cp "$data/keymap.bin" "$work/saved.bin"

say "Cancel drops unsaved edits"
click "$main" 100 165
click "$main" 100 183    # row 0: Static
click "$main" 880 620    # Cancel: the window goes away
sleep 0.5
expect_field lightEffect 2
"$zentrik" --simulate="$sim" --data-dir "$data" >>"$work/app.log" 2>&1 ||
    fail "a second copy did not hand over"
main="$(window "Velmora Zentrik Gaming Keyboard")" || fail "the first copy did not show itself"

say "factory reset"
click "$main" 820 620    # Return
question="$(window "Factory Setting")" || fail "no confirmation"
focus "$question"
xdotool key Return
gone "Factory Setting" || fail "the confirmation stayed"
sleep 3
expect_field lightEffect 3
expect_field lightBrightness 50
expect_entry $key_a_offset 00000400

say "profiles: create, rename, load and delete"
profiles="$data/Configure"
click "$main" 50 618     # Profile
manager="$(window "Profile Manager")" || fail "no profile manager"
click "$manager" 40 600  # New
click "$manager" 40 600  # New again
[ -f "$profiles/Profile_1.bin" ] && [ -f "$profiles/Profile_2.bin" ] ||
    fail "New made $(ls "$profiles" 2>/dev/null | tr '\n' ' ')"
focus "$manager"
xdotool mousemove --window "$manager" 60 44
xdotool click --repeat 2 --delay 80 1   # edit the first name in place
sleep 0.4
xdotool key ctrl+a
xdotool type --delay 30 Work
xdotool key Return
sleep 0.5
[ -f "$profiles/Work.bin" ] && [ ! -f "$profiles/Profile_1.bin" ] ||
    fail "rename left $(ls "$profiles" | tr '\n' ' ')"
click "$manager" 60 44   # the first profile (Profile_2)
xdotool mousemove --window "$manager" 60 44 click 3   # its menu
sleep 0.4
xdotool key Down Down Down Down Return   # Load
sleep 0.8
focus "$(xdotool getwindowfocus)"
xdotool type --delay 20 "$work/saved.bin"
xdotool key Return
sleep 0.8
cmp -s "$work/saved.bin" "$profiles/Profile_2.bin" || fail "the loaded profile was not kept"
click "$manager" 255 17  # close
gone "Profile Manager" || fail "the profile manager stayed open"
click "$main" 950 620    # Save: the loaded settings go to the keyboard
sleep 1.5
expect_field lightEffect 2
expect_entry $key_a_offset 00e00600
click "$main" 50 618
manager="$(window "Profile Manager")" || fail "no profile manager"
click "$manager" 60 44   # Profile_2
click "$manager" 200 600 # Delete
question="$(window "Profile")" || fail "no confirmation"
focus "$question"
xdotool key Return
sleep 0.5
[ ! -f "$profiles/Profile_2.bin" ] && [ -f "$profiles/Work.bin" ] ||
    fail "delete left $(ls "$profiles" | tr '\n' ' ')"
click "$manager" 255 17
gone "Profile Manager" || fail "the profile manager stayed open"

say "zentrikctl hands its command to the running window"
"$zentrikctl" --simulate="$sim" --data-dir "$data" map F1 program /usr/bin/true \
    >"$work/map.out" 2>&1 || fail "map through the window: $(cat "$work/map.out")"
"$zentrikctl" --simulate="$sim" --data-dir "$data" listen >"$work/listen.out" 2>&1 &&
    fail "listen ran beside the window"
grep -q "the window is running" "$work/listen.out" || fail "listen said: $(cat "$work/listen.out")"
"$zentrikctl" --simulate="$sim" --data-dir "$work/elsewhere" show >"$work/other.out" 2>&1 &&
    fail "a command for another data folder was carried out"
click "$main" 950 620    # Save in the window must keep what zentrikctl did
sleep 1

say "start at login from the window menu"
autostart="$XDG_CONFIG_HOME/autostart/zentrik.desktop"
start_at_login() {
    xdotool mousemove --window "$main" 600 50 click 3   # the window menu
    sleep 0.4
    xdotool key s    # Start at login
    sleep 0.5
}
start_at_login
[ -f "$autostart" ] || fail "no autostart entry"
grep -qxF "Exec=$(realpath "$zentrik") --hidden" "$autostart" ||
    fail "the entry starts $(grep Exec "$autostart")"
start_at_login
[ -e "$autostart" ] && fail "the autostart entry stayed"

say "close"
click "$main" 985 12
for _ in $(seq 50); do
    kill -0 "$app" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$app" 2>/dev/null && fail "the program did not end"
app=""
[ -s "$data/keymap.bin" ] || fail "no keymap.bin"
python3 -c "import sys; sys.exit('/usr/bin/true'.encode('utf-16-le') not in open(sys.argv[1], 'rb').read())" \
    "$data/keymap.bin" || fail "keymap.bin lost F1's program"
f1="$("$zentrikctl" --simulate="$sim" --data-dir "$data" show --json |
    python3 -c "import json, sys; print(json.load(sys.stdin)['keys']['F1'])")"
[ "$f1" = "{'program': '/usr/bin/true'}" ] || fail "F1 is $f1 on the keyboard"

step="the newest backup brings back the keyboard from before the last change"
"$zentrikctl" --simulate="$sim" --data-dir "$data" backup list | head -n 1 | grep -q "key assignments" ||
    fail "the newest backup is not the one map took"
"$zentrikctl" --simulate="$sim" --data-dir "$data" backup restore >/dev/null || fail "restore failed"
f1="$("$zentrikctl" --simulate="$sim" --data-dir "$data" show --json |
    python3 -c "import json, sys; print(json.load(sys.stdin)['keys']['F1'])")"
[ "$f1" = "default" ] || fail "F1 is $f1 after the restore"

# No tray host runs on this display (the tray's menu is tested offscreen), so a copy started
# for the tray must show its window rather than leave the user without one.
say "started hidden without a tray, the window still shows"
"$zentrik" --simulate="$sim" --data-dir "$data" --hidden >>"$work/app.log" 2>&1 &
app=$!
main="$(window "Velmora Zentrik Gaming Keyboard")" || fail "no window without a tray"
click "$main" 985 12
for _ in $(seq 50); do
    kill -0 "$app" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$app" 2>/dev/null && fail "the program did not end"
app=""
echo "desktop test: passed"

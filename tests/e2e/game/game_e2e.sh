#!/usr/bin/env bash
# Runs the real game program on its own virtual X server and acts on it with real key presses:
#   no-config        without a configuration it shows only the "Configuration error" box and ends
#                    with exit code 0 after OK, writing nothing;
#   windowed         the loading window comes first, then the main window "Pelicarto" at the
#                    configured size; Escape leaves the title sequence for the menu, Up and Enter
#                    choose QUIT, and the program ends with 0 after rewriting the configuration;
#   title-first      the same Up and Enter during the title sequence only end the sequence;
#   closed           the system's close request (SIGTERM) closes the window the same way;
#   fullscreen       the display's own mode: the window covers the screen, QUIT restores and saves;
#   desktop          the window's own keys and sizes: Alt+Enter covers the display and Alt+Enter again
#                    gives the window back, and the game never sees its Enter (neither the title
#                    sequence nor the highlighted menu item takes it);
#                    F12 saves the frame as a PNG of the window's size into $XDG_PICTURES_DIR/Pelicarto,
#                    twice in a second as two files; without vertical sync the menu draws at most
#                    refresh + 10% frames a second while the ticks stay 60 a second (counts from the
#                    state log); a window resized by xdotool is drawn in full at its new size; the
#                    configuration saved on closing keeps the configured size;
#   refused-yes/-no  a mode the display does not have: the Yes/No question; Yes gives a window of
#                    the configured size, No says "Program will now close." and ends with 0
#                    without showing the main window or saving;
#   missing-*        a model or a sound missing from the game folder: the reader's box during
#                    loading, then the end with 0, without the main window and without saving.
#
#   game_e2e.sh PROGRAM [OUT_DIR]
#
# PROGRAM lies in its game folder (Data/ beside it). Screenshots, the X event logs and the program's
# output go to OUT_DIR (default: a temporary folder). The user's own configuration is never
# touched: the configuration folder is a temporary one. Needs Xvfb, xdotool, xwininfo, xev and
# ImageMagick.
set -u
program=$(readlink -f "$1")
out=${2:-$(mktemp -d)}
mkdir -p "$out"; out=$(cd "$out" && pwd)
game=$(dirname "$program")
for t in Xvfb xdotool xwininfo xev import; do
  command -v $t >/dev/null || { echo "game_e2e: $t is missing" >&2; exit 1; }
done

work=$(mktemp -d)
xpid="" ppid="" spy=""
cleanup() {
  [ -n "$ppid" ] && kill "$ppid" 2>/dev/null
  [ -n "$spy" ] && kill "$spy" 2>/dev/null
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
scenario=""
fail() { echo "game_e2e: FAIL ($scenario): $*" >&2; exit 1; }

# A private X server, 1024 x 768 at 24 bits (its one display mode). Xvfb picks a free display
# itself and writes its number once it accepts connections.
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp -noreset 5>"$work/display" >"$out/xvfb.log" 2>&1 &
xpid=$!
for _ in $(seq 150); do grep -q '^[0-9]' "$work/display" 2>/dev/null && break; sleep 0.1; done
grep -q '^[0-9]' "$work/display" || fail "the X server did not start"
export DISPLAY=":$(head -n1 "$work/display")"
unset WAYLAND_DISPLAY XAUTHORITY SDL_VIDEODRIVER
xdotool getmouselocation >/dev/null 2>&1 || fail "the X server does not answer"

export XDG_CONFIG_HOME="$work/config"
config="$XDG_CONFIG_HOME/Tobrek/Pelicarto/PelicartoGame.config"

# A configuration as a person might have edited it: spread over lines, its own header, the music
# volume changed, silent sound output. $1 = the screen section's members.
write_config() {
  mkdir -p "$(dirname "$config")"
  local joy='"Joy": {"JoyNum": 0, "AnalogType": 0, "ControlType": 0, "Button": -1, "POVid": -1, "POVValue": -1, "Inverse": false}'
  local keys="" k
  for k in 203 205 44 45 16 30 57 29 28 2 3 4 5 6 7 8 9 10 32; do
    keys="$keys${keys:+,
      }{\"Key\": $k, $joy}"
  done
  cat >"$config" <<EOF
{
  "Header": "edited by hand",
  "Screen": {$1},
  "Sound": {"Output": 0, "MusicVolume": 123, "SoundVolume": 200},
  "Display": {"Brightness": 4, "VisibilityRange": 60, "DefaultCamera": 1, "ShowGrass": true},
  "GameController": {
    "ControlList": [
      $keys
    ],
    "DeadZone": 0
  },
  "SandboxSettings": {"mapSize": 2, "terrainHeight": 2, "difficultyLevel": 5, "windStrength": 1, "gravity": 1,
                      "airDensity": 1, "fightersCount": 1, "landfieldsCount": 1, "survivorsCount": 2, "turretsCount": 1}
}
EOF
}

# Starts the game from its folder (or the game folder $1), with every window it creates and maps logged by xev.
start_game() {
  xev -root -event substructure >"$out/$scenario-x-events.log" 2>&1 &
  spy=$!
  sleep 0.3
  (cd "${1:-$game}" && exec "./$(basename "$program")") >"$out/$scenario-program.log" 2>&1 &
  ppid=$!
}
alive() { kill -0 "$ppid" 2>/dev/null; }
# Waits up to $1 seconds for the program to end; its exit code in $code.
wait_exit() {
  for _ in $(seq $(($1 * 10))); do alive || break; sleep 0.1; done
  alive && fail "the program did not end within $1 s"
  wait "$ppid"; code=$?; ppid=""
  kill "$spy" 2>/dev/null; wait "$spy" 2>/dev/null; spy=""
}

# The id of the viewable top-level window named exactly $1, waiting up to $2 seconds (xwininfo
# reads the names SDL's boxes give in UTF-8, which xdotool's search does not).
find_window() {
  local id
  for _ in $(seq $((${2:-20} * 10))); do
    for id in $(xwininfo -root -children 2>/dev/null | awk -v n="\"$1\":" '$2 == n || index($0, " " n " ") { print $1 }'); do
      xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && { echo "$id"; return 0; }
    done
    alive || return 1
    sleep 0.1
  done
  return 1
}
# WxH+X+Y of a window.
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
                           /^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {print w "x" h "+" x "+" y}'
}
focus() {
  xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
  sleep 0.3
}
# A key held long enough for the game's keyboard reads (60 a second) to see it.
press() {
  xdotool keydown "$1"; sleep 0.15; xdotool keyup "$1"; sleep 0.25
}
shot() { import -window root "$out/$scenario-$1.png" 2>>"$out/xvfb.log" || fail "screenshot $1"; }

# Windows of the given size that were mapped, from the X event log (created W x H, then mapped).
mapped_windows() {  # W H
  awk -v w="$1" -v h="$2" '
    /CreateNotify/ { getline l; if (l ~ ("width " w ", height " h "$")) { match(l, /window 0x[0-9a-f]+,/); size[substr(l, RSTART + 7, RLENGTH - 8)] = 1 } }
    /MapNotify/ { getline l; match(l, /window 0x[0-9a-f]+,/); id = substr(l, RSTART + 7, RLENGTH - 8); if (id in size) print id }
  ' "$out/$scenario-x-events.log"
}
# The event number (line) at which window $1 was first mapped.
map_line() {
  grep -n -A1 'MapNotify' "$out/$scenario-x-events.log" | grep -m1 "window $1," | cut -d- -f1
}
compact_config_ok() {  # the rewritten file: one line, sections in order, values kept
  [ -f "$config" ] || fail "no configuration file"
  [ "$(wc -l <"$config")" -le 1 ] || fail "the configuration was not rewritten: $(head -c 200 "$config")"
  local text; text=$(cat "$config")
  case "$text" in
    '{"Header":"Pelicarto configuration file","Screen":{'"$1"'},"Sound":{"Output":0,"MusicVolume":123,"SoundVolume":200},"Display":{"Brightness":4,"VisibilityRange":60,"DefaultCamera":1,"ShowGrass":true},"GameController":{"ControlList":[{"Key":203,'*) ;;
    *) fail "configuration written as: $(head -c 300 "$config")" ;;
  esac
  grep -q '"SandboxSettings":{"mapSize":2,' <<<"$text" || fail "sandbox settings lost: $text"
}
# In the title menu: Up wraps the highlight from the first item to QUIT, Enter chooses it.
choose_quit() {
  press Up
  press Return
}

# --- no configuration ----------------------------------------------------------------------------
scenario=no-config
start_game
box=$(find_window "Configuration error" 20) || fail "no \"Configuration error\" box"
shot box
[ -z "$(mapped_windows 433 101)" ] || fail "the loading window was shown"
find_window "Pelicarto" 0 >/dev/null && fail "the main window was shown"
focus "$box"
xdotool key Return
wait_exit 10
[ "$code" -eq 0 ] || fail "exit code $code"
[ -e "$config" ] && fail "a configuration file was written"
echo "game_e2e: $scenario ok"

# --- windowed, QUIT from the title menu -----------------------------------------------------------
scenario=windowed
write_config '"Width": 640, "Height": 480, "BPP": 32, "Hz": 0, "FullScreen": false'
start_game
main=$(find_window "Pelicarto" 30) || fail "the main window did not appear"
[ "$(geometry "$main")" = "640x480+192+144" ] || fail "main window at $(geometry "$main"), expected 640x480 centred"
# The loading window (433 x 101) came first and was gone before the main window appeared.
loading=$(mapped_windows 433 101)
[ -n "$loading" ] || fail "no loading window was shown"
[ "$(map_line "$loading")" -lt "$(map_line "$main")" ] || fail "the loading window came after the main window"
grep -A1 'DestroyNotify' "$out/$scenario-x-events.log" | grep -q "window $loading" || fail "the loading window stayed"
focus "$main"
shot title
press Escape          # leaves the title sequence for the title menu
sleep 0.5
alive || fail "the program ended on Escape"
shot menu
choose_quit
wait_exit 10
[ "$code" -eq 0 ] || fail "exit code $code"
compact_config_ok '"Width":640,"Height":480,"BPP":32,"Hz":0,"FullScreen":false'
cp "$config" "$out/$scenario.config"
echo "game_e2e: $scenario ok"

# The title sequence runs first: Up means nothing there and Enter only ends it, so the same keys
# that choose QUIT in the menu do not end the program yet.
scenario=title-first
write_config '"Width": 640, "Height": 480, "BPP": 32, "Hz": 0, "FullScreen": false'
start_game
main=$(find_window "Pelicarto" 30) || fail "the main window did not appear"
focus "$main"
choose_quit
sleep 1
alive || fail "Up and Enter during the title sequence ended the program"
choose_quit
wait_exit 10
[ "$code" -eq 0 ] || fail "exit code $code"
compact_config_ok '"Width":640,"Height":480,"BPP":32,"Hz":0,"FullScreen":false'
echo "game_e2e: $scenario ok"

# --- the system's close request --------------------------------------------------------------------
scenario=closed
write_config '"Width": 512, "Height": 384, "BPP": 32, "Hz": 0, "FullScreen": false'
start_game
main=$(find_window "Pelicarto" 30) || fail "the main window did not appear"
sleep 0.5
kill -TERM "$ppid"
wait_exit 10
[ "$code" -eq 0 ] || fail "exit code $code"
compact_config_ok '"Width":512,"Height":384,"BPP":32,"Hz":0,"FullScreen":false'
echo "game_e2e: $scenario ok"

# --- full screen in the display's own mode ---------------------------------------------------------
scenario=fullscreen
write_config '"Width": 1024, "Height": 768, "BPP": 32, "Hz": 0, "FullScreen": true'
start_game
main=$(find_window "Pelicarto" 30) || fail "the main window did not appear"
for _ in $(seq 20); do [ "$(geometry "$main")" = "1024x768+0+0" ] && break; sleep 0.1; done
[ "$(geometry "$main")" = "1024x768+0+0" ] || fail "the full-screen window is at $(geometry "$main")"
focus "$main"
press Escape
choose_quit
wait_exit 10
[ "$code" -eq 0 ] || fail "exit code $code"
compact_config_ok '"Width":1024,"Height":768,"BPP":32,"Hz":0,"FullScreen":true'
echo "game_e2e: $scenario ok"

# --- the window's own keys: full screen, screenshots, frame rate, resizing ---------------------------
scenario=desktop
write_config '"Width": 640, "Height": 480, "BPP": 32, "Hz": 0, "FullScreen": false'
pictures="$work/pictures"
shots="$pictures/Pelicarto"
log="$work/desktop-state.log"
export XDG_PICTURES_DIR="$pictures" PELICARTO_DEBUG_LOG="$log"
start_game
unset XDG_PICTURES_DIR PELICARTO_DEBUG_LOG
main=$(find_window "Pelicarto" 30) || fail "the main window did not appear"
focus "$main"
# A field of the state log's last line.
field() { tail -n1 "$log" | tr ' ' '\n' | sed -n "s/^$1=//p"; }
# Waits up to 3 s for the state log's last line to show state $1 (and item $2 when given).
wait_state() {
  for _ in $(seq 30); do
    [ "$(field state)" = "$1" ] && { [ -z "${2:-}" ] || [ "$(field item)" = "$2" ]; } && return 0
    sleep 0.1
  done
  fail "state $(field state) item $(field item), expected $1 ${2:-}"
}
wait_geometry() {
  for _ in $(seq 30); do [ "$(geometry "$main")" = "$1" ] && return 0; sleep 0.1; done
  fail "the window is at $(geometry "$main"), expected $1"
}
# The screenshots taken so far, oldest first.
shot_files() { ls -1tr "$shots" 2>/dev/null | grep -v '^\.'; }
# Waits for screenshot number $1 and checks it: a PNG of WxH ($2) that ImageMagick decodes, not black.
check_shot() {
  local f=""
  for _ in $(seq 50); do f=$(shot_files | sed -n "$1p"); [ -n "$f" ] && break; sleep 0.1; done
  [ -n "$f" ] || fail "no screenshot number $1 in $shots: $(ls -a "$shots" 2>&1)"
  [[ $f =~ ^Pelicarto-[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{2}-[0-9]{2}-[0-9]{2}(-[0-9]+)?\.png$ ]] || fail "screenshot named $f"
  local size; size=$(identify -format '%wx%h' "$shots/$f") || fail "$f does not decode"
  [ "$size" = "$2" ] || fail "$f is $size, expected $2"
  local mean; mean=$(convert "$shots/$f" -format '%[fx:int(mean*1000)]' info:)
  [ "$mean" -gt 20 ] || fail "$f is (nearly) black: mean $mean/1000"
  cp "$shots/$f" "$out/$scenario-shot$1.png"
  shot_name=$f
}
sleep 1
xdotool key alt+Return          # full screen; the game never sees this Enter
wait_geometry "1024x768+0+0"
sleep 0.3
wait_state title                 # so the title sequence goes on
press Escape
wait_state menu:main 0
xdotool key F12
check_shot 1 1024x768
press Up; press Up               # SETTINGS, which Enter alone would open
wait_state menu:main 5
xdotool key alt+Return          # back to the window
wait_geometry "640x480+192+144"
sleep 0.3
wait_state menu:main 5           # and SETTINGS was not chosen

# Frames and ticks over two seconds of the menu, between two state lines (a change of the
# highlight each). There is no vertical sync here, and the X server gives no refresh rate, which
# the game takes as 60 Hz.
item0=$(field item)
xdotool keydown Down; t0=$(date +%s%N); sleep 0.15; xdotool keyup Down
for _ in $(seq 20); do [ "$(field item)" != "$item0" ] && break; sleep 0.05; done
ticks0=$(field tick) frames0=$(field frames) item0=$(field item)
sleep 2
xdotool keydown Down; t1=$(date +%s%N); sleep 0.15; xdotool keyup Down
for _ in $(seq 20); do [ "$(field item)" != "$item0" ] && break; sleep 0.05; done
ticks=$(($(field tick) - ticks0)) frames=$(($(field frames) - frames0)) ms=$(((t1 - t0) / 1000000))
echo "game_e2e: $scenario: $frames frames and $ticks ticks in $ms ms of menu"
[ "$frames" -gt 0 ] && [ "$ticks" -gt 0 ] || fail "no frames ($frames) or ticks ($ticks) counted"
# At most 66 frames a second of ticks (60 Hz + 10%), and the ticks at 60 a second (within 10%,
# the key presses that mark the stretch are read at the next tick).
[ $((frames * 60)) -le $((ticks * 66 + 60)) ] || fail "$frames frames in $ticks ticks: more than 66 a second"
[ $((ticks * 1000)) -ge $((ms * 54)) ] && [ $((ticks * 1000)) -le $((ms * 66 + 1000)) ] ||
  fail "$ticks ticks in $ms ms: not 60 a second"

# Two screenshots within one second: two files, the second counted.
until [ "$(date +%N | cut -c1)" = 0 ]; do sleep 0.02; done
xdotool key F12; sleep 0.2; xdotool key F12
check_shot 2 640x480; first=$shot_name
check_shot 3 640x480
[ "$shot_name" = "${first%.png}-2.png" ] || fail "the second screenshot of a second is $shot_name (the first $first)"

# A window resized by the player: the frame is drawn at the new size, into its corners (the
# planet of the menu fills the bottom right).
xdotool windowsize "$main" 900 500
wait_geometry "900x500+192+144"
sleep 0.3
xdotool key F12
check_shot 4 900x500
corner=$(convert "$shots/$shot_name" -crop 100x100+800+400 -format '%[fx:int(mean*1000)]' info:)
[ "$corner" -gt 40 ] || fail "the bottom right of the resized frame is not drawn (mean $corner/1000)"
shot resized
kill -TERM "$ppid"
wait_exit 10
[ "$code" -eq 0 ] || fail "exit code $code"
compact_config_ok '"Width":640,"Height":480,"BPP":32,"Hz":0,"FullScreen":false'
[ "$(grep -c . "$out/$scenario-program.log")" -eq 0 ] || fail "the program said: $(cat "$out/$scenario-program.log")"
echo "game_e2e: $scenario ok"

# --- a refused full-screen mode, answered No ----------------------------------------------------------
scenario=refused-no
write_config '"Width": 800, "Height": 600, "BPP": 32, "Hz": 0, "FullScreen": true'
cp "$config" "$work/before.config"
start_game
box=$(find_window "Pelicarto" 20) || fail "no question about the refused mode"
shot question
focus "$box"
xdotool key Escape   # No
box=$(find_window "ERROR" 10) || fail "no \"ERROR\" box after No"
shot error
focus "$box"
xdotool key Return
wait_exit 20
[ "$code" -eq 0 ] || fail "exit code $code"
[ -n "$(mapped_windows 800 600)" ] && fail "the main window was shown"
cmp -s "$config" "$work/before.config" || fail "the configuration was written"
echo "game_e2e: $scenario ok"

# --- a refused full-screen mode, answered Yes ---------------------------------------------------------
scenario=refused-yes
write_config '"Width": 800, "Height": 600, "BPP": 32, "Hz": 0, "FullScreen": true'
start_game
box=$(find_window "Pelicarto" 20) || fail "no question about the refused mode"
focus "$box"
xdotool key Return   # Yes
# The question carries the game's name too: wait until it is gone before looking for the window.
for _ in $(seq 100); do
  xwininfo -id "$box" 2>/dev/null | grep -q 'Map State: IsViewable' || break
  sleep 0.1
done
main=$(find_window "Pelicarto" 30) || fail "the main window did not appear"
[ "$(geometry "$main")" = "800x600+112+84" ] || fail "main window at $(geometry "$main"), expected 800x600 centred"
focus "$main"
press Escape
choose_quit
wait_exit 10
[ "$code" -eq 0 ] || fail "exit code $code"
compact_config_ok '"Width":800,"Height":600,"BPP":32,"Hz":0,"FullScreen":true'
echo "game_e2e: $scenario ok"

# --- files of the game folder that cannot be read ----------------------------------------------------
# A copy of the game folder without one file: its reader's box, then the end (0), saving nothing.
broken_game() {  # FILE
  rm -rf "$work/game"
  mkdir -p "$work/game/Data"
  cp "$program" "$work/game/"
  local f
  for f in "$game"/Data/*; do [ "$(basename "$f")" = "$1" ] || ln -s "$f" "$work/game/Data/"; done
}
for missing in kamo.obj:ERROR stuk.wav:Blad!; do
  scenario=missing-${missing%%:*}
  broken_game "${missing%%:*}"
  write_config '"Width": 640, "Height": 480, "BPP": 32, "Hz": 0, "FullScreen": false'
  cp "$config" "$work/before.config"
  start_game "$work/game"
  box=$(find_window "${missing#*:}" 20) || fail "no \"${missing#*:}\" box"
  shot box
  focus "$box"
  xdotool key Return
  wait_exit 10
  [ "$code" -eq 0 ] || fail "exit code $code"
  [ -n "$(mapped_windows 433 101)" ] || fail "the box came before the loading window"
  [ -n "$(mapped_windows 640 480)" ] && fail "the main window was shown"
  cmp -s "$config" "$work/before.config" || fail "the configuration was written"
  echo "game_e2e: $scenario ok"
done

echo "game_e2e: all scenarios passed"

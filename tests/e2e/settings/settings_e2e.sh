#!/usr/bin/env bash
# Drives the real settings program on its own virtual X server with real key presses and mouse
# clicks: it must open on "Read Me First", keys are rebound through the capture dialog (one of
# them a right Shift held down before the dialog opens), a save that fails must show the error
# and keep the window open, and a second "Save and exit" must write a configuration file with
# the new keys.
#
#   settings_e2e.sh PROGRAM [OUT_DIR]
#
# Screenshots and logs go to OUT_DIR (default: a temporary folder). With SETTINGS_SHOTS=DIR the
# screenshots of the four tabs and of the capture dialog are also copied to DIR.
# Needs Xvfb, xdotool and ImageMagick.
set -u
program=$(readlink -f "$1")
out=${2:-$(mktemp -d)}
mkdir -p "$out"; out=$(cd "$out" && pwd)
for t in Xvfb xdotool import compare; do
  command -v $t >/dev/null || { echo "settings_e2e: $t is missing" >&2; exit 1; }
done

work=$(mktemp -d)
xpid="" ppid=""
cleanup() {
  [ -n "$ppid" ] && kill "$ppid" 2>/dev/null
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "settings_e2e: FAIL: $*" >&2; exit 1; }

# A free display and its server.
disp=""
for n in $(seq 170 260); do [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] || { disp=$n; break; }; done
[ -n "$disp" ] || fail "no free display number"
Xvfb ":$disp" -screen 0 1024x768x24 -nolisten tcp -noreset >"$out/xvfb.log" 2>&1 &
xpid=$!
export DISPLAY=":$disp"
for _ in $(seq 100); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
xdotool getmouselocation >/dev/null 2>&1 || fail "the X server did not start"

# A fresh user: no configuration yet. The program runs from its game folder (ReadMe.txt).
export XDG_CONFIG_HOME="$work/config"
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
config="$XDG_CONFIG_HOME/Tobrek/Pelicarto/PelicartoGame.config"
(cd "$(dirname "$program")" && exec "$program") >"$out/program.log" 2>&1 &
ppid=$!

find_window() {  # NAME -> window id
  local id=""
  for _ in $(seq 200); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    kill -0 "$ppid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
shot() {  # NAME WINDOW
  import -window "$2" "$out/$1.png" 2>>"$out/xvfb.log" || fail "screenshot $1"
}
# Pixels that differ between two shots inside a region WxH+X+Y.
differ() {
  compare -metric AE -extract "$3" "$out/$1.png" "$out/$2.png" null: 2>&1 | cut -d' ' -f1
}
click() {  # WINDOW X Y
  xdotool mousemove --window "$1" "$2" "$3" click 1
  sleep 0.5
}

main=$(find_window "Pelicarto: Configuration") || fail "the main window did not appear"
xdotool windowfocus --sync "$main" 2>/dev/null || xdotool windowfocus "$main"
sleep 1
# The client area is the window: 715 x 476; the tab bar runs along its top.
geometry=$(xdotool getwindowgeometry "$main" | sed -n 's/.*Geometry: //p')
[ "$geometry" = "715x476" ] || fail "window size $geometry, expected 715x476"

page="705x400+5+30"  # the tab page, below the tab bar
shot start "$main"
click "$main" 143 13     # "Graphics"
shot graphics "$main"
click "$main" 222 13     # "Sound FX"
shot sound "$main"
click "$main" 300 13     # "Controls"
shot controls "$main"
click "$main" 52 13      # "Read Me First"
shot readme "$main"
[ "$(differ start graphics "$page")" -gt 1000 ] || fail "the Graphics tab did not open"
[ "$(differ start readme "$page")" -eq 0 ] || fail "the program did not open on \"Read Me First\""

# Rebind "Shoot a rocket" (row 6 of the control list) to K.
click "$main" 300 13
rocket_x=$((3 + 701 - 215 + 97 + 3)) rocket_y=$((28 * 6 + 28 + 5 + 12 + 88 + 27))
xdotool mousemove --window "$main" "$rocket_x" "$rocket_y" click 1
dialog=$(find_window "Control change") || fail "the capture dialog did not open"
xdotool windowfocus --sync "$dialog" 2>/dev/null || xdotool windowfocus "$dialog"
sleep 0.5
shot capture "$dialog"
xdotool key --delay 80 k
for _ in $(seq 50); do xdotool search --onlyvisible --name "^Control change\$" >/dev/null 2>&1 || break; sleep 0.1; done
xdotool search --onlyvisible --name "^Control change\$" >/dev/null 2>&1 && fail "the capture dialog stayed open"
sleep 0.3
shot controls-after "$main"
[ "$(differ controls controls-after "$page")" -gt 0 ] || fail "the key caption did not change"

# Rebind "Shoot from the machine guns" (row 7) with the right Shift held down before the dialog
# opens: a modifier never repeats, so only the keyboard's state when the capture starts shows it.
# (xdotool holds the left Shift along with the right one; letting go of it leaves the right alone.)
xdotool keydown Shift_R
xdotool keyup Shift_L
xdotool mousemove --window "$main" "$rocket_x" $((rocket_y + 28)) click 1
open_after=""
for _ in $(seq 30); do
  sleep 0.1
  open_after=$(xdotool search --onlyvisible --name "^Control change\$" 2>/dev/null | head -n 1)
  [ -n "$open_after" ] && xdotool windowfocus "$open_after" 2>/dev/null
done
xdotool keyup Shift_R
[ -n "$open_after" ] && fail "the capture dialog did not take the held right Shift"
xdotool mousemove --window "$main" 20 460   # off the buttons and sliders, which light up under it
sleep 0.3
shot controls-shift "$main"
[ "$(differ controls-after controls-shift "$page")" -gt 0 ] || fail "the caption of the held Shift did not change"

# A save that cannot succeed (a folder stands where the file goes): the error is shown and the
# window stays open with its edits; once the folder is gone, "Save and exit" saves and ends.
[ -e "$config" ] && fail "a configuration file was written before \"Save and exit\""
mkdir -p "$config"
xdotool mousemove --window "$main" 640 457 click 1   # "Save and exit"
box=$(find_window "Error while saving config file") || fail "no error box after a failed save"
sleep 0.3
shot save-error "$box"
xdotool windowfocus --sync "$box" 2>/dev/null || xdotool windowfocus "$box"
xdotool key Return
for _ in $(seq 50); do xdotool search --onlyvisible --name "^Error while saving config file\$" >/dev/null 2>&1 || break; sleep 0.1; done
xdotool search --onlyvisible --name "^Error while saving config file\$" >/dev/null 2>&1 && fail "the error box stayed open"
sleep 0.5
kill -0 "$ppid" 2>/dev/null || fail "the program ended after a failed save"
xdotool search --onlyvisible --name "^Pelicarto: Configuration\$" >/dev/null 2>&1 || fail "the main window closed after a failed save"
xdotool mousemove --window "$main" 20 460
sleep 0.3
shot controls-kept "$main"
[ "$(differ controls-shift controls-kept "$page")" -eq 0 ] || fail "the edits changed after a failed save"
rmdir "$config"

xdotool mousemove --window "$main" 640 457 click 1   # "Save and exit"
for _ in $(seq 100); do kill -0 "$ppid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$ppid" 2>/dev/null && fail "the program did not end after \"Save and exit\""
wait "$ppid"; code=$?; ppid=""
[ "$code" -eq 0 ] || fail "the program ended with $code"
[ -f "$config" ] || fail "no configuration file at $config"
cp "$config" "$out/PelicartoGame.config"

# The file is one compact line, sections and keys in a fixed order.
saved=$(cat "$config")
keys=$(grep -o '"Key":[0-9]*' <<<"$saved" | cut -d: -f2 | tr '\n' ' ')
# The defaults, except "Shoot a rocket" (the seventh control), which is now K (37), and "Shoot
# from the machine guns" (the eighth), now the right Shift (54).
[ "$keys" = "203 205 44 45 16 30 37 54 17 2 3 4 5 6 7 8 9 10 19 " ] || fail "keys in the file: $keys"
grep -q '"Sound":{"Output":1,"MusicVolume":250,"SoundVolume":250}' <<<"$saved" || fail "sound: $saved"
grep -q '"Display":{"Brightness":2,"VisibilityRange":90,"DefaultCamera":1,"ShowGrass":false}' <<<"$saved" ||
  fail "display: $saved"
grep -q '"DeadZone":0' <<<"$saved" || fail "dead zone: $saved"
screen=$(grep -o '"Screen":{[^}]*}' <<<"$saved")
grep -qE '"Width":[1-9][0-9]*,"Height":[1-9][0-9]*,"BPP":(1[6-9]|[2-9][0-9])' <<<"$screen" || fail "screen: $screen"
echo "settings_e2e: saved $screen; keys $keys"

# The game reads the file: with the rebound key, K fires a rocket in flight (one rocket fewer on
# board) and S (the old key) does not. Run through the headless game when the caller names it and a game folder.
if [ -n "${SIM:-}" ] && [ -n "${GAME_FOLDER:-}" ]; then
  fire() {
    printf '20 down Space\n21 up Space\n40 down %s\n41 up %s\n' "$1" "$1" >"$out/keys-$1"
    "$SIM" --config "$config" --game-folder "$GAME_FOLDER" --saves "$out/saves" --seed 1 \
      --start standard 1 --keys "$out/keys-$1" --ticks 45 --every 45 | tail -n 1 |
      grep -o '"ilerakiet":[0-9]*' | cut -d: -f2
  }
  with_k=$(fire K) with_s=$(fire S)
  [ -n "$with_k" ] && [ -n "$with_s" ] || fail "the headless game printed no lander state"
  [ "$with_k" -eq $((with_s - 1)) ] || fail "K did not fire a rocket in the game (rockets left: $with_k, with S: $with_s)"
  echo "settings_e2e: in the game K fires a rocket ($with_k left), S does not ($with_s left)"
fi

if [ -n "${SETTINGS_SHOTS:-}" ]; then
  mkdir -p "$SETTINGS_SHOTS"
  for s in readme graphics sound controls capture save-error; do cp "$out/$s.png" "$SETTINGS_SHOTS/settings-$s.png"; done
fi
echo "settings_e2e: PASS (screenshots in $out)"

#!/usr/bin/env bash
# Plays the real game as a player would, on its own virtual X server with real key presses, and
# follows what the game does through its state log (PELICARTO_DEBUG_LOG: one line per change of
# state and one a second in flight). One group of scenarios per run:
#
#   first-run   no configuration: the game's "Configuration error" box; the settings program's
#               "Save and exit" writes one; then the game starts (main window, title, menu).
#   mission     a whole episode mission: title, menu, extra episode, arrival skipped with Space,
#               lift-off, down to the landing field under the mothership, survivors climb aboard,
#               back on the deck, survivors walk off, the finish key, departure, save slot, shop
#               purchase, the next mission (finished with the cheat), the save file holds the
#               purchase, and the episode's end opens the episode list.
#   pause       a standard game: pause (the clock stops), the settings screen from the pause and
#               back to the pause, quit to the title menu, load a saved slot into the shop and go
#               on to its next mission.
#   modes       a sandbox game and leaving it; an extra episode picked from the list.
#   taps        quick key taps (press and release at once, several inside one tick): every tap
#               moves the title menu's highlight, none is lost.
#   bad-files   a missing terrain texture layer (message, game runs), a corrupt configuration
#               (error box), a corrupt save file and a corrupt mission file (the game goes on),
#               missing music files (silence, the game runs).
#
#   game_play_e2e.sh SCENARIO GAME SETTINGS MISSION_TOOL [OUT_DIR]
#
# GAME lies in its game folder (Data/ beside it); SETTINGS is the settings program, MISSION_TOOL
# pelicarto-mission. Screenshots, state logs and program output go to OUT_DIR/SCENARIO (default:
# a temporary folder). The user's own configuration and saves are never touched: the
# configuration folder is a temporary one. Needs Xvfb, xdotool, xwininfo, ImageMagick and od.
set -u
scenario_group=$1
program=$(readlink -f "$2")
settings=$(readlink -f "$3")
mission_tool=$(readlink -f "$4")
out=${5:-$(mktemp -d)}/$scenario_group
mkdir -p "$out"; out=$(cd "$out" && pwd)
rm -f "$out"/*.png "$out"/*.log
game=$(dirname "$program")
for t in Xvfb xdotool xwininfo import od; do
  command -v $t >/dev/null || { echo "game_play_e2e: $t is missing" >&2; exit 1; }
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
scenario=$scenario_group
fail() {
  echo "game_play_e2e: FAIL ($scenario): $*" >&2
  [ -f "${log:-/nonexistent}" ] && { echo "--- last state lines:" >&2; tail -n 5 "$log" >&2; }
  exit 1
}
started=$SECONDS
step() { echo "game_play_e2e: [$((SECONDS - started))s] $scenario: $*"; }

# A private X server, 1024 x 768 at 24 bits. Xvfb picks a free display itself and writes its
# number once it accepts connections.
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp -noreset 5>"$work/display" >"$out/xvfb.log" 2>&1 &
xpid=$!
for _ in $(seq 150); do grep -q '^[0-9]' "$work/display" 2>/dev/null && break; sleep 0.1; done
grep -q '^[0-9]' "$work/display" || fail "the X server did not start"
export DISPLAY=":$(head -n1 "$work/display")"
unset WAYLAND_DISPLAY XAUTHORITY SDL_VIDEODRIVER PELICARTO_DEBUG_LOG
xdotool getmouselocation >/dev/null 2>&1 || fail "the X server does not answer"

export XDG_CONFIG_HOME="$work/config"
export QT_QPA_PLATFORM=xcb
userdir="$XDG_CONFIG_HOME/Tobrek/Pelicarto"
config="$userdir/PelicartoGame.config"
saves="$userdir/PelicartoSaveGame.config"

# A configuration with the default keys, silent sound output and a 640 x 480 window.
write_config() {
  mkdir -p "$userdir"
  local joy='{"JoyNum":0,"AnalogType":0,"ControlType":0,"Button":-1,"POVid":-1,"POVValue":-1,"Inverse":false}'
  local keys="" k
  for k in 203 205 44 45 16 30 31 32 17 2 3 4 5 6 7 8 9 10 19; do
    keys="$keys${keys:+,}{\"Key\":$k,\"Joy\":$joy}"
  done
  printf '%s' '{"Header":"Pelicarto configuration file","Screen":{"Width":640,"Height":480,"BPP":32,"Hz":0,"FullScreen":false},"Sound":{"Output":0,"MusicVolume":100,"SoundVolume":100},"Display":{"Brightness":5,"VisibilityRange":60,"DefaultCamera":2,"ShowGrass":false},"GameController":{"ControlList":['"$keys"'],"DeadZone":0},"SandboxSettings":{"mapSize":0,"terrainHeight":1,"difficultyLevel":1,"windStrength":0,"gravity":1,"airDensity":1,"fightersCount":0,"landfieldsCount":1,"survivorsCount":1,"turretsCount":0}}' >"$config"
}

# A game folder of our own: the program, the game's Data/ (files linked, so single files can be
# left out) and an ExtraMissions/ folder that the scenario fills.
make_game_folder() {  # [FILE LEFT OUT...]
  rm -rf "$work/game"
  mkdir -p "$work/game/Data" "$work/game/ExtraMissions"
  cp "$program" "$work/game/"
  local f skip
  for f in "$game"/Data/*; do
    skip=""
    for left in "$@"; do [ "$(basename "$f")" = "$left" ] && skip=1; done
    [ -n "$skip" ] || ln -s "$f" "$work/game/Data/"
  done
}

# Little-endian integers for the binary files, as printf escapes.
le32() {
  local v=$(($1 & 0xffffffff))
  printf '\\x%02x\\x%02x\\x%02x\\x%02x' $((v & 255)) $((v >> 8 & 255)) $((v >> 16 & 255)) $((v >> 24 & 255))
}
le64() { le32 $(($1 & 0xffffffff)); le32 $(($1 >> 32)); }
text() { if [ -z "$1" ]; then printf '%s\\x01\\x02' "$(le32 2)"; else printf '%s%s' "$(le32 ${#1})" "$1"; fi; }

# A rescue mission of the episode folder: a world of a random game with no turrets and no
# fighters, no wind, and one landing field with SURVIVORS friendly survivors right under the
# mothership (the centre of the world), of which OBJECTIVE must be rescued.
make_field_mission() {  # NAME SURVIVORS OBJECTIVE
  local file="$work/game/ExtraMissions/$1.map"
  "$mission_tool" generate --mission 1 --seed 7 --kind 0 --objective "$3" --level-base 1 --level-range 0 \
    --fighters-base 0 --fighters-range 0 --wind-base 0 --wind-range 0 --time 900 \
    --title T --intro I --win W --lost L "$work/generated.map" >"$out/mission-tool.log" 2>&1 ||
    fail "pelicarto-mission generate failed: $(cat "$out/mission-tool.log")"
  local wx wz
  read -r wx wz < <(od -An -t d4 -N8 "$work/generated.map")
  # The header (80 bytes), the four one-letter texts and the grid stay; turrets, fields and music
  # are ours.
  head -c $((80 + 4 * 5 + 12 * wx * wz)) "$work/generated.map" >"$file"
  printf "$(le32 0)$(le32 1)$(le32 $((wx / 2)))$(le32 $((wz / 2)))$(le32 3)$(le32 3)\\x$(printf %02x "$2")\\x01$(text '')" >>"$file"
}
make_episode() {  # FILE TITLE MISSION...
  local file="$work/game/ExtraMissions/$1" body m
  body=$(text "$2")$(le32 $(($# - 2)))
  shift 2
  for m in "$@"; do body=$body$(text "$m"); done
  printf "$body" >"$file"
}

# Starts the game from the game folder $1 with its state log.
start_game() {
  log="$out/$scenario-state.log"
  rm -f "$log"
  # The machine may have no sound card: OpenAL's silent output stands in for one.
  (cd "$1" && PELICARTO_DEBUG_LOG="$log" ALSOFT_DRIVERS=null exec "./$(basename "$program")") \
    >"$out/$scenario-program.log" 2>&1 &
  ppid=$!
  mark=0
}
alive() { kill -0 "$ppid" 2>/dev/null; }
wait_exit() {  # SECONDS; the exit code in $code
  for _ in $(seq $(($1 * 10))); do alive || break; sleep 0.1; done
  alive && fail "the program did not end within $1 s"
  wait "$ppid"; code=$?; ppid=""
}
# The id of the viewable top-level window named exactly $1, waiting up to $2 seconds.
find_window() {
  local id
  for _ in $(seq $((${2:-20} * 10))); do
    for id in $(xwininfo -root -children 2>/dev/null | awk -v n="\"$1\":" '$2 == n || index($0, " " n " ") { print $1 }'); do
      xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && { echo "$id"; return 0; }
    done
    [ -n "$ppid" ] && ! alive && return 1
    sleep 0.1
  done
  return 1
}
focus() {
  xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
  sleep 0.3
}
# A key held long enough for the game's keyboard reads (60 a second, late on a loaded machine)
# to see it once.
press() {
  local k
  for k in "$@"; do xdotool keydown "$k"; sleep 0.2; xdotool keyup "$k"; sleep 0.2; done
}
# A cheat word, letter by letter. A letter the game missed spoils the word, so it is typed again
# (up to three times) until the condition shows in the log.
cheat() {  # WORD CONDITION SECONDS WHAT
  local i try
  for try in 1 2 3; do
    for ((i = 0; i < ${#1}; i++)); do press "${1:i:1}"; done
    seen "$2" "$3" && return 0
    step "cheat $1 not taken (try $try)"
    sleep 1.8   # the half-typed word expires
  done
  fail "the cheat $1 did not work: $4"
}
shot() { import -window root "$out/$scenario-$1.png" 2>>"$out/xvfb.log" || fail "screenshot $1"; }

# State log conditions are awk expressions in which @name is the text of a field and #name its
# number, e.g. '@state == "flight" && #aboard >= 2'; x, y and z are the parts of pos.
awk_condition() { sed -e 's/@\([A-Za-z]*\)/f["\1"]/g' -e 's/#\([A-Za-z]*\)/(f["\1"] + 0)/g' <<<"$1"; }
# The first line after the mark that meets the condition, waiting up to $2 seconds; the mark
# moves to that line, so conditions are met in order. The line is kept in $line.
expect() {  # CONDITION SECONDS [WHAT]
  seen "$1" "$2" || fail "not seen within $2 s: ${3:-$1}"
}
# As expect, but only says (by its status) whether the condition was met in time.
seen() {  # CONDITION SECONDS
  local program found
  program='{ delete f; for (i = 1; i <= NF; i++) { p = index($i, "="); f[substr($i, 1, p - 1)] = substr($i, p + 1) }
             split(f["pos"], q, ","); f["x"] = q[1]; f["y"] = q[2]; f["z"] = q[3] }
           NR > '"$mark"' && ('"$(awk_condition "$1")"') { print NR; print; exit }'
  for _ in $(seq $((${2:-20} * 10))); do
    found=$(awk "$program" "$log" 2>/dev/null)
    if [ -n "$found" ]; then
      mark=$(head -n1 <<<"$found")
      line=$(tail -n1 <<<"$found")
      return 0
    fi
    alive || fail "the game ended while waiting for $1"
    sleep 0.1
  done
  return 1
}
# A field of the latest line (of $line when given).
field() {  # KEY [LINE]
  local l=${2:-$(tail -n1 "$log")}
  tr ' ' '\n' <<<"$l" | sed -n "s/^$1=//p"
}
# No line after the mark meets the condition (checked over what is logged now).
expect_none() {  # CONDITION WHAT
  local program
  program='{ delete f; for (i = 1; i <= NF; i++) { p = index($i, "="); f[substr($i, 1, p - 1)] = substr($i, p + 1) }
             split(f["pos"], q, ","); f["x"] = q[1]; f["y"] = q[2]; f["z"] = q[3] }
           NR > '"$mark"' && ('"$(awk_condition "$1")"') { print; exit }'
  [ -z "$(awk "$program" "$log")" ] || fail "$2: $(awk "$program" "$log")"
}

# Title sequence, then Escape for the title menu.
to_title_menu() {
  main=$(find_window "Pelicarto" 60) || fail "the main window did not appear"
  focus "$main"
  expect '@state == "title"' 30 "the title sequence"
  shot title
  press Escape
  expect '@state == "menu:main" && #item == 0' 10 "the title menu"
}
# In the arrival (already seen in the log): Space once the sequence may be skipped (again if the
# game missed the key).
skip_arrival() {
  local try
  sleep 1
  shot arrival
  for try in 1 2 3; do
    press space
    seen '@state == "flight"' 5 && return 0
  done
  fail "no flight after Space"
}
# Moves the highlight of the menu screen shown with Down until item N is highlighted.
menu_to() {  # SCREEN N
  local try
  for try in $(seq 14); do
    [ "$(field state)" = "menu:$1" ] && [ "$(field item)" = "$2" ] && { line=$(tail -n1 "$log"); mark=$(wc -l <"$log"); return 0; }
    press Down
    sleep 0.3
  done
  fail "item $2 of the $1 screen not reached"
}
quit_program() {  # from the title menu: QUIT
  press Up
  expect '@state == "menu:main" && #item == 6' 5 "QUIT highlighted"
  press Return
  wait_exit 20
  [ "$code" -eq 0 ] || fail "exit code $code"
}

# Reads the save file: slot N's fields as "used kind upgrades(6) points cash mission episode lives".
save_slot() {  # N
  local off=0 n=0 len
  while :; do
    len=$(od -An -t d4 -j $((off + 54)) -N4 "$saves" | tr -d ' ')
    [ -n "$len" ] || return 1
    [ "$n" -eq "$1" ] && break
    off=$((off + 62 + len)); n=$((n + 1))
  done
  local used kind up pkt kasa planeta ep lives
  used=$(od -An -t u1 -j "$off" -N1 "$saves" | tr -d ' ')
  kind=$(od -An -t u1 -j $((off + 1)) -N1 "$saves" | tr -d ' ')
  up=$(od -An -t d4 -j $((off + 10)) -N24 "$saves" | xargs | tr ' ' ',')
  pkt=$(od -An -t d8 -j $((off + 34)) -N8 "$saves" | tr -d ' ')
  kasa=$(od -An -t d8 -j $((off + 42)) -N8 "$saves" | tr -d ' ')
  planeta=$(od -An -t d4 -j $((off + 50)) -N4 "$saves" | tr -d ' ')
  ep=$(dd if="$saves" bs=1 skip=$((off + 58)) count="$len" 2>/dev/null | tr -d '\001\002')
  lives=$(od -An -t d4 -j $((off + 58 + len)) -N4 "$saves" | tr -d ' ')
  echo "$used $kind $up $pkt $kasa $planeta ${ep:-<none>} $lives"
}
# A save file written by hand: slot 3 holds a standard game.
write_saves() {
  mkdir -p "$userdir"
  local free slot body=""
  free="\\x00\\x00$(le64 0)$(le32 0)$(le32 0)$(le32 0)$(le32 0)$(le32 0)$(le32 0)$(le64 0)$(le64 0)$(le32 0)$(text '')$(le32 0)"
  for slot in 0 1 2 3 4 5 6 7 8 9; do
    if [ "$slot" -eq 3 ]; then
      # In use, standard, saved at 0.0, upgrades 1,2,0,0,0,0, 1234 points, 5000 cash, next
      # mission 2, no episode, 3 landers.
      body=$body"\\x01\\x00$(le64 0)$(le32 1)$(le32 2)$(le32 0)$(le32 0)$(le32 0)$(le32 0)$(le64 1234)$(le64 5000)$(le32 2)$(text '')$(le32 3)"
    else
      body=$body$free
    fi
  done
  printf "$body" >"$saves"
}

# ------------------------------------------------------------------------------------------------
first_run() {
  scenario=first-run
  # The game refuses to start without a configuration: its box, OK, the end.
  start_game "$game"
  box=$(find_window "Configuration error" 30) || fail "no \"Configuration error\" box"
  shot config-error
  focus "$box"
  xdotool key Return
  wait_exit 15
  [ "$code" -eq 0 ] || fail "exit code $code after the box"
  [ -e "$config" ] && fail "the game wrote a configuration"
  step "error box shown"

  # The settings program's "Save and exit" writes one.
  (cd "$(dirname "$settings")" && exec "$settings") >"$out/$scenario-settings.log" 2>&1 &
  ppid=$!
  win=$(find_window "Pelicarto: Configuration" 30) || fail "the settings window did not appear"
  focus "$win"
  sleep 1
  shot settings
  xdotool mousemove --window "$win" 640 457 click 1   # "Save and exit"
  wait_exit 15
  [ "$code" -eq 0 ] || fail "the settings program ended with $code"
  [ -s "$config" ] || fail "\"Save and exit\" wrote no configuration"
  cp "$config" "$out/$scenario.config"
  step "configuration saved"

  # Now the game starts: main window, title sequence, title menu.
  start_game "$game"
  to_title_menu
  shot menu
  quit_program
  step "game started and quit"
}

# ------------------------------------------------------------------------------------------------
mission() {
  scenario=mission
  write_config
  make_game_folder
  make_field_mission Field1 4 2
  make_field_mission Field2 4 2
  make_episode E2E.PCepz "E2E FIELDS" Field1 Field2
  start_game "$work/game"
  to_title_menu
  [ "$(field episodes "$line")" = 1 ] || fail "episodes listed: $line"
  menu_to main 3
  press Return
  expect '@state == "menu:extra" && #episode == 0' 5 "the episode list"
  shot episodes
  press Return
  expect '@state == "arrival" && #game == 2 && #episodeMission == 1 && #lives == 5 && #cash == 0' 30 \
    "the arrival of the episode's first mission"
  skip_arrival
  expect '@state == "flight" && #deck == 1 && #ground == 1 && #required == 2' 10 "the lander on the deck"
  local deck_y cash0 points0
  deck_y=$(field pos "$line" | cut -d, -f2)
  step "flight on the deck at y=$deck_y"
  cheat kxj '#god == 1' 4 "invulnerable: the drop to the field is hard"
  # Lift off with the bottom nozzles.
  xdotool keydown z; sleep 1.2; xdotool keyup z
  expect "#ground == 0 && #deck == 0 && #y > $deck_y + 3" 10 "the lift-off"
  shot lift-off
  step "lifted off to $(field pos "$line")"
  # Straight down to the landing field under the mothership.
  cheat yzqj "#y < $deck_y - 100" 3 "down under the mothership"
  expect '#ground == 1 && #deck == 0 && #alive == 1' 40 "the landing on the field"
  step "landed on the field at $(field pos "$line")"
  cash0=$(field cash "$line"); points0=$(field points "$line")
  expect '#aboard >= 1' 30 "the first survivor aboard"
  expect '#aboard == 4' 40 "all four survivors aboard"
  shot aboard
  awk -v c="$(field cash "$line")" -v c0="$cash0" -v p="$(field points "$line")" -v p0="$points0" \
    'BEGIN { exit !(c >= c0 + 40 && p >= p0 + 440) }' || fail "boarding paid nothing: $line"
  step "four survivors aboard, cash $(field cash "$line")"
  # Back on the deck; the survivors get out and walk to the door.
  cheat jxvqyb "#y > $deck_y - 10" 3 "back up on the mothership"
  expect '#deck == 1 && #ground == 1' 20 "the landing on the deck"
  expect '#aboard == 0 && #delivered >= 1' 60 "the first survivor delivered"
  expect '#aboard == 0 && #running == 0 && #delivered == 4 && #finishable == 1 && #achieved == 1' 60 \
    "all four delivered and the mission finishable"
  shot delivered
  local cash1 points1
  cash1=$(field cash "$line"); points1=$(field points "$line")
  [ "$cash1" -ge $((cash0 + 40 + 60)) ] || fail "delivering paid too little: $line"
  step "four delivered, cash $cash1, points $points1"
  # The finish key (W) ends the mission: bonuses for the time left and the surplus.
  press w
  expect '@state == "departure" && #achieved == 1' 10 "the departure"
  local cash2; cash2=$(field cash "$line")
  [ "$cash2" -ge $((cash1 + 60)) ] && [ "$(field points "$line")" -gt "$points1" ] ||
    fail "no bonus: $cash1 -> $line"
  sleep 1
  shot departure
  press space
  expect '@state == "menu:save" && #item == 0' 10 "the save screen"
  shot save
  press Return
  for _ in $(seq 30); do [ -s "$saves" ] && break; sleep 0.1; done
  read -r used kind up pkt kasa planeta ep lives < <(save_slot 0) || fail "no save file"
  [ "$used $kind $up $kasa $planeta $ep $lives" = "1 2 0,0,0,0,0,0 $cash2 2 E2E FIELDS 5" ] ||
    fail "slot 0 holds: $(save_slot 0)"
  step "saved in slot 0"
  press Escape
  expect '@state == "menu:shop" && #item == 4' 10 "the shop"
  # The machine gun (item 2): its first level costs 240.
  menu_to shop 2
  press Return
  expect '@upgrades == "0,0,1,0,0,0"' 5 "the machine gun bought"
  [ "$(field cash "$line")" -eq $((cash2 - 240)) ] || fail "the purchase cost $((cash2 - $(field cash "$line")))"
  shot shop
  step "machine gun bought"
  press Escape
  expect '@state == "arrival" && #episodeMission == 2 && @upgrades == "0,0,1,0,0,0"' 30 "the next mission"
  skip_arrival
  # The finish-mission cheat, then the finish key on the deck.
  cheat kwzjpq '#finishable == 1 && #achieved == 1' 3 "the mission finished by the cheat"
  # Z of the word lifts the lander a little: the finish key counts once it is down again.
  expect '#finishable == 1 && #deck == 1 && #ground == 1' 20 "the lander back on the deck"
  sleep 0.3
  press w
  expect '@state == "departure"' 10 "the second departure"
  sleep 0.5
  press space
  expect '@state == "menu:save"' 10 "the second save screen"
  menu_to save 1
  press Return
  for _ in $(seq 30); do save_slot 1 | grep -q '^1 ' && break; sleep 0.1; done
  read -r used kind up pkt kasa planeta ep lives < <(save_slot 1)
  [ "$used $kind $up $planeta $ep $lives" = "1 2 0,0,1,0,0,0 3 E2E FIELDS 5" ] || fail "slot 1 holds: $(save_slot 1)"
  step "saved in slot 1 with the machine gun"
  press Escape
  expect '@state == "menu:shop"' 5 "the shop"
  press Escape
  # The episode is over: its list comes back and the run goes on from there.
  expect '@state == "menu:extra"' 10 "the episode list after the last mission"
  shot episode-over
  kill -TERM "$ppid"
  wait_exit 15
  [ "$code" -eq 0 ] || fail "exit code $code"
  step "episode finished"
}

# ------------------------------------------------------------------------------------------------
pause() {
  scenario=pause
  write_config
  write_saves
  make_game_folder
  start_game "$work/game"
  to_title_menu
  press Return
  expect '@state == "arrival" && #game == 0 && #mission == 1' 30 "the first standard mission"
  skip_arrival
  sleep 2.5
  press Escape
  expect '@state == "pause"' 5 "the pause"
  local paused_time; paused_time=$(field time "$line")
  sleep 2.5
  [ "$(field time)" = "$paused_time" ] || fail "the clock ran in the pause: $paused_time -> $(field time)"
  shot pause
  press s
  expect '@state == "menu:settings" && #item == 0' 5 "the settings screen from the pause"
  menu_to settings 2
  press Right
  shot settings
  press Escape
  expect '@state == "pause"' 5 "back in the pause"
  press Escape
  expect '@state == "flight"' 5 "the flight again"
  sleep 2.5
  [ "$(field time)" -lt "$paused_time" ] || fail "the clock did not run again"
  press Escape
  expect '@state == "pause"' 5 "the pause again"
  press q
  expect '@state == "menu:main" && #over == 1' 5 "the title menu after quitting"
  shot quit
  step "paused, settings, quit"
  menu_to main 4
  press Return
  expect '@state == "menu:load" && #item == 0' 5 "the load screen"
  press Return   # slot 0 is empty: nothing happens
  sleep 0.5
  expect_none '@state != "menu:load"' "an empty slot was loaded"
  menu_to load 3
  shot load
  press Return
  expect '@state == "menu:shop" && #cash == 5000 && #points == 1234 && #lives == 3 && @upgrades == "1,2,0,0,0,0" && #mission == 1' \
    10 "the loaded game in the shop"
  shot loaded
  press Escape
  expect '@state == "arrival" && #mission == 2 && #cash == 5000 && #over == 0' 30 "the saved game's next mission"
  step "slot 3 loaded"
  kill -TERM "$ppid"
  wait_exit 15
  [ "$code" -eq 0 ] || fail "exit code $code"
  # The brightness changed in the settings screen was saved on close.
  grep -q '"Brightness":6' "$config" || fail "the brightness was not kept: $(cat "$config")"
}

# ------------------------------------------------------------------------------------------------
modes() {
  scenario=modes
  write_config
  make_game_folder
  cp "$game"/ExtraMissions/* "$work/game/ExtraMissions/" 2>/dev/null
  make_field_mission Field1 4 2
  make_episode E2E.PCepz "E2E FIELDS" Field1
  local count; count=$(ls "$work"/game/ExtraMissions/*.PCepz | wc -l)
  start_game "$work/game"
  to_title_menu
  [ "$(field episodes "$line")" = "$count" ] || fail "episodes listed: $line"
  # The sandbox: its settings, begin, a flight with every cheat on, and back to its settings.
  menu_to main 2
  press Return
  expect '@state == "menu:sandbox" && #item == 10' 5 "the sandbox settings"
  shot sandbox-settings
  press Return
  expect '@state == "arrival" && #sandbox == 1' 30 "the sandbox arrival"
  skip_arrival
  local flight_mark=$mark
  expect '@why == "second"' 5 "a second of sandbox flight"
  mark=$flight_mark
  expect_none '#finishable == 1 || #achieved == 1' "a sandbox mission became finishable"
  press Escape
  expect '@state == "pause"' 5 "the sandbox pause"
  press q
  expect '@state == "menu:sandbox"' 5 "the sandbox settings after quitting"
  press Escape
  expect '@state == "menu:main" && #item == 2' 5 "the title menu with SANDBOX highlighted"
  step "sandbox left"
  # An extra episode from the list: the last one listed.
  menu_to main 3
  press Return
  expect '@state == "menu:extra" && #episode == 0' 5 "the episode list"
  press Up
  expect "@state == \"menu:extra\" && #episode == $((count - 1))" 5 "the last episode highlighted"
  shot episodes
  press Return
  expect '@state == "arrival" && #game == 2 && #episodeMission == 1 && #sandbox == 0' 30 "the episode's first mission"
  skip_arrival
  shot episode-flight
  step "episode $((count - 1)) of $count started"
  kill -TERM "$ppid"
  wait_exit 15
  [ "$code" -eq 0 ] || fail "exit code $code"
}

# ------------------------------------------------------------------------------------------------
bad_files() {
  scenario=missing-layer
  write_config
  make_game_folder ziemia2.tga
  start_game "$work/game"
  box=$(find_window "ERROR" 60) || fail "no \"ERROR\" box for the missing layer"
  # The image reader's own box, then the game's word on the terrain texture.
  local boxes=0
  while [ -n "$box" ] && [ $boxes -lt 4 ]; do
    boxes=$((boxes + 1))
    shot box-$boxes
    focus "$box"
    xdotool key Return
    sleep 0.5
    box=$(find_window "ERROR" 5) || box=""
  done
  [ -z "$box" ] || fail "the \"ERROR\" boxes keep coming"
  to_title_menu
  quit_program
  step "the game runs without a terrain layer"

  scenario=corrupt-config
  printf '{"Header":"Pelicarto configuration file","Screen":{"Width":640,' >"$config"
  cp "$config" "$work/before.config"
  start_game "$game"
  box=$(find_window "Configuration error" 30) || fail "no \"Configuration error\" box"
  shot box
  focus "$box"
  xdotool key Return
  wait_exit 15
  [ "$code" -eq 0 ] || fail "exit code $code"
  cmp -s "$config" "$work/before.config" || fail "the corrupt configuration was overwritten"
  [ -s "$log" ] && fail "the game ran without a configuration"
  step "corrupt configuration refused"

  # A save file cut short in its first slot, an episode whose mission file is cut short, and no
  # music at all.
  scenario=corrupt-save
  write_config
  mkdir -p "$userdir"
  printf '\x01\x07\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff' >"$saves"
  make_game_folder muzmenu.mp3 intro.mp3 muz0.mp3 muz1.mp3 muz2.mp3 muz3.mp3 muz4.mp3 win.mp3 lost.mp3
  make_field_mission Broken 4 2
  head -c 300 "$work/game/ExtraMissions/Broken.map" >"$work/broken" && mv "$work/broken" "$work/game/ExtraMissions/Broken.map"
  make_episode Broken.PCepz "BROKEN" Broken
  start_game "$work/game"
  to_title_menu
  # The load screen with whatever the save file gave: choosing its first slot does no harm.
  menu_to main 4
  press Return
  expect '@state == "menu:load"' 5 "the load screen"
  press Return
  sleep 1
  alive || fail "the game ended on the corrupt save file"
  # The slot cut short is not offered as a saved game.
  expect_none '@state != "menu:load"' "the damaged slot was loaded"
  shot load
  press Escape
  expect '@state == "menu:main" && #item == 4' 5 "the title menu after the load screen"
  kill -TERM "$ppid"; wait_exit 15
  step "corrupt save file survived"
  # The episode with the damaged mission file: its error box, then a generated world.
  scenario=corrupt-mission
  start_game "$work/game"
  to_title_menu
  menu_to main 3
  press Return
  expect '@state == "menu:extra"' 5 "the episode list"
  press Return
  box=$(find_window "Error" 30) || fail "no \"Error\" box for the damaged mission file"
  shot mission-error
  focus "$box"
  xdotool key Return
  focus "$main"
  expect '@state == "arrival" && #game == 2' 30 "the arrival after the damaged mission file"
  skip_arrival
  sleep 2
  expect '@why == "second" && @state == "flight"' 5 "the flight going on"
  shot generated-flight
  kill -TERM "$ppid"; wait_exit 15
  [ "$code" -eq 0 ] || fail "exit code $code"
  step "damaged mission file and missing music survived"
}

# ------------------------------------------------------------------------------------------------
taps() {
  scenario=taps
  write_config
  start_game "$game"
  to_title_menu
  # xdotool key sends each key's press and release together, 12 ms after the previous tap by
  # default: shorter than a tick, and often two taps inside one tick.
  local delay want got
  for delay in 40 12 1; do
    xdotool key --delay "$delay" Down Down Down Down Down Down
    expect '@state == "menu:main" && #item == 6' 5 "six Down taps $delay ms apart reaching the last item"
    xdotool key --delay "$delay" Up Up Up Up Up Up
    expect '@state == "menu:main" && #item == 0' 5 "six Up taps $delay ms apart back to the first item"
  done
  # Every tap is a line of its own: the highlight went through every item on the way.
  want=$(printf '%s ' 0 1 2 3 4 5 6 5 4 3 2 1 0 1 2 3 4 5 6 5 4 3 2 1 0 1 2 3 4 5 6 5 4 3 2 1 0)
  got=$(awk '/state=menu:main/ { for (i = 1; i <= NF; i++) if ($i ~ /^item=/) { v = substr($i, 6); if (v != last) printf "%s ", v; last = v } }' "$log")
  [ "$got" = "$want" ] || fail "taps lost or doubled: the highlight went $got"
  step "36 taps, none lost"
  shot menu
  quit_program
}

case $scenario_group in
  first-run) first_run ;;
  taps) taps ;;
  mission) mission ;;
  pause) pause ;;
  modes) modes ;;
  bad-files) bad_files ;;
  *) fail "unknown scenario group" ;;
esac
echo "game_play_e2e: $scenario_group passed in $((SECONDS - started)) s"

#!/usr/bin/env bash
# Installs a finished build into a fresh prefix with a space in its name and checks what is
# there: the game folder with everything the build made, launchers that find it from anywhere,
# desktop entries that name the launchers, icons; then staging with DESTDIR, and uninstalling
# with the install manifest.
#
#   install_test.sh BUILD_DIR
set -euo pipefail
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"

prefix="$work/pelicarto prefix"
"${CMAKE:-cmake}" --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; exit 1; }
cp "$manifest" "$work/manifest"

game="$prefix/share/pelicarto"
programs=()
[ -x "$build/game/Pelicarto" ] && programs+=(Pelicarto)
[ -x "$build/game/PelicartoConfiguration" ] && programs+=(PelicartoConfiguration)
[ ${#programs[@]} -gt 0 ] || fail "the build has no program to install"

# The game folder: every file the build made there, byte for byte, and the read-me.
(cd "$build/game" && find Data ExtraMissions -type f | sort) >"$work/built"
[ -s "$work/built" ] || fail "the build's game folder has no Data/ or ExtraMissions/"
while IFS= read -r f; do
  cmp -s "$build/game/$f" "$game/$f" || fail "game folder: $f missing or different"
done <"$work/built"
[ -s "$game/ReadMe.txt" ] || fail "game folder: no ReadMe.txt"

# Launchers: by both names, from any directory, through a symbolic link too.
launcher_names() {
  case $1 in Pelicarto) echo "Pelicarto pelicarto" ;; PelicartoConfiguration) echo "PelicartoConfiguration pelicarto-config" ;; esac
}
mkdir "$work/elsewhere"
for program in "${programs[@]}"; do
  [ -x "$game/$program" ] || fail "$program not in the game folder"
  if ldd "$game/$program" | grep -q "not found"; then fail "$program: libraries not found"; fi
  for name in $(launcher_names "$program"); do
    launcher="$prefix/bin/$name"
    [ -x "$launcher" ] || { fail "launcher $name missing"; continue; }
    expect_eq "$name --version" "$(cd / && "$launcher" --version)" "$program $version"
    expect_eq "$name --game-folder" "$(cd "$work/elsewhere" && "$launcher" --game-folder)" "$(cd "$game" && pwd -P)"
    ln -sf "$launcher" "$work/elsewhere/$name"
    expect_eq "$name via a link" "$(cd / && "$work/elsewhere/$name" --game-folder)" "$(cd "$game" && pwd -P)"
  done
done
# An incomplete game folder is reported, not started.
mv "$game/Data" "$game/Data.away"
if out=$("$prefix/bin/${programs[0]}" 2>&1); then fail "a launcher started without Data/"; fi
case $out in *"incomplete"*) ;; *) fail "no reason given for a missing Data/: $out" ;; esac
mv "$game/Data.away" "$game/Data"

# The first start: without a configuration file the game launcher opens the settings program
# first and starts the game only once the settings are saved. Played on stand-in programs in a
# copy of the launcher, so the test needs no display.
if [ -x "$prefix/bin/pelicarto" ]; then
  fake="$work/first start"
  mkdir -p "$fake/bin" "$fake/share/pelicarto/Data" "$fake/home"
  cp "$prefix/bin/pelicarto" "$fake/bin/pelicarto"
  printf '#!/bin/sh\necho game >>"$CALLS"\n' >"$fake/share/pelicarto/Pelicarto"
  printf '#!/bin/sh\necho settings >>"$CALLS"\n[ "$SAVE" = yes ] || exit 0\nmkdir -p "$CONFIG_DIR" && echo {} >"$CONFIG_DIR/PelicartoGame.config"\n' \
    >"$fake/share/pelicarto/PelicartoConfiguration"
  chmod +x "$fake/share/pelicarto/Pelicarto" "$fake/share/pelicarto/PelicartoConfiguration"
  first_start() {  # what, XDG_CONFIG_HOME, folder the settings write to, saved already?, save?, wanted calls
    rm -rf "$fake/home" "$fake/calls"
    mkdir -p "$fake/home"
    if [ "$4" = yes ]; then mkdir -p "$3" && echo {} >"$3/PelicartoGame.config"; fi
    local status=0
    (cd / && HOME="$fake/home" XDG_CONFIG_HOME="$2" CONFIG_DIR="$3" SAVE="$5" CALLS="$fake/calls" \
      "$fake/bin/pelicarto") || status=$?
    expect_eq "first start, $1: exit status" "$status" 0
    expect_eq "first start, $1: programs run" "$(tr '\n' ' ' <"$fake/calls" 2>/dev/null)" "$6"
  }
  xdg="$fake/home/xdg"
  first_start "settings saved" "$xdg" "$xdg/Tobrek/Pelicarto" no yes "settings game "
  first_start "settings cancelled" "$xdg" "$xdg/Tobrek/Pelicarto" no no "settings "
  first_start "configured before" "$xdg" "$xdg/Tobrek/Pelicarto" yes no "game "
  first_start "relative XDG_CONFIG_HOME" "relative" "$fake/home/.config/Tobrek/Pelicarto" no yes "settings game "
fi

# Desktop entries and icons.
check_entry() {  # file, launcher name
  local entry=$1
  [ -f "$entry" ] || { fail "no desktop entry $entry"; return; }
  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$entry" || fail "desktop-file-validate $entry"
  else
    echo "desktop-file-validate not found (Debian package desktop-file-utils): checking the keys only" >&2
    head -1 "$entry" | grep -qx '\[Desktop Entry\]' || fail "$entry: no [Desktop Entry] group"
    for key in Type=Application Name= Exec= Icon=; do grep -q "^$key" "$entry" || fail "$entry: no $key"; done
  fi
  expect_eq "Exec of $entry" "$(sed -n 's/^Exec=//p' "$entry")" "\"$2\""
  local icon
  icon=$(sed -n 's/^Icon=//p' "$entry")
  for size in 16x16 32x32 48x48 64x64 128x128 256x256; do
    [ -s "$prefix/share/icons/hicolor/$size/apps/$icon.png" ] || fail "icon $size/$icon.png missing"
  done
  [ -s "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "icon scalable/$icon.svg missing"
}
for program in "${programs[@]}"; do
  case $program in
    Pelicarto) check_entry "$prefix/share/applications/pelicarto.desktop" "$prefix/bin/pelicarto" ;;
    PelicartoConfiguration) check_entry "$prefix/share/applications/pelicarto-config.desktop" "$prefix/bin/pelicarto-config" ;;
  esac
done

# Every installed file is in the manifest, so that uninstalling removes everything.
(cd "$prefix" && find . \( -type f -o -type l \) | sed "s|^\.|$prefix|" | sort) >"$work/installed"
sort "$work/manifest" >"$work/listed"
diff "$work/installed" "$work/listed" >/dev/null || fail "install manifest and installed files differ: $(diff "$work/installed" "$work/listed" | head -5)"
xargs -d '\n' rm -f <"$work/manifest"
left=$(find "$prefix" \( -type f -o -type l \) | head -3)
[ -z "$left" ] || fail "left after uninstalling: $left"

# Staging for a package: the files go under DESTDIR, the entries name the final place.
DESTDIR="$work/stage" "${CMAKE:-cmake}" --install "$build" --prefix /opt/pelicarto >"$work/stage.log"
for program in "${programs[@]}"; do
  [ -x "$work/stage/opt/pelicarto/share/pelicarto/$program" ] || fail "DESTDIR: $program not staged"
done
if [ -f "$work/stage/opt/pelicarto/share/applications/pelicarto.desktop" ]; then
  expect_eq "staged Exec" "$(sed -n 's/^Exec=//p' "$work/stage/opt/pelicarto/share/applications/pelicarto.desktop")" \
    '"/opt/pelicarto/bin/pelicarto"'
fi

if [ "$failures" -gt 0 ]; then
  echo "install test: $failures failure(s)" >&2
  exit 1
fi
echo "install test: passed (${programs[*]})"

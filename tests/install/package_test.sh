#!/usr/bin/env bash
# Builds the Debian package of a finished build with cpack into a temporary folder and checks
# it without installing it: the control fields and the library dependencies dpkg-shlibdeps
# computed from the binaries, the file list against a `cmake --install` under /usr, the launchers
# and desktop entries of the unpacked tree, and the AppStream metainfo.
#
#   package_test.sh BUILD_DIR
set -euo pipefail
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"
cpack=${CPACK:-cpack}
cmake=${CMAKE:-cmake}

missing=()
for tool in dpkg-deb:dpkg dpkg-shlibdeps:dpkg-dev readelf:binutils appstreamcli:appstream desktop-file-validate:desktop-file-utils; do
  command -v "${tool%%:*}" >/dev/null || missing+=("${tool%%:*} (Debian package ${tool#*:})")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "package test: missing ${missing[*]}" >&2
  exit 1
fi

programs=()
[ -x "$build/game/Pelicarto" ] && programs+=(Pelicarto)
[ -x "$build/game/PelicartoConfiguration" ] && programs+=(PelicartoConfiguration)
[ ${#programs[@]} -gt 0 ] || { echo "package test: the build has no program to package" >&2; exit 1; }
built() { case " ${programs[*]} " in *" $1 "*) return 0 ;; *) return 1 ;; esac; }

# The package, packed with gzip: much quicker than the default xz, the same contents.
mkdir "$work/out"
if ! (cd "$build" && "$cpack" -G DEB -B "$work/out" -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip) >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  exit 1
fi
arch=$(dpkg --print-architecture)
deb=$work/out/pelicarto_${version}_${arch}.deb
[ -f "$deb" ] || { echo "package test: no $(basename "$deb"); cpack made: $(ls "$work/out")" >&2; exit 1; }

# Control fields.
field() { dpkg-deb --field "$deb" "$1"; }
expect_eq "Package" "$(field Package)" pelicarto
expect_eq "Version" "$(field Version)" "$version"
expect_eq "Architecture" "$(field Architecture)" "$arch"
expect_eq "Section" "$(field Section)" games
case $(field Maintainer) in *?" <"*@*">") ;; *) fail "Maintainer is not 'Name <address>': $(field Maintainer)" ;; esac
description=$(field Description)
[ "$(printf '%s\n' "$description" | wc -l)" -ge 3 ] || fail "no long description: $description"
too_long=$(printf '%s\n' "$description" | awk 'length > 80' | head -1)
[ -z "$too_long" ] || fail "description line longer than 80 characters: $too_long"

# Dependencies: one list of package names, without versions and alternatives' bars.
depends=$(field Depends)
names=" $(printf '%s\n' "$depends" | tr ',|' '\n' | sed 's/(.*)//; s/^ *//; s/ *$//' | grep -v '^$' | tr '\n' ' ')"
has() { case $names in *" $1 "*) return 0 ;; *) return 1 ;; esac; }
# The packages of the libraries each program names (its NEEDED entries; not what those pull in),
# asked of this machine's package database: dpkg-shlibdeps must have found every one of them.
owner() {  # library path -> package name
  local path=$1 found
  found=$(dpkg -S "$path" 2>/dev/null || dpkg -S "$(readlink -f "$path")" 2>/dev/null ||
          dpkg -S "/usr$path" 2>/dev/null || dpkg -S "${path#/usr}" 2>/dev/null) || return 1
  printf '%s\n' "$found" | head -1 | cut -d: -f1
}
for program in "${programs[@]}"; do
  needed=$(readelf -d "$build/game/$program" | sed -n 's/^.*(NEEDED).*\[\(.*\)\]$/\1/p')
  [ -n "$needed" ] || fail "$program names no library"
  ldd "$build/game/$program" >"$work/ldd"
  for soname in $needed; do
    lib=$(awk -v so="$soname" '$1 == so && $2 == "=>" { print $3 }' "$work/ldd")
    [ -n "$lib" ] || { fail "$program: ldd does not find $soname"; continue; }
    pkg=$(owner "$lib") || { fail "$program: no package owns $lib"; continue; }
    has "$pkg" || fail "$program links $soname from $pkg, which Depends lacks: $depends"
  done
done
wanted=""
built Pelicarto && wanted="libsdl2-2.0-0 libsdl2-ttf-2.0-0 libopenal1 libsndfile1 libopengl0 libgl1 fonts-dejavu-core"
built PelicartoConfiguration && wanted="$wanted libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins fonts-liberation2"
for pkg in $wanted; do has "$pkg" || fail "Depends lacks $pkg: $depends"; done
# Computed, not written out: dpkg-shlibdeps adds the lowest versions the symbols need.
case $depends in *"libc6 (>= "*) ;; *) fail "Depends has no versioned libc6, dpkg-shlibdeps did not run: $depends" ;; esac

# Contents: everything under /usr, and the same files `cmake --install --prefix /usr` stages.
dpkg-deb --contents "$deb" >"$work/contents"
awk '{ print $6 }' "$work/contents" | sed 's|^\./|/|' >"$work/paths"
outside=$(grep -v -e '^/$' -e '^/usr/' "$work/paths" | head -3 || true)
[ -z "$outside" ] || fail "package files outside /usr: $outside"
if grep -q -e "$work" -e '_CPack_Packages' "$work/paths"; then fail "package paths name the staging folder"; fi
expected=(/usr/share/pelicarto/ReadMe.txt /usr/share/pelicarto/Data/ /usr/share/pelicarto/ExtraMissions/)
for program in "${programs[@]}"; do
  case $program in
    Pelicarto)
      expected+=(/usr/share/pelicarto/Pelicarto /usr/bin/Pelicarto /usr/bin/pelicarto
                 /usr/share/applications/pelicarto.desktop
                 /usr/share/metainfo/io.github.pelicarto.Pelicarto.metainfo.xml)
      icon=pelicarto ;;
    PelicartoConfiguration)
      expected+=(/usr/share/pelicarto/PelicartoConfiguration /usr/bin/PelicartoConfiguration
                 /usr/bin/pelicarto-config /usr/share/applications/pelicarto-config.desktop)
      icon=pelicarto-config ;;
  esac
  for size in 16x16 24x24 32x32 48x48 64x64 128x128 256x256; do
    expected+=("/usr/share/icons/hicolor/$size/apps/$icon.png")
  done
  expected+=("/usr/share/icons/hicolor/scalable/apps/$icon.svg")
done
for path in "${expected[@]}"; do
  grep -qxF -- "$path" "$work/paths" || fail "package lacks $path"
done

root="$work/package root"
mkdir "$root"
dpkg-deb -x "$deb" "$root"
DESTDIR="$work/stage" "$cmake" --install "$build" --prefix /usr >"$work/stage.log"
list_files() { (cd "$1" && find . \( -type f -o -type l \) | sed 's|^\.||' | sort); }
list_files "$root" >"$work/packaged"
list_files "$work/stage" >"$work/staged"
diff "$work/staged" "$work/packaged" >"$work/tree.diff" ||
  fail "package and cmake --install differ (< install, > package): $(head -5 "$work/tree.diff")"
# Byte for byte, but for the programs, which the package strips.
while IFS= read -r f; do
  [ -f "$root$f" ] || continue
  case $f in /usr/share/pelicarto/Pelicarto | /usr/share/pelicarto/PelicartoConfiguration) continue ;; esac
  cmp -s "$work/stage$f" "$root$f" || fail "package and cmake --install differ in $f"
done <"$work/staged"

# The unpacked tree works where it lies: launchers, programs and their libraries.
game=$(cd "$root/usr/share/pelicarto" && pwd -P)
mkdir "$work/elsewhere"
for program in "${programs[@]}"; do
  case $program in Pelicarto) names="Pelicarto pelicarto" ;; *) names="PelicartoConfiguration pelicarto-config" ;; esac
  [ -x "$root/usr/share/pelicarto/$program" ] || fail "$program is not executable in the package"
  if ldd "$root/usr/share/pelicarto/$program" | grep -q "not found"; then fail "packaged $program: libraries not found"; fi
  for name in $names; do
    expect_eq "packaged $name --version" "$(cd / && "$root/usr/bin/$name" --version)" "$program $version"
    expect_eq "packaged $name --game-folder" "$(cd "$work/elsewhere" && "$root/usr/bin/$name" --game-folder)" "$game"
  done
done

# Desktop entries: valid, and naming the launchers where the package puts them.
for entry in "$root"/usr/share/applications/*.desktop; do
  [ -f "$entry" ] || continue
  desktop-file-validate "$entry" || fail "desktop-file-validate $(basename "$entry")"
  launcher=/usr/bin/$(basename "$entry" .desktop)
  expect_eq "Exec of $(basename "$entry")" "$(sed -n 's/^Exec=//p' "$entry")" "\"$launcher\""
  [ -x "$root$launcher" ] || fail "$(basename "$entry") names $launcher, which the package lacks"
  icon=$(sed -n 's/^Icon=//p' "$entry")
  [ -s "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "$(basename "$entry"): no icon $icon"
done

# AppStream: the file on its own, then within the tree (its desktop entry must be there).
if built Pelicarto; then
  metainfo=$root/usr/share/metainfo/io.github.pelicarto.Pelicarto.metainfo.xml
  appstreamcli validate --no-net "$metainfo" >"$work/validate.log" 2>&1 ||
    fail "appstreamcli validate: $(cat "$work/validate.log")"
  appstreamcli validate-tree --no-net "$root" >"$work/validate-tree.log" 2>&1 ||
    fail "appstreamcli validate-tree: $(cat "$work/validate-tree.log")"
  expect_eq "metainfo id" "$(sed -n 's|^ *<id>\(.*\)</id>$|\1|p' "$metainfo")" io.github.pelicarto.Pelicarto
  launchable=$(sed -n 's|^ *<launchable type="desktop-id">\(.*\)</launchable>$|\1|p' "$metainfo")
  if [ -z "$launchable" ] || [ ! -f "$root/usr/share/applications/$launchable" ]; then
    fail "metainfo launchable [$launchable] is not a packaged desktop entry"
  fi
  for binary in $(sed -n 's|^ *<binary>\(.*\)</binary>$|\1|p' "$metainfo"); do
    [ -x "$root/usr/bin/$binary" ] || fail "metainfo provides $binary, which /usr/bin lacks"
  done
fi

if [ "$failures" -gt 0 ]; then
  echo "package test: $failures failure(s)" >&2
  exit 1
fi
echo "package test: passed ($(basename "$deb"), ${programs[*]})"

# The start both installation tests share, sourced with the build folder as $1: $build,
# $version, a temporary $work folder removed on exit, the build's install manifest kept as it
# was (the tests' own installs write it too), and the failure counters fail / expect_eq.
build=$(cd "$1" && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
work=$(mktemp -d)
manifest=$build/install_manifest.txt
[ -f "$manifest" ] && cp "$manifest" "$work/manifest.saved"
cleanup() {
  if [ -f "$work/manifest.saved" ]; then cp "$work/manifest.saved" "$manifest"; else rm -f "$manifest"; fi
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
expect_eq() {  # what, got, wanted
  [ "$2" = "$3" ] || fail "$1: got [$2], wanted [$3]"
}

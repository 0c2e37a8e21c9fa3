#!/usr/bin/env bash
# Builds the Debian package from a built tree with CPack, unpacks it into a temporary root
# (dpkg -x, as an install would lay it out) and runs the installed game headless through
# level 1 with the automatic player. The tree must have been built already.
# Usage: tests/install/package_test.sh BUILD_DIR
set -euo pipefail
build_dir="$(cd "$1" && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/pt_package.XXXXXX")"
trap 'rm -rf "$work"' EXIT
fail() { echo "package test: $*" >&2; exit 1; }

# cpack would build the tree again before installing it (its "preinstall" step) while the tests
# run from it; given the tree's install script instead, it packs what is built, under /usr.
printf 'set(CMAKE_INSTALL_PREFIX /usr)\ninclude("%s/cmake_install.cmake")\n' "$build_dir" >"$work/install.cmake"
cpack --config "$build_dir/CPackConfig.cmake" -B "$work/out" -D CPACK_INSTALL_CMAKE_PROJECTS= \
  -D CPACK_INSTALL_SCRIPTS="$work/install.cmake" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }
debs=("$work"/out/plowtown_*.deb)
[ -f "${debs[0]}" ] || fail "no plowtown_*.deb in $work/out"
deb="${debs[0]}"

fields="$(dpkg-deb -f "$deb" Package Version Section Depends)"
for want in "Package: plowtown" "Section: games" "libsdl2" "fonts-dejavu-core"; do
  grep -q "$want" <<<"$fields" || fail "control fields lack \"$want\": $fields"
done

root="$work/root"
dpkg -x "$deb" "$root"
for f in usr/bin/plowtown usr/share/plowtown/scenes/build.json usr/share/plowtown/config/services.json \
         usr/share/applications/plowtown.desktop usr/share/metainfo/plowtown.metainfo.xml \
         usr/share/icons/hicolor/scalable/apps/plowtown.svg usr/share/icons/hicolor/48x48/apps/plowtown.png \
         usr/share/icons/hicolor/256x256/apps/plowtown.png usr/share/man/man6/plowtown.6.gz; do
  [ -e "$root/$f" ] || fail "the package has no /$f"
done
[ ! -e "$root/usr/share/plowtown/levels" ] || fail "the level tool's descriptions are not for the package"

game="$root/usr/bin/plowtown"
"$game" --version | grep -q "^plowtown " || fail "--version of the installed game"

# The installed game finds its own assets: with one scene gone it names the installed file.
data="$work/data"
"$game" --headless --autoplay --level 1 --stop-after-levels 1 --seconds 600 --data-dir "$data" \
  --report "$work/report.json" 2>"$work/run.log" || { cat "$work/run.log" >&2; fail "the installed game failed"; }
grep -Eq '"completed": ?true' "$work/report.json" || fail "level 1 was not completed: $(cat "$work/report.json")"
mv "$root/usr/share/plowtown/scenes/level_1.json" "$work/"
if "$game" --headless --level 1 --frames 1 --data-dir "$data" 2>"$work/missing.log"; then
  fail "the installed game ran without its level scene"
fi
grep -q "$root/usr/share/plowtown" "$work/missing.log" ||
  fail "the installed game did not read the installed assets: $(cat "$work/missing.log")"
echo "package test: $(basename "$deb") installs and plays level 1"

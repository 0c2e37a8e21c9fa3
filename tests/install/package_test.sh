#!/usr/bin/env bash
# Builds the Debian package from a built tree with CPack, twice (the two must be the same bytes),
# checks it with lintian (no error or warning) and its metainfo with appstreamcli, unpacks it
# into a temporary root (dpkg -x, as an install would lay it out), draws a frame offscreen with
# the installed game and runs it headless through level 1 with the automatic player. The tree
# must have been built already.
# Usage: tests/install/package_test.sh BUILD_DIR
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build_dir="$(cd "$1" && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/pt_package.XXXXXX")"
trap 'rm -rf "$work"' EXIT
fail() { echo "package test: $*" >&2; exit 1; }
for tool in lintian appstreamcli desktop-file-validate; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/bootstrap installs it)"
done

# The time stamps in the package are the commit's date, as scripts/package sets them.
SOURCE_DATE_EPOCH="$(git -C "$here" log -1 --format=%ct 2>/dev/null || echo 1798761600)"
export SOURCE_DATE_EPOCH

# cpack would build the tree again before installing it (its "preinstall" step) while the tests
# run from it; given the tree's install script instead, it packs what is built, under /usr,
# stripped as the package's own build strips it.
printf 'set(CMAKE_INSTALL_PREFIX /usr)\nset(CMAKE_INSTALL_DO_STRIP 1)\ninclude("%s/cmake_install.cmake")\n' \
  "$build_dir" >"$work/install.cmake"
pack() {
  cpack --config "$build_dir/CPackConfig.cmake" -B "$work/$1" -D CPACK_INSTALL_CMAKE_PROJECTS= \
    -D CPACK_INSTALL_SCRIPTS="$work/install.cmake" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack failed"; }
  local debs=("$work/$1"/plowtown_*.deb)
  [ -f "${debs[0]}" ] || fail "no plowtown_*.deb in $work/$1"
  echo "${debs[0]}"
}
deb="$(pack out)"
again="$(pack again)"
sums="$(sha256sum "$deb" "$again")"
[ "$(cut -d' ' -f1 <<<"$sums" | uniq | wc -l)" -eq 1 ] || fail "two packs of one tree differ:
$sums"

fields="$(dpkg-deb -f "$deb" Package Version Section Maintainer Homepage Depends Built-Using)"
for want in "Package: plowtown" "Version: 0.1.0-1" "Section: games" "Maintainer: Plowtown developers <dev@" \
            "Homepage: https://" "libsdl2" "fonts-dejavu-core" "libfontconfig1" "Built-Using: imgui (= "; do
  grep -qF "$want" <<<"$fields" || fail "control fields lack \"$want\": $fields"
done

# lintian as Debian's archive runs it, and more: no error or warning; what remains (info and
# pedantic notes) is printed.
lintian --pedantic --info "$deb" >"$work/lintian.log" 2>&1 || true
if grep -E '^(E|W): ' "$work/lintian.log" >&2; then fail "lintian reports errors or warnings (above)"; fi
if grep -Eq '^(I|P|N|X|O): ' "$work/lintian.log"; then
  echo "package test: lintian notes:"; grep -E '^(I|P|X|O): ' "$work/lintian.log" || true
fi

root="$work/root"
dpkg -x "$deb" "$root"
id="$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' "$root"/usr/share/metainfo/*.metainfo.xml)"
[ -n "$id" ] || fail "the metainfo has no id"
for f in usr/games/plowtown usr/share/plowtown/scenes/build.json usr/share/plowtown/config/services.json \
         "usr/share/applications/$id.desktop" "usr/share/metainfo/$id.metainfo.xml" \
         usr/share/icons/hicolor/scalable/apps/plowtown.svg usr/share/icons/hicolor/48x48/apps/plowtown.png \
         usr/share/icons/hicolor/256x256/apps/plowtown.png usr/share/man/man6/plowtown.6.gz \
         usr/share/doc/plowtown/copyright usr/share/doc/plowtown/changelog.Debian.gz; do
  [ -e "$root/$f" ] || fail "the package has no /$f"
done
[ ! -e "$root/usr/bin" ] || fail "the package has a /usr/bin: its game belongs in /usr/games"
[ ! -e "$root/usr/share/plowtown/levels" ] || fail "the level tool's descriptions are not for the package"
[ ! -e "$root/usr/share/plowtown/fonts" ] || fail "the package carries its own font beside fonts-dejavu-core"
grep -q "^Exec=/usr/games/plowtown$" "$root/usr/share/applications/$id.desktop" ||
  fail "the desktop entry does not start /usr/games/plowtown"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$root/usr/share/metainfo/$id.metainfo.xml" ||
  fail "the metainfo does not launch $id.desktop"
desktop-file-validate "$root/usr/share/applications/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml" >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log" >&2; fail "appstreamcli validate --no-net fails"; }

game="$root/usr/games/plowtown"
"$game" --version | grep -q "^plowtown " || fail "--version of the installed game"

# The installed game finds its own assets: with one scene gone it names the installed file.
data="$work/data"
"$game" --headless --autoplay --level 1 --stop-after-levels 1 --seconds 600 --data-dir "$data" \
  --report "$work/report.json" 2>"$work/run.log" || { cat "$work/run.log" >&2; fail "the installed game failed"; }
grep -Eq '"completed": ?true' "$work/report.json" || fail "level 1 was not completed: $(cat "$work/report.json")"
# The installed game draws its text with the system's font (the package carries none): a frame
# drawn offscreen logs no missing font. Where no GL ES 3 context exists the drawing is skipped,
# unless PT_REQUIRE_GL asks for it.
if SDL_VIDEODRIVER=offscreen "$game" --level 1 --windowed 360x640 --frames 2 --screenshot "$work/shot.png" \
     --data-dir "$data" 2>"$work/shot.log"; then
  if grep -q "no font found" "$work/shot.log" "$data/plowtown.log"; then
    fail "the installed game found no font: $(grep -h "no font found" "$work/shot.log")"
  fi
elif [ -n "${PT_REQUIRE_GL:-}" ] && [ "$PT_REQUIRE_GL" != 0 ]; then
  cat "$work/shot.log" >&2
  fail "the installed game could not draw offscreen, and PT_REQUIRE_GL is set"
fi
mv "$root/usr/share/plowtown/scenes/level_1.json" "$work/"
if "$game" --headless --level 1 --frames 1 --data-dir "$data" 2>"$work/missing.log"; then
  fail "the installed game ran without its level scene"
fi
grep -q "$root/usr/share/plowtown" "$work/missing.log" ||
  fail "the installed game did not read the installed assets: $(cat "$work/missing.log")"
echo "package test: $(basename "$deb") ($(cut -c1-16 <<<"$sums" | head -1)..., twice the same) passes lintian and appstreamcli, installs, draws its text and plays level 1"

#!/usr/bin/env bash
# Builds the web build's libraries from their unpacked Debian source packages (scripts/web
# runs it once per cache key; everything in this folder is part of that key).
# Usage: build.sh SOURCES_DIR BUILD_DIR PREFIX JOBS LOG
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
src="$1" build="$2" prefix="$3" jobs="$4" log="$5"
step() {  # step WHAT command...: into the log; its tail is shown when it fails
  if ! "${@:2}" >>"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "web: $1 failed (full log: $log)" >&2
    exit 1
  fi
}
srcdir() { find "$src" -maxdepth 1 -mindepth 1 -type d -name "$1-*" | head -n 1; }
# No fused multiply-adds, as in the game's own code.
flags=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix"
       -DCMAKE_C_FLAGS=-ffp-contract=off -DCMAKE_CXX_FLAGS=-ffp-contract=off)
lib() {  # lib NAME SOURCE cmake-args...
  step "configuring $1" emcmake cmake -S "$2" -B "$build/$1" "${flags[@]}" "${@:3}"
  step "building $1" cmake --build "$build/$1" -j "$jobs"
  step "installing $1" cmake --install "$build/$1"
}
lib sdl2 "$(srcdir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
lib bullet "$(srcdir bullet)" -DBUILD_BULLET3=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_EXTRAS=OFF \
  -DBUILD_UNIT_TESTS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_PYBULLET=OFF \
  -DUSE_GRAPHICAL_BENCHMARK=OFF -DINSTALL_LIBS=ON -DBUILD_SHARED_LIBS=OFF -DENABLE_VHACD=OFF \
  -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF
lib recast "$(srcdir recastnavigation)" -DRECASTNAVIGATION_DEMO=OFF -DRECASTNAVIGATION_TESTS=OFF \
  -DRECASTNAVIGATION_EXAMPLES=OFF -DBUILD_SHARED_LIBS=OFF
lib imgui "$here" -DIMGUI_SOURCE="$(srcdir imgui)"
# Debian's RE2 source leaves out its generated tables: they are made again, as its own package
# build does, from the Unicode data in /usr/share/unicode (unicode-data). RE2's build installs
# no pkg-config file: ours points at what it installs.
re2="$(srcdir re2)"
(cd "$re2" && perl re2/make_perl_groups.pl >re2/perl_groups.cc &&
   python3 re2/make_unicode_casefold.py >re2/unicode_casefold.cc &&
   python3 re2/make_unicode_groups.py >re2/unicode_groups.cc) >>"$log" 2>&1 ||
  { tail -n 20 "$log" >&2; echo "web: making RE2's tables failed (full log: $log)" >&2; exit 1; }
lib re2 "$re2" -DRE2_BUILD_TESTING=OFF -DBUILD_SHARED_LIBS=OFF
sed "s|@PREFIX@|$prefix|" "$here/re2.pc.in" >"$prefix/lib/pkgconfig/re2.pc"

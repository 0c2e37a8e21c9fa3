#!/usr/bin/env bash
# The long crash-safety run: the kill test with many kills (default 1000) and a chosen seed.
# Usage: tests/reliability/kill-loop.sh [KILLS] [SEED] [BUILD_DIR]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
kills="${1:-1000}"
seed="${2:-1}"
build_dir="${3:-$here/build/test}"
# A folder configured before (any build type, sanitized or not) is only brought up to date.
if [ ! -f "$build_dir/CMakeCache.txt" ]; then "$here/scripts/bootstrap" Release "$build_dir" >/dev/null; fi
cmake --build "$build_dir" -j"$(nproc 2>/dev/null || echo 2)" --target test_reliability >/dev/null
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
PT_KILL_ROUNDS="$kills" PT_KILL_SEED="$seed" "$build_dir/tests/test_reliability" --gtest_filter='KillTest.*'

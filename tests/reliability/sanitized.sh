#!/usr/bin/env bash
# Builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer and runs them all.
# Every report is fatal (no recovery), so a sanitizer finding fails its test.
# Usage: tests/reliability/sanitized.sh [BUILD_DIR] [ctest args...]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build_dir="${1:-$here/build/asan}"
shift $(( $# > 0 ? 1 : 0 ))
# -O1 keeps the instrumented tests quick to build and run; the benchmarks are left out.
"$here/scripts/bootstrap" Debug "$build_dir" -DPT_SANITIZE=ON -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
  -DPT_BUILD_BENCH=OFF >/dev/null
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export LP_NATIVE_VECTOR_WIDTH=128
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:verify_asan_link_order=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$here/tests/reliability/lsan.supp:print_suppressions=0"
# SDL loads Mesa's EGL library and GL driver with dlopen and unloads them before the leak
# check, which then sees their still-owned memory as leaked with unreadable stacks. Preloaded,
# they stay mapped to the end (verify_asan_link_order=0 lets them come before the runtime).
preload=()
for lib in "/usr/lib/$(gcc -print-multiarch)/dri/swrast_dri.so" "/usr/lib/$(gcc -print-multiarch)/libEGL_mesa.so.0"; do
  [ -e "$lib" ] && preload+=("$lib")
done
# The whole-level playthroughs take minutes each when instrumented; the first level stays in,
# the others run in the normal build. PT_SANITIZE_EXCLUDE (a ctest -E pattern) overrides.
exclude="${PT_SANITIZE_EXCLUDE-LevelScenario\.[A-Za-z]*/Level[2-8]}"
cd "$build_dir"
LD_PRELOAD="${preload[*]}" ctest --output-on-failure -j"${PT_JOBS:-$(nproc 2>/dev/null || echo 2)}" \
  ${exclude:+-E "$exclude"} "$@"

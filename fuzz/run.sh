#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# and runs each for SECONDS (default 5), all at once (one core each), starting from its seed
# corpus in fuzz/corpus/<target>.
# New inputs go to a scratch corpus in the build folder; the seeds are never changed. A crash
# stops the run with the input saved as <build>/fuzz/crash-*.
# Usage: fuzz/run.sh [SECONDS] [BUILD_DIR]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-5}"
build_dir="${2:-$here/build/fuzz}"
mkdir -p "$build_dir"
build_dir="$(cd "$build_dir" && pwd)"  # the fuzzers run from inside it
targets=(save_record preferences scene_file score script)
if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ is missing; scripts/bootstrap installs it" >&2
  exit 1
fi
# Only the fuzz targets and the libraries they use are built.
cmake -S "$here" -B "$build_dir" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DPT_FUZZ=ON \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DPT_BUILD_TESTS=OFF -DPT_BUILD_BENCH=OFF >/dev/null
mkdir -p "$build_dir/fuzz"
if ! cmake --build "$build_dir" -j"${PT_JOBS:-$(nproc 2>/dev/null || echo 2)}" --target "${targets[@]/#/fuzz_}" \
    >"$build_dir/fuzz/build.log" 2>&1; then
  tail -n 60 "$build_dir/fuzz/build.log"
  echo "fuzz: the build failed (log: $build_dir/fuzz/build.log)"
  exit 1
fi
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# The targets run side by side, one core each, so the whole run takes SECONDS (plus the build).
for target in "${targets[@]}"; do
  work="$build_dir/fuzz/corpus-$target"
  mkdir -p "$work"
  log="$build_dir/fuzz/$target.log"
  ( (cd "$build_dir/fuzz" && "./fuzz_$target" "$work" "$here/fuzz/corpus/$target" -max_total_time="$seconds" \
       -print_final_stats=1) >"$log" 2>&1
    echo $? >"$build_dir/fuzz/$target.status") &
done
wait
status=0
for target in "${targets[@]}"; do
  log="$build_dir/fuzz/$target.log"
  if [[ "$(cat "$build_dir/fuzz/$target.status")" == 0 ]]; then
    runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')"
    echo "fuzz $target: $runs runs in ${seconds} s, no crash"
  else
    echo "fuzz $target: FAILED (log: $log)"
    tail -n 40 "$log"
    status=1
  fi
done
exit "$status"

#!/usr/bin/env bash
# Builds the settings fuzzer with clang in its own build folder and runs it over a bounded
# number of inputs; fails when the build fails or the fuzzer finds a crash.
#
#   run_fuzz.sh BUILD_FOLDER [RUNS] [more libFuzzer options...]
#
# RUNS defaults to 200000; -1 runs until stopped (add -max_total_time=SECONDS to bound it).
# New interesting inputs collect in BUILD_FOLDER/corpus; the committed seeds are only read.
# A crash leaves its input as BUILD_FOLDER/crash-*; replay it with
#   BUILD_FOLDER/fuzz_settings BUILD_FOLDER/crash-...
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?usage: run_fuzz.sh BUILD_FOLDER [RUNS] [libFuzzer options...]}
runs=${2:-200000}
shift $(( $# < 2 ? $# : 2 ))

log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
       cmake --build "$build" --target fuzz_settings -j "$(nproc)"; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "run_fuzz.sh: building the fuzzer failed" >&2
  exit 1
fi

mkdir -p "$build/corpus"
exec "$build/fuzz_settings" -runs="$runs" -max_len=512 -print_final_stats=1 \
  -artifact_prefix="$build/" "$@" "$build/corpus" "$here/corpus"

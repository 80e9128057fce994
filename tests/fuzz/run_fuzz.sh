#!/usr/bin/env bash
# Builds a fuzzer (FUZZ_TARGET, fuzz_settings unless set) with clang in its own build folder
# and runs it over a bounded number of inputs; fails when the build fails or the fuzzer finds
# a crash. The committed seeds are corpus/ for the settings, corpus_recording/ for
# fuzz_recording.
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
target=${FUZZ_TARGET:-fuzz_settings}
seeds="$here/corpus"
max_len=512
if [ "$target" != fuzz_settings ]; then
  seeds="$here/corpus_${target#fuzz_}"
  max_len=4096
fi
shift $(( $# < 2 ? $# : 2 ))

log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
       cmake --build "$build" --target "$target" -j "$(nproc)"; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "run_fuzz.sh: building the fuzzer failed" >&2
  exit 1
fi

mkdir -p "$build/corpus"
exec "$build/$target" -runs="$runs" -max_len="$max_len" -print_final_stats=1 \
  -artifact_prefix="$build/" "$@" "$build/corpus" "$seeds"

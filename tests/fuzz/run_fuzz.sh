#!/usr/bin/env bash
# Builds the fuzzers with clang in their own build folder and runs one of them; fails when the
# build fails or the fuzzer finds a crash.
#
#   run_fuzz.sh BUILD_FOLDER [FUZZER] [RUNS] [more libFuzzer options...]
#
# FUZZER: settings (the default), wav, dib, rcembed or recording; "build" only builds them all.
# RUNS defaults to 200000; -1 runs until stopped (add -max_total_time=SECONDS to bound it).
# Paths may be relative to the folder the script is started from. New interesting inputs
# collect in BUILD_FOLDER/corpus/FUZZER; the committed seeds (tests/fuzz/corpus/FUZZER) are
# only read. A crash leaves its input as BUILD_FOLDER/FUZZER-crash-*; replay it with
#   BUILD_FOLDER/fuzz_FUZZER BUILD_FOLDER/FUZZER-crash-...
# The fuzzer runs in BUILD_FOLDER, so the fuzz-N.log files of -jobs land there; its scratch
# files live in a folder of this run's own on /dev/shm, removed when the run ends.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
usage="usage: run_fuzz.sh BUILD_FOLDER [settings|wav|dib|rcembed|recording|build] [RUNS] [options...]"
build=$(realpath -m "${1:?$usage}")
shift
fuzzer=settings
if [[ $# -gt 0 && "$1" =~ ^[a-z]+$ ]]; then
  fuzzer=$1
  shift
fi
case "$fuzzer" in
  settings) max_len=512 ;;
  wav | dib | rcembed) max_len=8192 ;;
  recording) max_len=4096 ;;
  build) ;;
  *) echo "$usage" >&2; exit 2 ;;
esac
runs=${1:-200000}
[ $# -gt 0 ] && shift

# One build at a time in a folder: the tests run several fuzzers at once.
mkdir -p "$build"
log=$(mktemp)
work=
trap 'rm -f "$log"; [ -z "$work" ] || rm -rf "$work"' EXIT
if ! flock "$build/.build-lock" bash -c '
    cmake -S "$1" -B "$2" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
    cmake --build "$2" -j "$(nproc)"' _ "$here" "$build" >"$log" 2>&1; then
  cat "$log" >&2
  echo "run_fuzz.sh: building the fuzzers failed" >&2
  exit 1
fi
[ "$fuzzer" = build ] && exit 0

shm=/dev/shm
[ -w "$shm" ] || shm=${TMPDIR:-/tmp}
work=$(mktemp -d "$shm/vornik-fuzz.XXXXXX")
export VORNIK_FUZZ_WORK=$work
echo "run_fuzz.sh: fuzz_$fuzzer, scratch folder $work"
mkdir -p "$build/corpus/$fuzzer"
cd "$build"
"$build/fuzz_$fuzzer" -runs="$runs" -max_len="$max_len" -print_final_stats=1 \
  -artifact_prefix="$build/$fuzzer-" "$@" "$build/corpus/$fuzzer" "$here/corpus/$fuzzer"

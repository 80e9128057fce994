#!/usr/bin/env bash
# fuzz.documented_form: the long fuzz run of docs/tests.md, started as written from the project's
# root (RELATIVE_BUILD: the fuzz build folder as a path from there), for two seconds and in two
# jobs. It must find its folders, end with status 0, remove its scratch folder and leave no
# fuzz-N.log in the project's root.
set -euo pipefail
build=${1:?usage: check_documented_form.sh RELATIVE_BUILD}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
tests/fuzz/run_fuzz.sh "$build" -1 -max_total_time=2 -jobs=2 -workers=2 >"$out" 2>&1 || {
  cat "$out"
  echo "check_documented_form.sh: the documented run failed" >&2
  exit 1
}
scratch=$(sed -n 's/^run_fuzz.sh: fuzz_settings, scratch folder //p' "$out")
[ -n "$scratch" ] || { cat "$out"; echo "no scratch folder named" >&2; exit 1; }
[ ! -e "$scratch" ] || { echo "the scratch folder $scratch was left behind" >&2; exit 1; }
if compgen -G 'fuzz-*.log' >/dev/null; then
  echo "fuzz-N.log files were left in the project's root" >&2
  exit 1
fi
[ -e "$build/fuzz-0.log" ] || { cat "$out"; echo "the jobs' logs are not in $build" >&2; exit 1; }
echo "the documented run works as written"

#!/usr/bin/env bash
# Runs one fuzz target from its seeds for SECONDS (default 60); fails on a finding, whose input and
# log stay in the printed folder.
# Usage: tests/fuzz/run.sh BUILD_DIR TARGET [SECONDS]
#   TARGET: reader, session12, session20, decimal, pondera, fit
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$1 target=$2 seconds=${3:-60}
work=$(mktemp -d)
mkdir -p "$work/corpus" "$work/seeds"
case $target in
  session*) bash "$root/tests/fuzz/session_seeds.sh" "$work/seeds" ;;
  reader) cp "$root"/tests/fuzz/corpus/reader/* "$work/seeds/" ;;
  fit) cp "$root"/tests/fuzz/corpus/fit/* "$work/seeds/" ;;
  pondera)
    cp "$root/docs/layered_earth.txt" "$root"/tests/fuzz/corpus/pondera/* "$work/seeds/"
    for case_dir in "$root"/tests/pondera/*/; do
      [ -f "$case_dir/input" ] && cp "$case_dir/input" "$work/seeds/$(basename "$case_dir")"
    done ;;
esac
echo "-- fuzz_$target"
if ! "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
    -print_final_stats=1 -artifact_prefix="$work/" "$work/corpus" "$work/seeds" >"$work/log" 2>&1; then
  tail -n 40 "$work/log"
  echo "fuzz_$target found a problem; the input is in $work"
  exit 1
fi
tail -n 6 "$work/log"
rm -rf "$work"

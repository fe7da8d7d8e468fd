#!/usr/bin/env bash
# End-to-end throughput: a scripted session of 10,000 queries piped into each program, its output
# read by another process. Prints queries per second, peak resident memory, and the time from start
# to the first prompt. Usage: bench/throughput.sh [build-dir] (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
queries=10000
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

{
  printf '6371000\n0,5519\nNO\n'
  awk -v n="$queries" 'BEGIN { for (i = 0; i < n; ++i) printf "%.6g\n", (i % 200) * 6.371e6 / 100 + 1 }'
  printf 'NO\nNO\nNO\n'
} >"$work/session.in"

# Times come from EPOCHREALTIME (microseconds), which starts no process of its own.

for edition in 12 20; do
  program="$build/apps/pndr$edition"
  best=""
  for run in 1 2 3 4 5; do
    start=${EPOCHREALTIME/[.,]/}
    "$program" <"$work/session.in" | cat >"$work/out"
    elapsed=$(( (${EPOCHREALTIME/[.,]/} - start) * 1000 ))
    if [ -z "$best" ] || [ "$elapsed" -lt "$best" ]; then best=$elapsed; fi
  done
  /usr/bin/time -f '%M' -o "$work/rss" "$program" <"$work/session.in" >/dev/null
  answers=$(grep -c 'A(r)/A(R)=' "$work/out")
  rate=$(awk -v n="$answers" -v ns="$best" 'BEGIN { printf "%.0f", n / (ns / 1e9) }')
  printf 'pndr%s: %d queries in %.1f ms: %s queries/s, peak RSS %s KiB\n' \
    "$edition" "$answers" "$(awk -v ns="$best" 'BEGIN { print ns / 1e6 }')" "$rate" "$(cat "$work/rss")"
done

# Start to first prompt: the whole run of NO at the first prompt, best of 200.
printf 'NO\n' >"$work/stop.in"
for edition in 12 20; do
  best=""
  for run in $(seq 200); do
    start=${EPOCHREALTIME/[.,]/}
    "$build/apps/pndr$edition" <"$work/stop.in" >/dev/null
    elapsed=$(( (${EPOCHREALTIME/[.,]/} - start) * 1000 ))
    if [ -z "$best" ] || [ "$elapsed" -lt "$best" ]; then best=$elapsed; fi
  done
  printf 'pndr%s: start to stop line (after the first prompt) %.3f ms\n' "$edition" "$(awk -v ns="$best" 'BEGIN { print ns / 1e6 }')"
done
best=""
for run in $(seq 200); do
  start=${EPOCHREALTIME/[.,]/}
  /bin/true
  elapsed=$(( (${EPOCHREALTIME/[.,]/} - start) * 1000 ))
  if [ -z "$best" ] || [ "$elapsed" -lt "$best" ]; then best=$elapsed; fi
done
printf 'for scale, /bin/true: %.3f ms\n' "$(awk -v ns="$best" 'BEGIN { print ns / 1e6 }')"

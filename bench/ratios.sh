#!/usr/bin/env bash
# Each performance figure beside its limit, measured in one run on this machine:
#   start to first prompt and peak memory: the programs against a minimal C program with the same
#   prompt (best of 300 whole runs answering NO; memory the median of 21);
#   the edition 1.2 report against the bit-identical AVX2 reference loop, and a 20-entry report
#   against a one-entry one (Google Benchmark).
# Usage: bench/ratios.sh [build-dir]   (a build with -DPONDERA_BENCH=ON; needs /usr/bin/time)
# Times are in microseconds as the benchmarks report them.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'NO\n' >"$work/no.in"

best_run() {
  local best="" start elapsed
  for _ in $(seq 300); do
    start=${EPOCHREALTIME/[.,]/}
    "$1" <"$work/no.in" >/dev/null
    elapsed=$(( ${EPOCHREALTIME/[.,]/} - start ))
    if [ -z "$best" ] || [ "$elapsed" -lt "$best" ]; then best=$elapsed; fi
  done
  echo "$best"
}
# The median of 21 runs: the peak varies by a few pages from run to run.
peak_kib() {
  for _ in $(seq 21); do
    /usr/bin/time -f '%M' -o "$work/rss" "$1" <"$work/no.in" >/dev/null
    cat "$work/rss"
  done | sort -n | sed -n 11p
}

limit=$build/bench/minimal_prompt
limit_us=$(best_run "$limit")
limit_kib=$(peak_kib "$limit")
printf '%-34s %10s %10s %8s %s\n' "figure" "value" "limit" "ratio" "target"
for program in pndr12 pndr20; do
  us=$(best_run "$build/apps/$program")
  kib=$(peak_kib "$build/apps/$program")
  awk -v p="$program" -v us="$us" -v lim="$limit_us" -v kib="$kib" -v klim="$limit_kib" 'BEGIN {
    printf "%-34s %8.3f ms %7.3f ms %7.2fx %s\n", p ": start to first prompt", us / 1000, lim / 1000, us / lim, "1.3x"
    printf "%-34s %7.2f MiB %6.2f MiB %7.2fx %s\n", p ": peak RSS at the first prompt", kib / 1024, klim / 1024, kib / klim, "under 1.5 MiB"
  }'
done

"$build/bench/pondera_bench" --benchmark_filter='^Report12$|Report12Avx2Reference|Report12Layered20' \
  --benchmark_format=csv 2>/dev/null >"$work/bench.csv"
awk -F, '
  $1 ~ /"Report12"/ { one = $4 }
  $1 ~ /Report12Avx2Reference/ { reference = $4; skipped = ($9 == "true") }
  $1 ~ /Report12Layered20/ { twenty = $4 }
  END {
    if (reference == "" || skipped) { printf "%-34s %s\n", "edition 1.2 report", "no AVX2 here: no reference loop" }
    else printf "%-34s %8.1f us %7.1f us %7.2fx %s\n", "edition 1.2 report, one entry", one, reference, one / reference, "1.5x the AVX2 loop"
    printf "%-34s %8.1f us %7.1f us %7.2fx %s\n", "edition 1.2 report, 20 entries", twenty, one, twenty / one, "1.5x the one-entry report"
  }' "$work/bench.csv"

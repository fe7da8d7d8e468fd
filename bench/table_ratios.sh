#!/usr/bin/env bash
# A 10,000,000-row two-column table's summary (pondera TABLE) beside bench/table_limit, which reads
# the same lines by from_chars, keeps the rows and sums a mass, and nothing else: the time ratio as
# min / median / max over interleaved whole-process runs (target: within 2x), and the peak RSS per
# row of each above that of a two-row run (/usr/bin/time -v; target: at most 32 bytes a row).
# Two tables: numbers of 17 significant digits (%.17g) and of 9, as measured tables hold them.
# Usage: bench/table_ratios.sh [build-dir] [rows]   (a build with the benchmarks; default build-bench)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
rows=${2:-10000000}
pondera=$build/apps/pondera
limit=$build/bench/table_limit
[ -x "$limit" ] || { echo "no $limit: a build with the benchmarks is needed" >&2; exit 1; }
rounds=5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

table() {  # table DIGITS FILE: a smooth density falling outward, one row a line
  awk -v n="$rows" -v f="%.$1g %.$1g\n" 'BEGIN { for (i = 0; i < n; ++i) printf f, 6371000 * i / (n - 1), 13000 - 9000 * i / (n - 1) }' >"$2"
}
wall_us() {
  local start=${EPOCHREALTIME/[.,]/}
  "$@" >/dev/null
  echo $(( ${EPOCHREALTIME/[.,]/} - start ))
}
peak_kib() {
  /usr/bin/time -v -o "$work/rss" "$@" >/dev/null
  awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/rss"
}
# min median max of the numbers on standard input, one a line, each with the suffix given
spread() { sort -g | awk -v s="$1" '{ v[NR] = $1 } END { printf "%.2f%s %.2f%s %.2f%s", v[1], s, v[int((NR + 1) / 2)], s, v[NR], s }'; }
per_row() { awk -v a="$1" -v b="$2" -v n="$rows" 'BEGIN { printf "%.1f", (a - b) * 1024 / n }'; }

printf '0 5519\n6371000 5519\n' >"$work/small"
base_pondera=$(peak_kib "$pondera" "$work/small")
base_limit=$(peak_kib "$limit" "$work/small")
printf '%-40s %-26s %-14s %-14s %s\n' "$rows-row table, summary" "ratio min / median / max" "pondera s" "limit s" "B/row pondera, limit"
for digits in 17 9; do
  table "$digits" "$work/table"
  ratios="" a_s="" b_s=""
  for _ in $(seq "$rounds"); do
    a=$(wall_us "$pondera" "$work/table")
    b=$(wall_us "$limit" "$work/table")
    ratios+=$(awk -v a="$a" -v b="$b" 'BEGIN { print a / b }')$'\n'
    a_s+=$(awk -v a="$a" 'BEGIN { print a / 1e6 }')$'\n'
    b_s+=$(awk -v b="$b" 'BEGIN { print b / 1e6 }')$'\n'
  done
  kib_pondera=$(peak_kib "$pondera" "$work/table")
  kib_limit=$(peak_kib "$limit" "$work/table")
  printf '%-40s %-26s %-14s %-14s %s, %s\n' "numbers of $digits digits" "$(spread x <<<"${ratios%$'\n'}")" \
    "$(sort -g <<<"${a_s%$'\n'}" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')" \
    "$(sort -g <<<"${b_s%$'\n'}" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')" \
    "$(per_row "$kib_pondera" "$base_pondera")" "$(per_row "$kib_limit" "$base_limit")"
done
echo "targets: within 2x of the limit, at most 32 bytes a row"

#!/usr/bin/env bash
# pondera at scale beside a plain C program doing only the same reading or writing (strtod,
# printf; bench/plain_lines.c): the time of a 1,000,000-row table and of a 10,000,000-point
# profile, each as a ratio (target: within 3x); and the memory, as peak RSS above that of a
# one-row run, per row of a 1,000,000- and a 10,000,000-row table (target: at most 32 bytes),
# and of a 10,000,000-point JSON profile. With --gigabyte, also the peak of a 1 GB table.
# Usage: bench/pondera_scale.sh [build-dir] [--gigabyte]   (needs /usr/bin/time and a C compiler)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
gigabyte=${2:-}
pondera=$build/apps/pondera
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
plain=$build/bench/plain_lines
if [ ! -x "$plain" ]; then
  plain=$work/plain_lines
  cc -O2 -o "$plain" bench/plain_lines.c
fi

table() {  # table ROWS FILE: a smooth density falling outward, one row a line
  awk -v n="$1" 'BEGIN { for (i = 0; i < n; ++i) printf "%.17g %.17g\n", 6371000 * i / (n - 1), 13000 - 9000 * i / (n - 1) }' >"$2"
}
# best_time SECONDS_FILE COMMAND...: the best of three runs' elapsed seconds, output discarded.
best_time() {
  local best="" t
  for _ in 1 2 3; do
    /usr/bin/time -f '%e' -o "$work/t" "$@" >/dev/null
    t=$(cat "$work/t")
    if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$t; fi
  done
  echo "$best"
}
peak_kib() {
  /usr/bin/time -f '%M' -o "$work/rss" "$@" >/dev/null
  cat "$work/rss"
}

table 1000000 "$work/1m"
table 10000000 "$work/10m"
printf '0 5519\n6371000 5519\n' >"$work/small"
base_kib=$(peak_kib "$pondera" "$work/small")

read_pondera=$(best_time "$pondera" --format csv "$work/1m")
read_plain=$(best_time sh -c "\"$plain\" read <\"$work/1m\"")
write_pondera=$(best_time "$pondera" --profile 10000000 --format csv "$work/small")
write_plain=$(best_time "$plain" write 10000000 6371000)
printf '%-46s %10s %10s %8s %s\n' "figure" "pondera" "plain C" "ratio" "target"
awk -v a="$read_pondera" -v b="$read_plain" -v c="$write_pondera" -v d="$write_plain" 'BEGIN {
  printf "%-46s %8.2f s %8.2f s %7.2fx %s\n", "1,000,000-row table, summary as CSV", a, b, a / b, "3x"
  printf "%-46s %8.2f s %8.2f s %7.2fx %s\n", "10,000,000-point profile as CSV", c, d, c / d, "3x"
}'

for rows in 1000000 10000000; do
  file=$work/1m
  [ "$rows" = 10000000 ] && file=$work/10m
  kib=$(peak_kib "$pondera" --format json "$file")
  awk -v rows="$rows" -v kib="$kib" -v base="$base_kib" 'BEGIN {
    printf "%-46s %7.1f MiB %17.1f B/row  (target 32)\n", "peak RSS, " rows "-row table", kib / 1024, (kib - base) * 1024 / rows
  }'
done
kib=$(peak_kib "$pondera" --compare --format json --profile 10000000 "$work/small")
awk -v kib="$kib" 'BEGIN { printf "%-46s %7.1f MiB\n", "peak RSS, 10,000,000-point JSON profile, --compare", kib / 1024 }'
kib=$(peak_kib "$pondera" --format json --profile 10000000 "$work/small")
awk -v kib="$kib" 'BEGIN { printf "%-46s %7.1f MiB\n", "peak RSS, 10,000,000-point JSON profile", kib / 1024 }'

if [ "$gigabyte" = --gigabyte ]; then  # about 40 million rows of 25 bytes
  rm -f "$work/10m"
  awk 'BEGIN { for (i = 0; i < 40000000; ++i) printf "%012d %011d\n", i, 5519 }' >"$work/1g"
  kib=$(peak_kib "$pondera" --format json "$work/1g")
  size=$(stat -c %s "$work/1g")
  awk -v kib="$kib" -v base="$base_kib" -v size="$size" 'BEGIN {
    printf "%-46s %7.1f MiB %17.1f B/row\n", "peak RSS, 1 GB table (" size " bytes)", kib / 1024, (kib - base) * 1024 / 40000000
  }'
fi

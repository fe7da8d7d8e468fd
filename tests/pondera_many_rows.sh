#!/usr/bin/env bash
# pondera on a table of 100,001 rows, as real models have hundreds and more: it takes them all,
# gives the summary, and turns a written-out constant density into the textbook mass.
set -euo pipefail
program=$1
awk 'BEGIN { for (i = 0; i <= 100000; ++i) printf "%.17g 5519\n", i * 63.71 }' |
  ${PONDERA_EMULATOR:-} "$program" --format csv >"${TMPDIR:-/tmp}/pondera_many_rows.$$"
trap 'rm -f "${TMPDIR:-/tmp}/pondera_many_rows.$$"' EXIT
mass=$(awk -F, 'NR == 1 { for (i = 1; i <= NF; ++i) if ($i == "mass_kg") column = i } NR == 2 { print $column }' \
  "${TMPDIR:-/tmp}/pondera_many_rows.$$")
awk -v m="$mass" 'BEGIN {
  pi = atan2(0, -1); r = 6371000; exact = 4 / 3 * pi * r * r * r * 5519
  if (m == "" || (m - exact) / exact > 1e-12 || (exact - m) / exact > 1e-12) { print "mass " m ", expected " exact; exit 1 }
}'

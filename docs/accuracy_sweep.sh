#!/usr/bin/env bash
# The editions' error on layered bodies, measured: a body of the Earth's radius with a core of
# 11000 kg/m^3 under a mantle of 4400 kg/m^3, the core's radius swept from 0.05 R to 0.99 R in steps
# of 0.01 R, each body through `pondera --compare`. Prints, for each quantity and edition, the
# smallest and the largest of its method's own relative error (at the editions' G) over the sweep,
# with their signs.
# Usage: docs/accuracy_sweep.sh [PONDERA]   (default: pondera on PATH)
set -euo pipefail
pondera=${1:-pondera}
radius=6371000
quantities=(mass surface_gravity potential_energy central_pressure)
labels=(M "g(R)" E "P(0)")
for step in $(seq 5 99); do
  core=$(awk -v s="$step" -v r="$radius" 'BEGIN { printf "%.17g", r * s / 100 }')
  printf '0 11000\n%s 11000\n%s 4400\n%s 4400\n' "$core" "$core" "$radius" |
    ${PONDERA_EMULATOR:-} "$pondera" --compare --format csv | sed -n 2p
done >"${TMPDIR:-/tmp}/accuracy_sweep.$$"
header=$(printf '0 1\n' | ${PONDERA_EMULATOR:-} "$pondera" -R 1 --compare --format csv | head -n 1)
trap 'rm -f "${TMPDIR:-/tmp}/accuracy_sweep.$$"' EXIT
printf '%-8s %-22s %s\n' quantity pndr12 pndr20
for i in "${!quantities[@]}"; do
  line=$(printf '%-8s' "${labels[$i]}")
  for edition in 12 20; do
    line+=$(awk -F, -v header="$header" -v name="edition_${edition}_${quantities[$i]}_method_relative_error" '
      BEGIN { n = split(header, names, ","); for (c = 1; c <= n; ++c) if (names[c] == name) column = c }
      { e = $column * 100; if (NR == 1 || e < lo) lo = e; if (NR == 1 || e > hi) hi = e }
      END { printf " %-22s", sprintf("%+.1f%% to %+.1f%%", lo, hi) }' "${TMPDIR:-/tmp}/accuracy_sweep.$$")
  done
  echo "$line" | sed 's/ *$//'
done

#!/usr/bin/env bash
# The figure of g(r) and P(r) for the layered Earth (docs/layered_earth.txt): pondera's exact
# values against what both editions compute, from `pondera --profile --compare` itself, the exact
# body at the editions' own G so that the figure shows their methods' error alone.
# Usage: docs/plot_layered.sh [build-dir]   (needs gnuplot; writes docs/layered.png)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/apps/pondera" docs/layered_earth.txt --profile 100 --compare --edition-g --format csv >"$work/points.csv"
"$build/apps/pondera" docs/layered_earth.txt --compare --edition-g --format csv >"$work/summary.csv"
# Columns by name: the CSV is one table with its names in the first line.
columns() {
  awk -F, -v wanted="$2" 'NR == 1 { n = split(wanted, w, " "); for (i = 1; i <= NF; ++i) c[$i] = i; next }
    { line = ""; for (k = 1; k <= n; ++k) line = line (k > 1 ? " " : "") $(c[w[k]]); print line }' "$1"
}
columns "$work/points.csv" "radius_m gravity_m_s2 pressure_Pa edition_12_gravity_m_s2 edition_20_gravity_m_s2" |
  awk '{ print $1 / 1e3, $2, $3 / 1e9, $4, $5 }' >"$work/points.dat"
columns "$work/summary.csv" "edition_12_central_pressure_Pa edition_20_central_pressure_Pa" |
  awk '{ print 0, $1 / 1e9, $2 / 1e9 }' >"$work/centre.dat"

gnuplot <<PLOT
set terminal pngcairo size 900,820 font "sans,11"
set output "docs/layered.png"
set multiplot layout 2,1 title "Layered Earth: exact (pondera) against both editions"
set grid
set key top left
set xrange [0:6371]
set xlabel "r, km"
set ylabel "g(r), m/s^2"
plot "$work/points.dat" using 1:4 with points pt 6 ps 0.7 lc rgb "#d62728" title "pndr12 (edition 1.2)", \\
     "$work/points.dat" using 1:5 with points pt 4 ps 0.7 lc rgb "#1f77b4" title "pndr20 (edition 2.0)", \\
     "$work/points.dat" using 1:2 with lines lw 1.5 lc rgb "#000000" title "exact"
set key top right
set ylabel "P(r), GPa"
plot "$work/points.dat" using 1:3 with lines lw 1.5 lc rgb "#000000" title "exact", \\
     "$work/centre.dat" using 1:2 with points pt 6 ps 1.4 lc rgb "#d62728" title "pndr12 P(0)", \\
     "$work/centre.dat" using 1:3 with points pt 4 ps 1.4 lc rgb "#1f77b4" title "pndr20 P(0)"
unset multiplot
PLOT
echo "wrote docs/layered.png"

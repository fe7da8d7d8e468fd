#!/usr/bin/env bash
# The figure of g(r) and P(r) for the layered Earth (docs/layered_earth.txt): pondera's exact
# values against what both editions compute, from `pondera --profile --compare` itself.
# Usage: docs/plot_layered.sh [build-dir]   (needs gnuplot; writes docs/layered.png)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/apps/pondera" docs/layered_earth.txt --profile 100 --compare --format csv >"$work/out.csv"
# The points block: r, density, enclosed_mass, gravity, pressure, edition_12_gravity, edition_20_gravity.
awk -F, '/^r,/ { points = 1; next } points && NF >= 7 { print $1 / 1e3, $4, $5 / 1e9, $6, $7 }' "$work/out.csv" >"$work/points.dat"
# Each edition's central pressure, from the summary block.
awk -F, '$1 == "central_pressure" { print 0, $3 / 1e9, $5 / 1e9 }' "$work/out.csv" >"$work/centre.dat"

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

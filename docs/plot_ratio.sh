#!/usr/bin/env bash
# The figure of A(r)/A(R) against r/R for both editions on the reference body (R = 6.371e6 m,
# constant density 5519), from the programs' own output, with the exact shell-theorem line.
# Usage: docs/plot_ratio.sh [build-dir]   (needs gnuplot; writes docs/ratio.png)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

{
  printf '6371000\n0,5519\nNO\n'
  awk 'BEGIN { for (k = 0; k <= 200; ++k) printf "%.10g\n", k * 6371000 / 100 }'
  printf 'NO\nNO\nNO\n'
} >"$work/session.in"

for edition in 12 20; do
  # "  A(r)/A(R)= 5.000D-01  r/R= 5.000D-01" -> "0.5 0.5" (r/R first)
  "$build/apps/pndr$edition" <"$work/session.in" | tr -d '\r' |
    sed -n 's/^  A(r)\/A(R)=\(.\{10\}\)  r\/R=\(.\{10\}\)$/\2 \1/p' | tr 'D' 'E' >"$work/ratio$edition.dat"
done

gnuplot <<PLOT
set terminal pngcairo size 900,560 font "sans,11"
set output "docs/ratio.png"
set title "Reference body: A(r)/A(R) against r/R"
set xlabel "r/R"
set ylabel "A(r)/A(R)"
set key top right
set grid
set xrange [0:2]
set yrange [-0.05:1.05]
exact(x) = x <= 1 ? x : 1 / (x * x)
# The exact line goes on top, thin and dashed, through open circles: all three stay visible.
plot "$work/ratio12.dat" using 1:2 with linespoints pt 6 ps 0.6 lc rgb "#d62728" title "pndr12 (edition 1.2)", \
     "$work/ratio20.dat" using 1:2 with points pt 6 ps 1.1 lc rgb "#1f77b4" title "pndr20 (edition 2.0)", \
     exact(x) with lines lw 1.5 dt 2 lc rgb "#000000" title "shell theorem (exact)"
PLOT
echo "wrote docs/ratio.png"

#!/usr/bin/env bash
# The Python module's two speed figures beside their limits, the same loops in C++
# (bench/python_loops.cpp against bench/python_loops.py, the best of 9 runs each, in three
# rounds taken in turn):
#   g(r) and P(r) at 1,000,000 radii from the centre to the surface of PREM (its polynomial layers);
#   10,000 bodies of 20 rows built and summarised (Python: from numpy arrays, checked and ordered
#   as pondera does; C++: the layered body from its ordered entries).
# Usage: bench/python_ratios.sh [build-dir] [python]   (a build with the module; default build and
# /usr/bin/python3, the interpreter the build names)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
python=${2:-/usr/bin/python3}
model=prem
sizes=(1000000 10000 20 3)
cmake --build "$build" --target pondera_python_loops pondera_python >/dev/null
# The two sides take turns, three rounds, so that a change in the machine's load falls on both.
cpp="" py=""
for _ in 1 2 3; do
  cpp+=$("$build/python/pondera_python_loops" "$model" "${sizes[@]}")$'\n'
  py+=$(PYTHONPATH="$build/python" "$python" bench/python_loops.py "$model" "${sizes[@]}")$'\n'
done
value() { awk -v key="$1" '$1 == key && (best == "" || $2 < best) { best = $2 } END { print best }' <<<"$2"; }

printf '%-44s %10s %10s %8s %s\n' figure "Python" "C++" ratio target
for figure in gravity pressure bodies; do
  case $figure in
    gravity) name="g(r) at 1,000,000 radii of PREM" ;;
    pressure) name="P(r) at 1,000,000 radii of PREM" ;;
    bodies) name="10,000 bodies of 20 rows, built and summarised" ;;
  esac
  p=$(value $figure "$py") c=$(value $figure "$cpp")
  awk -v n="$name" -v p="$p" -v c="$c" \
    'BEGIN { printf "%-44s %8.1f ms %7.1f ms %7.2fx %s\n", n, p * 1e3, c * 1e3, p / c, "1.5x" }'
done

#!/usr/bin/env bash
# The exact body's point figures on the reference Earth beside the plain loop (bench/limit_loop),
# in seven interleaved rounds, each ratio as min / median / max over the rounds:
#   g(r) and P(r) per point, 1,000 radii a call: Python (bench/python_loops.py, best of 20 calls)
#     against the loop (best of 20 rounds in the same process);
#   the 1,000,000-point CSV profile: pondera --model prem --profile 1000000 --format csv against
#     the loop writing the same rows by to_chars, whole processes, output to /dev/null.
# Usage: bench/exact_body_ratios.sh [build-dir] [python]   (a build with the benchmarks and the
# module; default build-bench and /usr/bin/python3)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
python=${2:-/usr/bin/python3}
limit=$build/bench/limit_loop
rounds=7
points=1000

wall_us() {
  local start=${EPOCHREALTIME/[.,]/}
  "$@" >/dev/null
  echo $(( ${EPOCHREALTIME/[.,]/} - start ))
}
# min median max of the ratios on standard input, one a line
spread() { sort -g | awk '{ v[NR] = $1 } END { printf "%.2fx %.2fx %.2fx", v[1], v[int((NR + 1) / 2)], v[NR] }'; }

python_ok=0
if PYTHONPATH="$build/python" "$python" -c 'import numpy, pondera' 2>/dev/null; then python_ok=1; fi
g_ratios="" p_ratios="" csv_ratios="" g_ns="" p_ns="" py_g="" py_p=""
for _ in $(seq "$rounds"); do
  lg=$("$limit" g "$points")
  lp=$("$limit" P "$points")
  g_ns+="$lg"$'\n'
  p_ns+="$lp"$'\n'
  if [ "$python_ok" = 1 ]; then
    times=$(PYTHONPATH="$build/python" "$python" bench/python_loops.py prem "$points" 1 20 20)
    pg=$(awk -v n="$points" '$1 == "gravity" { print $2 * 1e9 / n }' <<<"$times")
    pp=$(awk -v n="$points" '$1 == "pressure" { print $2 * 1e9 / n }' <<<"$times")
    py_g+="$pg"$'\n'
    py_p+="$pp"$'\n'
    g_ratios+=$(awk -v a="$pg" -v b="$lg" 'BEGIN { print a / b }')$'\n'
    p_ratios+=$(awk -v a="$pp" -v b="$lp" 'BEGIN { print a / b }')$'\n'
  fi
  a=$(wall_us "$build/apps/pondera" --model prem --profile 1000000 --format csv)
  b=$(wall_us "$limit" csv 1000000)
  csv_ratios+=$(awk -v a="$a" -v b="$b" 'BEGIN { print a / b }')$'\n'
done

printf '%-44s %-26s %s\n' figure "ratio min / median / max" target
if [ "$python_ok" = 1 ]; then
  printf '%-44s %-26s %s\n' "g(r) on PREM, Python, per point" "$(spread <<<"${g_ratios%$'\n'}")" "3x the loop"
  printf '%-44s %-26s %s\n' "P(r) on PREM, Python, per point" "$(spread <<<"${p_ratios%$'\n'}")" "3x the loop"
  printf '  (Python g %s ns, P %s ns; the loop g %s ns, P %s ns: medians)\n' \
    "$(sort -g <<<"${py_g%$'\n'}" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')" \
    "$(sort -g <<<"${py_p%$'\n'}" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')" \
    "$(sort -g <<<"${g_ns%$'\n'}" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')" \
    "$(sort -g <<<"${p_ns%$'\n'}" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')"
else
  echo "no numpy or no module in $build/python: the Python figures are left out"
fi
printf '%-44s %-26s %s\n' "1,000,000-point CSV profile of PREM" "$(spread <<<"${csv_ratios%$'\n'}")" "1.5x the loop"

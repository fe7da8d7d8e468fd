#!/usr/bin/env bash
# pondera's CI stage, on a release build with the benchmarks (the bench preset): its scale beside a
# plain C program (time ratios, peak memory per row, the streamed JSON profile) and the editions'
# accuracy sweep, whose figures the tests keep in the README and the manual pages.
# Installs nothing. Debian packages it needs: cmake g++ make libcli11-dev libfmt-dev
# nlohmann-json3-dev libbenchmark-dev time (for /usr/bin/time), gcc (the plain C program); the
# I/O-failure tests also use python3 (/usr/bin/python3, for a socket that resets).
# Usage: tests/pondera_ci.sh [BUILD_DIR]   (default build-bench)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
if [ ! -x "$build/apps/pondera" ] || [ ! -x "$build/bench/plain_lines" ]; then
  cmake --preset bench -DPONDERA_WERROR=ON >/dev/null && cmake --build --preset bench -j"$(nproc)" >/dev/null
  build=build-bench
fi
echo "-- pondera at scale"
bash bench/pondera_scale.sh "$build"
echo "-- the editions' error on layered bodies"
bash docs/accuracy_sweep.sh "$build/apps/pondera"

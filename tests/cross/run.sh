#!/usr/bin/env bash
# Builds the programs and their tests for one other platform and runs every transcript and unit
# test there, through the target's emulator; makes the target's release package where it has one.
# Usage: tests/cross/run.sh TARGET [BUILD_DIR]
#   TARGET: mingw-w64-x86_64 (wine), aarch64-linux-gnu, s390x-linux-gnu, i686-linux-gnu (qemu-user),
#           clang-libcxx (this machine, clang and libc++)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
target=$1
build=${2:-$root/build-$target}
jobs=$(nproc)
export WINEPREFIX=$build/wine WINEDEBUG=-all  # wine keeps its Windows folder inside the build
start=$(date +%s)
mkdir -p "$build"
# Each step's output goes to a log, shown whole only when the step fails.
step() {
  local log=$build/$1.log
  shift
  "$@" >"$log" 2>&1 || { cat "$log"; echo "$target: $* failed"; exit 1; }
}
step configure cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/$target.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DPONDERA_WERROR=ON
step build cmake --build "$build" -j"$jobs"
repeat=()
if [ "$target" = mingw-w64-x86_64 ]; then
  # A new wine folder is made by the first program that runs: made here, before the tests start
  # side by side, since one that starts while another is making it can fail at once.
  step wine-folder bash -c '/usr/lib/wine/wine64 wineboot --init && /usr/lib/wine/wineserver -w'
  # Programs starting side by side while wine's server starts or stops can still fail at once,
  # with no output (seldom): such a test runs once more.
  repeat=(--repeat until-pass:2)
fi
step test ctest --test-dir "$build" --output-on-failure -j"$jobs" "${repeat[@]}"
grep -E "tests passed" "$build/test.log"
case $target in
  mingw-w64-x86_64)
    (cd "$build" && cpack >/dev/null && unzip -l pondera-*-Windows-x86_64.zip)
    # A bare Windows has no runtime DLLs of this compiler: only the system's may be imported.
    for program in pndr20 pondera; do
      if x86_64-w64-mingw32-objdump -p "$build/apps/$program.exe" | grep 'DLL Name' | grep -viE 'kernel32|msvcrt|api-ms-win'; then
        echo "$program.exe needs the DLLs above"
        exit 1
      fi
    done ;;
  aarch64-linux-gnu)
    (cd "$build" && cpack >/dev/null && tar -tzf pondera-*-Linux-aarch64.tar.gz) ;;
esac
echo "$target: $(( $(date +%s) - start )) s"

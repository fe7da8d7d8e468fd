#!/usr/bin/env bash
# The WebAssembly platform: builds the wasm preset, runs every unit test and transcript under node
# byte for byte, then the page in a real browser. Installs nothing.
# Debian packages: emscripten node-acorn chromium (with cmake, make and googletest, as the other
# builds); the machine's node (18 or later, as Debian 12 has it) and npm. npm packages: `npm ci --prefix web` from
# web/package-lock.json (@xterm/xterm for the page, playwright-core for the browser test).
# PONDERA_CHROMIUM names the browser when chromium is not on PATH.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
jobs=$(nproc)
if [ ! -f web/node_modules/@xterm/xterm/package.json ] || [ ! -f web/node_modules/playwright-core/package.json ]; then
  echo "web/node_modules is missing: run npm ci --prefix web first"
  exit 1
fi
if [ "$(node -p 'process.versions.node.split(".")[0]')" -lt 18 ]; then
  echo "the browser test's playwright-core needs node 18 or later; this is node $(node --version)"
  exit 1
fi
cmake --preset wasm -DPONDERA_WERROR=ON
cmake --build --preset wasm -j"$jobs"
ctest --preset wasm -j"$jobs"
# The pondera view must match the native pondera where there is one (CI builds it first).
if [ -z "${PONDERA_PROGRAM:-}" ] && [ -x build/apps/pondera ]; then
  export PONDERA_PROGRAM=$root/build/apps/pondera
fi
if [ -n "${PONDERA_PROGRAM:-}" ]; then
  bash tests/wasm/fit_native.sh "$PONDERA_PROGRAM" build-wasm
fi
node tests/wasm/browser_test.mjs build-wasm

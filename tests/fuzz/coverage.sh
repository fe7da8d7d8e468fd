#!/usr/bin/env bash
# Line coverage that the fuzz seeds reach in the console and dialogue code.
# Usage: tests/fuzz/coverage.sh [extra corpus dirs...]; builds in build-coverage.
set -euo pipefail
cd "$(dirname "$0")/../.."
flags="-fprofile-instr-generate -fcoverage-mapping"
CXX=clang++ cmake -S . -B build-coverage -DPONDERA_FUZZ=ON -DPONDERA_TESTS=OFF \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >/dev/null
cmake --build build-coverage -j"$(nproc)" --target fuzz_reader fuzz_session12 fuzz_session20 >/dev/null
out=build-coverage/profiles
rm -rf "$out" && mkdir -p "$out"
bash tests/fuzz/session_seeds.sh "$out/session-seeds"
fuzz=build-coverage/tests/fuzz
LLVM_PROFILE_FILE="$out/reader.profraw" "$fuzz/fuzz_reader" -runs=0 tests/fuzz/corpus/reader "$@" >/dev/null 2>&1
for edition in 12 20; do
  LLVM_PROFILE_FILE="$out/session$edition.profraw" "$fuzz/fuzz_session$edition" -runs=0 "$out/session-seeds" "$@" >/dev/null 2>&1
done
llvm-profdata merge -o "$out/all.profdata" "$out"/*.profraw
llvm-cov report "$fuzz/fuzz_session20" -object "$fuzz/fuzz_session12" -object "$fuzz/fuzz_reader" \
  -instr-profile="$out/all.profdata" src/console src/dialogue

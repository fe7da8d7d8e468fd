#!/usr/bin/env bash
# Runs one transcript case: feeds the case's input to the program and compares every output byte
# and the exit status with what the case expects.
set -u
program=$1 case_dir=$2 edition=$3
actual=$(mktemp)
trap 'rm -f "$actual"' EXIT

# PONDERA_EMULATOR, when set, runs a cross-built program (qemu-aarch64 -L ..., wine64).
${PONDERA_EMULATOR:-} "$program" <"$case_dir/input" >"$actual"
status=$?
expected_status=$(tr -d '[:space:]' <"$case_dir/expected.$edition.status")

failed=0
if ! cmp -s "$actual" "$case_dir/expected.$edition.out"; then
  echo "output differs from $case_dir/expected.$edition.out (CR shown as \\r):"
  diff <(sed 's/\r/\\r/g' "$case_dir/expected.$edition.out") <(sed 's/\r/\\r/g' "$actual") | head -n 40
  failed=1
fi
if [ "$status" != "$expected_status" ]; then
  echo "exit status $status, expected $expected_status"
  failed=1
fi
exit $failed

#!/usr/bin/env bash
# Runs one case of pondera: its arguments (one a line in `args`; TABLE stands for the
# case's `table` file), `input` on standard input, and compares standard output, standard error
# and the exit status with what the case expects. Usage: run_pondera_case.sh PONDERA CASE_DIR
set -u
program=$1 case_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

args=()
if [ -f "$case_dir/args" ]; then
  while IFS= read -r arg; do
    [ "$arg" = TABLE ] && arg=table  # the case folder is the working directory
    args+=("$arg")
  done <"$case_dir/args"
fi
input=/dev/null
[ -f "$case_dir/input" ] && input=$case_dir/input
# PONDERA_EMULATOR, when set, runs a cross-built program (wine64, qemu-user).
(cd "$case_dir" && ${PONDERA_EMULATOR:-} "$program" "${args[@]}") <"$input" >"$work/out" 2>"$work/err"
status=$?

failed=0
for stream in out err; do
  expected=$case_dir/expected.$stream
  [ -f "$expected" ] || expected=/dev/null
  if ! cmp -s "$work/$stream" "$expected"; then
    echo "standard $stream differs from $expected:"
    diff "$expected" "$work/$stream" | head -n 40
    failed=1
  fi
done
expected_status=$(tr -d '[:space:]' <"$case_dir/expected.status")
if [ "$status" != "$expected_status" ]; then
  echo "exit status $status, expected $expected_status"
  failed=1
fi
exit $failed

#!/usr/bin/env bash
# The README's scripting example must work as it says: the numbers read right, and a failure
# report turned into a message and exit status 1. Usage: check_scripting_example.sh PNDR20
set -u
here=$(cd "$(dirname "$0")" && pwd)
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

expected='R=6.371E+06
V=1.083E+21
M=5.978E+24
A=9.776E+00
E=-2.234E+32
P=1.719E+11
A(3185500)=4.888E+00
A(2e7)=9.920E-01'
actual=$(bash "$here/scripting_example.sh" "$program")
if [ "$actual" != "$expected" ]; then
  diff <(echo "$expected") <(echo "$actual")
  echo "the scripting example reads the numbers wrong"
  exit 1
fi

# The same session for a body so large that its volume overflows.
printf '#!/bin/sh\nsed "s/^6371000$/1e200/" | exec "%s"\n' "$program" >"$work/huge_body"
chmod +x "$work/huge_body"
bash "$here/scripting_example.sh" "$work/huge_body" >"$work/out" 2>"$work/err"
status=$?
if [ $status -ne 1 ] || ! grep -q '? Error: REAL math overflow' "$work/err" || [ -s "$work/out" ]; then
  echo "a failure report: status $status, standard error '$(cat "$work/err")'"
  exit 1
fi

#!/usr/bin/env bash
# A program under node, started with its standard output or input closed, fails as the native one
# does: one line on standard error and exit status 1. (Node itself would open /dev/null there.)
# Usage: closed_descriptors.sh NODE PROGRAM.js NAME
set -u
node=$1 program=$2 name=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '0 5519\n6371000 5519\n' >"$work/table"
failed=0
check() {
  local status=$1 expected=$2
  if [ "$status" != 1 ] || [ "$(cat "$work/err")" != "$expected" ]; then
    echo "exit status $status, standard error '$(cat "$work/err")'; expected 1, '$expected'"
    failed=1
  fi
}
"$node" "$program" "$work/table" <"$work/table" >&- 2>"$work/err"
check $? "$name: write error: Bad file descriptor"
input=$([ "$name" = pondera ] && echo "standard input: ")
"$node" "$program" <&- >/dev/null 2>"$work/err"
check $? "$name: ${input}read error: Bad file descriptor"
exit $failed

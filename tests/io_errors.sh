#!/usr/bin/env bash
# The program against a broken outside world: output that cannot be written ends the run at once,
# an input that cannot be read ends the input; either way one diagnostic line and exit status 1.
set -u
program=$1
name=$(basename "$program")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

fail() {
  echo "$1"
  failed=1
}

# expect_error STATUS FILE WHAT REASON: the run's status and its one line on standard error.
expect_error() {
  local status=$1 file=$2 what=$3 reason=$4
  [ "$status" = 1 ] || fail "$what: exit status $status, expected 1"
  local expected="$name: $what: $reason"
  [ "$(cat "$file")" = "$expected" ] || fail "$what: standard error is '$(cat "$file")', expected '$expected'"
}

"$program" </dev/null >"$work/clean.out"

"$program" </dev/null >/dev/full 2>"$work/err"
expect_error $? "$work/err" "write error" "No space left on device"

"$program" </dev/null >&- 2>"$work/err"
expect_error $? "$work/err" "write error" "Bad file descriptor"

# Endless input into a pipe whose reader has gone, SIGPIPE ignored: the first failed write ends it.
status=$( (trap '' PIPE; yes 6371000 2>/dev/null | timeout 30 "$program" 2>"$work/err" | head -c 100 >/dev/null;
          echo "${PIPESTATUS[1]}") )
expect_error "$status" "$work/err" "write error" "Broken pipe"

# With SIGPIPE at its default the same run ends by the signal (or, where it is ignored, as above).
status=$( (yes 6371000 2>/dev/null | timeout 30 "$program" 2>/dev/null | head -c 100 >/dev/null; echo "${PIPESTATUS[1]}") )
[ "$status" = 141 ] || [ "$status" = 1 ] || fail "broken pipe: exit status $status, expected 141 or 1"

"$program" <"$work" >"$work/out" 2>"$work/err"
expect_error $? "$work/err" "read error" "Is a directory"
cmp -s "$work/out" "$work/clean.out" || fail "reading a directory: output differs from the end of input"

"$program" <&- >"$work/out" 2>"$work/err"
expect_error $? "$work/err" "read error" "Bad file descriptor"
cmp -s "$work/out" "$work/clean.out" || fail "reading a closed input: output differs from the end of input"
exit $failed

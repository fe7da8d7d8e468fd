#!/usr/bin/env bash
# Runs a program in a real terminal (tmux), types each line of KEYS once the next prompt is on the
# screen, and compares the whole screen with EXPECTED (trailing blanks and blank lines ignored).
# Usage: run_terminal_test.sh PROGRAM KEYS EXPECTED
set -u
program=$1 keys=$2 expected=$3
socket="pondera-terminal-$$"
screen=$(mktemp)
# tmux keeps its socket under TMUX_TMPDIR: a folder of our own, removed with everything else.
export TMUX_TMPDIR
TMUX_TMPDIR=$(mktemp -d)
cleanup() { tmux -L "$socket" kill-server 2>/dev/null; rm -rf "$screen" "$TMUX_TMPDIR"; }
trap cleanup EXIT

tmux -L "$socket" -f /dev/null new-session -d -x 100 -y 150 \
  "$program; echo \"[exit status \$?]\"; sleep 30"

capture() { tmux -L "$socket" capture-pane -p -S - | sed -e 's/[[:space:]]*$//'; }
# Waits until the screen holds COUNT prompt lines, or gives up after five seconds.
wait_for_prompts() {
  for _ in $(seq 500); do
    [ "$(capture | grep -c ') enter ')" -ge "$1" ] && return 0
    sleep 0.01
  done
  echo "timed out waiting for prompt $1"
  capture
  exit 1
}

typed=0
while IFS= read -r line; do
  typed=$((typed + 1))
  wait_for_prompts "$typed"
  tmux -L "$socket" send-keys -t 0 -l "$line"
  tmux -L "$socket" send-keys -t 0 Enter
done <"$keys"

for _ in $(seq 500); do
  capture | grep -q '^\[exit status' && break
  sleep 0.01
done
capture | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' >"$screen"
if ! diff -u "$expected" "$screen"; then
  echo "the screen differs from $expected"
  exit 1
fi

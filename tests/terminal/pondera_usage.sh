#!/usr/bin/env bash
# pondera started on a terminal with no TABLE says how it is used, then reads what is typed, to
# Ctrl-D. Usage: pondera_usage.sh PONDERA
set -u
program=$1
socket="pondera-usage-$$"
export TMUX_TMPDIR
TMUX_TMPDIR=$(mktemp -d)
trap 'tmux -L "$socket" kill-server 2>/dev/null; rm -rf "$TMUX_TMPDIR"' EXIT
tmux -L "$socket" -f /dev/null new-session -d -x 160 -y 40 "$program --format csv; echo \"[exit status \$?]\"; sleep 30"
capture() { tmux -L "$socket" capture-pane -p -S - | sed -e 's/[[:space:]]*$//'; }
wait_for() {
  for _ in $(seq 500); do
    capture | grep -qF -- "$1" && return 0
    sleep 0.01
  done
  echo "timed out waiting for '$1'; the screen:"
  capture
  exit 1
}
wait_for 'pondera: usage: pondera [TABLE] [options] (see pondera --help); reading a table from the terminal'
tmux -L "$socket" send-keys -t 0 -l "0 5519"
tmux -L "$socket" send-keys -t 0 Enter
tmux -L "$socket" send-keys -t 0 -l "6371000 5519"
tmux -L "$socket" send-keys -t 0 Enter C-d
wait_for '[exit status 0]'
capture | grep -q '^6371000,' || { echo "no summary of the table typed:"; capture; exit 1; }

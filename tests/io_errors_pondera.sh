#!/usr/bin/env bash
# pondera against a broken outside world: every failure ends with one line on standard error and
# exit status 1, never with an abort or a signal of its own making; output stops at the first
# failed write. Usage: io_errors_pondera.sh PONDERA CASE   (the cases are listed at the end)
set -u
program=$1 case_name=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python=/usr/bin/python3

fail() {
  echo "$case_name: $1"
  exit 1
}

# expect STATUS ERROR_TEXT: the run's status and its whole standard error ($work/err).
expect() {
  local status=$1 expected=$2
  [ "$status" = 1 ] || fail "exit status $status, expected 1; standard error: $(head -c 300 "$work/err")"
  [ "$(cat "$work/err")" = "$expected" ] || fail "standard error is '$(head -c 300 "$work/err")', expected '$expected'"
}

# A small body, and the profile that makes plenty of output from it.
printf '0 5519\n6371000 5519\n' >"$work/table"
many_points=(--profile 10000000 "$work/table")

case $case_name in
  full_disk)
    "$program" "${many_points[@]}" >/dev/full 2>"$work/err"
    expect $? "pondera: write error: No space left on device" ;;
  closed_output)
    "$program" "$work/table" >&- 2>"$work/err"
    expect $? "pondera: write error: Bad file descriptor" ;;
  broken_pipe)  # SIGPIPE ignored: the write fails, and that is reported
    status=$( (trap '' PIPE; "$program" "${many_points[@]}" 2>"$work/err" | head -c 100 >/dev/null; echo "${PIPESTATUS[0]}") )
    expect "$status" "pondera: write error: Broken pipe" ;;
  sigpipe_default)  # the Unix convention: the signal ends the program, status 128 + 13
    status=$( (trap - PIPE; "$program" "${many_points[@]}" 2>"$work/err" | head -c 100 >/dev/null; echo "${PIPESTATUS[0]}") )
    [ "$status" = 141 ] || [ "$status" = 1 ] || fail "exit status $status, expected 141 (or 1 where SIGPIPE is ignored)" ;;
  first_failed_write_stops)  # a profile that takes minutes to compare ends at its first block
    timeout 20 "$program" --compare --format json "${many_points[@]}" >/dev/full 2>"$work/err"
    expect $? "pondera: write error: No space left on device" ;;
  help_full)
    "$program" --help >/dev/full 2>"$work/err"
    expect $? "pondera: write error: No space left on device" ;;
  version_closed)
    "$program" --version >&- 2>"$work/err"
    expect $? "pondera: write error: Bad file descriptor" ;;
  stderr_full)  # nowhere to say it: exit status 1, silently
    printf '0 -1\n' | "$program" >"$work/out" 2>/dev/full
    status=$?
    [ "$status" = 1 ] || fail "exit status $status, expected 1" ;;
  stderr_closed)
    printf '0 -1\n' | "$program" >"$work/out" 2>&-
    status=$?
    [ "$status" = 1 ] || fail "exit status $status, expected 1"
    "$program" --format xml 2>&-
    status=$?
    [ "$status" = 2 ] || fail "usage error: exit status $status, expected 2" ;;
  directory_input)
    "$program" <"$work" >"$work/out" 2>"$work/err"
    expect $? "pondera: standard input: read error: Is a directory"
    [ -s "$work/out" ] && fail "output on standard output" ;;
  directory_table)
    "$program" "$work" >"$work/out" 2>"$work/err"
    expect $? "pondera: $work: read error: Is a directory" ;;
  closed_input)
    "$program" <&- >"$work/out" 2>"$work/err"
    expect $? "pondera: standard input: read error: Bad file descriptor"
    [ -s "$work/out" ] && fail "output on standard output" ;;
  socket_reset)  # seven rows, then the peer resets the connection
    [ -x $python ] || { echo "no $python: skipped"; exit 0; }
    $python - "$program" >"$work/out" 2>"$work/err" <<'PYTHON'
import socket, struct, subprocess, sys, time
server = socket.create_server(("127.0.0.1", 0))
client = socket.create_connection(server.getsockname())
peer, _ = server.accept()
run = subprocess.Popen([sys.argv[1]], stdin=client.fileno())
peer.sendall(b"".join(b"%d 5519\n" % (i * 1000) for i in range(7)))
time.sleep(0.5)
peer.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
peer.close()
sys.exit(run.wait(timeout=30))
PYTHON
    expect $? "pondera: standard input: read error: Connection reset by peer"
    [ -s "$work/out" ] && fail "a report of the partial table" ;;
  endless_line)  # a gigabyte of digits and no line end, in a small memory
    (ulimit -v 200000; head -c 1000000000 /dev/zero | tr '\0' 1 | "$program" >"$work/out" 2>"$work/err"; exit $?)
    expect $? "pondera: standard input:1: line longer than 65536 bytes" ;;
  memory_bounded)  # 1,000,000 rows in 64 bytes a row and a fixed amount
    awk 'BEGIN { for (i = 0; i < 1000000; ++i) printf "%d 5519\n", i }' >"$work/rows"
    (ulimit -v $((64000 + 60000)); "$program" --format json "$work/rows" >"$work/out" 2>"$work/err"; exit $?)
    status=$?
    [ "$status" = 0 ] || fail "exit status $status, expected 0; standard error: $(head -c 300 "$work/err")" ;;
  memory_cap)  # more rows than the memory allows: said so
    (ulimit -v 100000; awk 'BEGIN { for (i = 0; i < 20000000; ++i) printf "%d 5519\n", i }' | "$program" >"$work/out" 2>"$work/err"; exit $?)
    expect $? "pondera: out of memory" ;;
  json_profile_memory)  # every format streamed: half a million points (165 MB of JSON) in 100 MB of address space
    (ulimit -v 100000; "$program" --compare --format json --profile 500000 "$work/table" | tail -c 20 >"$work/out"; exit "${PIPESTATUS[0]}")
    status=$?
    [ "$status" = 0 ] || fail "exit status $status, expected 0" ;;
  startup_memory)  # every limit from too little to load the program to enough to run it: no abort
    for kib in $(seq 3000 50 16000); do
      (ulimit -v "$kib"; "$program" "$work/table" >/dev/null 2>"$work/err"; exit $?)
      status=$?
      case $status in
        0) ;;
        1) [ "$(cat "$work/err")" = "pondera: out of memory" ] || fail "at $kib KiB: $(head -c 300 "$work/err")" ;;
        127) ;;  # the loader's: too little to map the libraries or their thread data
        *) fail "at $kib KiB: exit status $status; standard error: $(head -c 300 "$work/err")" ;;
      esac
    done ;;
  *) fail "no such case" ;;
esac
exit 0

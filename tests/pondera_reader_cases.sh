#!/usr/bin/env bash
# The audited model files of tests/reader_cases, each refused with its line and reason or read as
# the file beside it is; the named-discontinuity rows of the refused files, written with blanks,
# make a body of 6371 km. Usage: pondera_reader_cases.sh PONDERA
set -u
program=$1
cases=$(dirname "$0")/reader_cases
failed=0
run() { (cd "$cases" && ${PONDERA_EMULATOR:-} "$program" "$@"); }

while IFS=$'\t' read -r file expected; do
  case $file in '#'* | '') continue ;; esac
  if [[ $expected == "= "* ]]; then
    if ! cmp -s <(run "$file" --format json 2>&1) <(run "${expected#= }" --format json 2>&1); then
      echo "$file is not read as ${expected#= }"
      failed=1
    fi
    continue
  fi
  err=$(run "$file" 2>&1 >/dev/null)
  status=$?
  if [ "$status" != 1 ] || [ "$err" != "pondera: $file$expected" ]; then
    echo "$file: status $status, standard error: $err"
    echo "  expected: pondera: $file$expected"
    failed=1
  fi
done <"$cases/expected"

radius=$(run nd_spaces.nd --format csv | sed -n 2p | cut -d, -f1)
if [ "$radius" != 6371000 ]; then
  echo "nd_spaces.nd: radius $radius, expected 6371000"
  failed=1
fi
# A last line without its newline, ending a file past the reader's buffer of 128 KiB: its number
# ends with the field, whatever bytes an earlier block left after it.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
awk 'BEGIN { for (i = 0; i < 14000; ++i) printf "1 1.99999\n"; printf "2 1." }' >"$work/table"
point=$(${PONDERA_EMULATOR:-} "$program" --at 2 --format csv <"$work/table" | tail -n 1 | cut -d, -f1,2)
if [ "$point" != 2,1 ]; then
  echo "a last line '2 1.' after 140 kB: radius and density $point, expected 2,1"
  failed=1
fi
exit $failed

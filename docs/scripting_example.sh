#!/usr/bin/env bash
# Pipes a body into pndr20 and prints the report and two answers as name=value lines that awk or
# a spreadsheet reads. Usage: scripting_example.sh [PROGRAM]   (default: pndr20 on PATH)
set -uo pipefail
program=${1:-pndr20}

# A 10-character field as a plain number: " 5.978D+24" -> 5.978E+24, " 1.000-100" -> 1.000E-100.
to_number() {
  local field=${1// /}
  field=${field/D/E}
  [[ $field =~ ^(-?[0-9]*\.[0-9]+)([-+][0-9]{3})$ ]] && field="${BASH_REMATCH[1]}E${BASH_REMATCH[2]}"
  echo "$field"
}

queries=(3185500 2e7)
output=$(printf '%s\n' 6371000 0,5519 NO "${queries[@]}" NO NO NO | "$program" | tr -d '\r')
status=$?
if [ $status -ne 0 ]; then  # the failure report is the end of the output
  echo "$program failed (status $status): $(grep -A1 '^? Error' <<<"$output" | tr '\n' ' ')" >&2
  exit 1
fi
answer=0
while IFS= read -r line; do
  case $line in
    [RVMAEP]=*) echo "${line%%=*}=$(to_number "${line:2:10}")" ;;
    "  A(r)="*) echo "A(${queries[answer++]})=$(to_number "${line:7:10}")" ;;
  esac
done <<<"$output"

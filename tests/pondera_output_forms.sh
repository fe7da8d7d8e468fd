#!/usr/bin/env bash
# pondera's output as the tools that read it need it, on the layered Earth with every option set:
# text within 100 columns; CSV one table, every line with the same number of fields, every column
# name with its unit or "relative_error"; JSON and CSV loaded by Python's own readers where
# /usr/bin/python3 is there. Usage: pondera_output_forms.sh PONDERA
set -u
program=$(realpath "$1")
cd "$(dirname "$0")/.."
earth=docs/layered_earth.txt  # relative: a Windows program under wine reads no absolute Unix path
python=/usr/bin/python3
failed=0
fail() {
  echo "$*"
  failed=1
}
run() { ${PONDERA_EMULATOR:-} "$program" "$@" 2>/dev/null; }

option_sets=("" "--compare" "--at 0,1221.5e3,3480e3,1e7" "--compare --profile 50" "--compare --at 1e3 --units earth"
  "--profile 20 --units earth")
# A unit at the end of each CSV name: m, m3, kg, m_s2, J, Pa, kg_m3, m3_kg_s2; a pure number says
# what it is (a factor, an error, a note).
unit_pattern='_(m|m3|kg|m_s2|J|Pa|kg_m3|m3_kg_s2|factor|relative_error|note)$'
for options in "${option_sets[@]}"; do
  read -ra words <<<"$options"
  widest=$(run "${words[@]}" "$earth" | awk '{ if (length($0) > w) w = length($0) } END { print w + 0 }')
  [ "$widest" -le 100 ] || fail "text with '$options' is $widest columns wide"
  [[ $options == *--units* ]] && continue  # of the text alone
  csv=$(run "${words[@]}" --format csv "$earth")
  fields=$(awk -F, '{ print NF }' <<<"$csv" | sort -u | wc -l)
  [ "$fields" = 1 ] || fail "CSV with '$options': lines of different numbers of fields"
  for name in $(head -n 1 <<<"$csv" | tr ',' ' '); do
    [[ $name =~ $unit_pattern ]] || fail "CSV with '$options': the column '$name' says no unit"
  done
  if [ -x $python ]; then
    $python -c 'import csv, json, sys
rows = list(csv.DictReader(open(sys.argv[1])))
assert rows and all(None not in row and None not in row.values() for row in rows), "CSV rows misfiled"
json.load(open(sys.argv[2]))' <(echo "$csv") <(run "${words[@]}" --format json "$earth") ||
      fail "with '$options' Python's readers do not load the output"
  fi
done
exit $failed

#!/usr/bin/env bash
# pondera --compare against the two programs themselves: on unsorted tables with repeated radii,
# each edition column, in the programs' own four-digit form, is what pndr12 and pndr20 print for
# the same table typed in the same order. Usage: pondera_compare_editions.sh PONDERA PNDR12 PNDR20
set -u
emulator=${PONDERA_EMULATOR:-}  # a cross-built program runs through it (wine64, qemu-user)
pondera=$1
declare -A programs=([12]=$2 [20]=$3)
failed=0

# The editions' number form: " 6.074D+02", "-2.234D+32", " 3.968-286", "  .000D+00".
edition_form() {
  awk -v x="$1" 'BEGIN {
    if (x == 0) { print "  .000D+00"; exit }
    text = sprintf("%.3E", x); split(text, part, "E"); exponent = part[2] + 0
    sign = substr(part[1], 1, 1) == "-" ? "" : " "
    if (exponent >= -99 && exponent <= 99) printf "%s%sD%s%02d\n", sign, part[1], exponent < 0 ? "-" : "+", exponent < 0 ? -exponent : exponent
    else printf "%s%s%s%03d\n", sign, part[1], exponent < 0 ? "-" : "+", exponent < 0 ? -exponent : exponent
  }'
}

# A CSV column by name from pondera's output ($1 the CSV, $2 the column, $3 the data row, 1-based).
column() {
  awk -F, -v name="$2" -v row="$3" 'NR == 1 { for (i = 1; i <= NF; ++i) if ($i == name) c = i } NR == row + 1 { print $c }' <<<"$1"
}

# check R QUERY ROW...: one table, its rows "r,D" in the order typed.
check() {
  local radius=$1 query=$2
  shift 2
  local table
  table=$(printf '%s\n' "$@")
  local summary points
  summary=$($emulator "$pondera" -R "$radius" --compare --format csv 2>/dev/null <<<"$table")
  points=$($emulator "$pondera" -R "$radius" --compare --format csv --at "$query" 2>/dev/null <<<"$table")
  for edition in 12 20; do
    local dialogue
    dialogue=$(printf '%s\n' "$radius" "$@" NO "$query" NO NO NO | $emulator "${programs[$edition]}" | tr -d '\r')
    local key
    for key in V:volume_m3 M:mass_kg A:surface_gravity_m_s2 E:potential_energy_J P:central_pressure_Pa; do
      local letter=${key%%:*} name=edition_${edition}_${key#*:}
      local printed shown
      printed=$(grep -m1 "^$letter=" <<<"$dialogue" | cut -c3-12)
      shown=$(edition_form "$(column "$summary" "$name" 1)")
      if [ "$printed" != "$shown" ]; then
        echo "table $* (R = $radius): pndr$edition prints $letter=$printed, pondera's column says $shown"
        failed=1
      fi
    done
    local printed shown
    printed=$(grep -m1 '^  A(r)=' <<<"$dialogue" | cut -c8-17)
    shown=$(edition_form "$(column "$points" "edition_${edition}_gravity_m_s2" 1)")
    if [ "$printed" != "$shown" ]; then
      echo "table $* (R = $radius): pndr$edition prints A($query)=$printed, pondera's column says $shown"
      failed=1
    fi
  done
}

check 2 1.5 2,10 1,20 1,30
check 3 1 3,5 1,8 3,2 0,9 1,7
check 6371000 3000000 6371000,3300 3480000,4400 3480000,9900 0,11000
check 2 1.5 1,5 1,6 1,7
check 5 2 5,1 2,4 5,2 2,3 0,6
check 5 4.5 4,1 4,2 4,3 1,9 1,8 5,0
exit $failed

#!/usr/bin/env bash
# The manual page names the input formats that pondera takes, in the order of its help.
# Usage: check_formats.sh PONDERA MANUAL-SOURCE
set -u
names=$(${PONDERA_EMULATOR:-} "$1" --help | sed -n 's/^ *--input-format \([^ ]*\).*/\1/p')
if [ -z "$names" ]; then
  echo "pondera --help names no input formats"
  exit 1
fi
if ! grep -qxF ".BR \\-\\-input\\-format \" $names\"" "$2"; then
  echo "the manual page does not name the formats $names"
  exit 1
fi

#!/usr/bin/env bash
# The README's example session must be the screen that the terminal test checks.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
readme=$(sed -n '/^<!-- session: /,/^<!-- end of session -->/p' "$root/README.md" | sed '1d;$d' | sed 's/^    //')
screen=$(sed '$d' "$root/tests/terminal/pndr20.screen")
if [ "$readme" != "$screen" ]; then
  diff <(echo "$screen") <(echo "$readme")
  echo "README.md's session differs from tests/terminal/pndr20.screen"
  exit 1
fi

# And its scripting example must be the script that the scripting test runs.
readme=$(sed -n '/^<!-- file: docs\/scripting_example.sh -->/,/^<!-- end of file -->/p' "$root/README.md" | sed '1d;$d' | sed 's/^    //')
script=$(cat "$root/docs/scripting_example.sh")
if [ "$readme" != "$script" ]; then
  diff <(echo "$script") <(echo "$readme")
  echo "README.md's scripting example differs from docs/scripting_example.sh"
  exit 1
fi

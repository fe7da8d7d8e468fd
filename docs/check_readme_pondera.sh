#!/usr/bin/env bash
# The README's pondera example must be what pondera prints. Usage: check_readme_pondera.sh PONDERA
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# The indented block that starts "$ ./build/apps/pondera ...": the command, then its output.
example=$(sed -n '/^    \$ \.\/build\/apps\/pondera /,/^[^ ]/p' "$root/README.md" | sed '$d' | sed 's/^    //')
read -ra arguments <<<"$(head -n 1 <<<"$example" | sed 's/^\$ \.\/build\/apps\/pondera //')"
shown=$(sed '1d' <<<"$example")
actual=$(cd "$root" && ${PONDERA_EMULATOR:-} "$1" "${arguments[@]}")
if [ "$shown" != "$actual" ]; then
  diff <(echo "$actual") <(echo "$shown")
  echo "README.md's pondera example differs from what pondera prints"
  exit 1
fi

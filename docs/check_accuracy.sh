#!/usr/bin/env bash
# The accuracy figures printed in the README and in the manual pages must be what
# docs/accuracy_sweep.sh measures now. Usage: check_accuracy.sh PONDERA
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
measured=$(bash "$root/docs/accuracy_sweep.sh" "$1")
failed=0
shown=$(sed -n '/^<!-- accuracy: docs\/accuracy_sweep.sh -->$/,/^<!-- end of accuracy -->$/p' "$root/README.md" |
  sed '1d;$d' | sed 's/^    //')
if [ "$shown" != "$measured" ]; then
  diff <(echo "$measured") <(echo "$shown") || true
  echo "README.md's accuracy figures differ from what docs/accuracy_sweep.sh measures"
  failed=1
fi
for page in pndr.1.in pondera.1.in; do
  while IFS= read -r line; do
    if ! grep -qxF -- "${line//-/\\-}" "$root/docs/man/$page"; then
      echo "docs/man/$page lacks the measured line: $line"
      failed=1
    fi
  done <<<"$measured"
done
exit $failed

#!/usr/bin/env bash
# The layers of src/, from the bottom up, and what each may include: no include runs upward.
# Prints every include that breaks this and fails; a test file may also use tests/testing.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
declare -A allowed=(
  [portable]="portable"
  [model]="model"
  [decimal]="portable decimal"
  [numeric]="model numeric"
  [physics]="model numeric physics"
  [core]="model numeric physics core"
  [console]="decimal numeric console"
  [dialogue]="model numeric physics core console dialogue"
  [layered]="model decimal numeric core layered"
  [figure]="model decimal numeric core layered figure"
  [fit]="fit"
)
failed=0
for layer_dir in "$root"/src/*/; do
  layer=$(basename "$layer_dir")
  if [ -z "${allowed[$layer]+set}" ]; then
    echo "src/$layer: a layer this check does not know: add it, in its place"
    failed=1
    continue
  fi
  while IFS=: read -r file line include; do
    target=${include%%/*}
    case " ${allowed[$layer]} " in *" $target "*) continue ;; esac
    if [ "$target" = testing ] && [[ $file == *_test.cpp ]]; then
      continue
    fi
    echo "${file#"$root"/}:$line: includes $include, above or beside layer $layer"
    failed=1
  done < <(grep -HnoE '^#include "[a-z_]+/[^"]+"' -r "$layer_dir" | sed -E 's/#include "([^"]+)"/\1/')
done
[ $failed = 0 ] && echo "layers: no include runs upward"
exit $failed

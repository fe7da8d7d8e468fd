#!/usr/bin/env bash
# No include runs upward: each file of src/LAYER includes only the layers LAYER's libraries link,
# as the build's own links say (the map CMake writes at configure time, layers.map). A test file
# may also use tests/testing. Usage: check_layers.sh [MAP]; without one, a configure of its own
# writes it. Prints every include that breaks this and fails.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
map=${1:-}
if [ -z "$map" ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  if ! cmake -S "$root" -B "$work" -DPONDERA_TESTS=OFF -DPONDERA_PYTHON=OFF >"$work/configure.log" 2>&1; then
    cat "$work/configure.log"
    exit 1
  fi
  map=$work/layers.map
fi
declare -A allowed=()
while IFS=': ' read -r layer reach; do
  allowed[$layer]=$reach
done <"$map"
failed=0
for layer_dir in "$root"/src/*/; do
  layer=$(basename "$layer_dir")
  if [ -z "${allowed[$layer]+set}" ]; then
    echo "src/$layer: not built here, not checked"
    continue
  fi
  while IFS=: read -r file line include; do
    target=${include%%/*}
    case " ${allowed[$layer]} " in *" $target "*) continue ;; esac
    if [ "$target" = testing ] && [[ $file == *_test.cpp ]]; then
      continue
    fi
    echo "${file#"$root"/}:$line: includes $include, which layer $layer does not link"
    failed=1
  done < <(grep -HnoE '^#include "[a-z_]+/[^"]+"' -r "$layer_dir" | sed -E 's/#include "([^"]+)"/\1/')
done
[ $failed = 0 ] && echo "layers: no include runs upward"
exit $failed

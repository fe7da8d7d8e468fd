#!/usr/bin/env bash
# Fills DIR with the session fuzzers' seeds: the input of every transcript case, as it is now.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$1"
for case_dir in "$root"/tests/transcripts/*/; do
  cp "$case_dir/input" "$1/$(basename "$case_dir")"
done

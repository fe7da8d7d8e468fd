#!/usr/bin/env bash
# A manual page must render without a single warning.
set -u
warnings=$(groff -man -Tutf8 -ww -z "$1" 2>&1)
if [ -n "$warnings" ]; then
  echo "$warnings"
  exit 1
fi

#!/usr/bin/env bash
# Fails when the shared library exports anything but the C functions of the public interface.
set -euo pipefail
lib="$1"
bad=$(nm -D --defined-only "$lib" | awk '$2 ~ /^[TDBRVW]$/ {print $3}' \
      | grep -v -E '^(Vantle|Value|Pellik|Strovo|Quarl)' || true)
if [[ -n "$bad" ]]; then
  echo "unexpected exports from $lib:"
  echo "$bad" | head -20
  exit 1
fi

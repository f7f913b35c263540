#!/usr/bin/env bash
# Fails when the engine library holds a test double (the recording view, the memory loader, the
# foreign data object): those live in the test support library only.
set -euo pipefail
lib="$1"
symbols=$(nm -C --defined-only "$lib")
# A library without its symbol table would pass for the wrong reason.
if ! grep -q 'html::document::document' <<<"$symbols"; then
  echo "no internal symbols in $lib: cannot check it"
  exit 1
fi
bad=$(grep -E 'recording_view|memory_loader|foreign_data_object' <<<"$symbols" || true)
if [[ -n "$bad" ]]; then
  echo "test doubles in $lib:"
  echo "$bad" | head -20
  exit 1
fi

#!/usr/bin/env bash
# Builds a C host with the system C compiler as C99, warnings as errors and the public headers
# alone on the include path, links it to the shared library and runs it.
# Arguments: the source, the include folder, the shared library, the output folder, then any
# further compiler flags (the sanitizers of the library's build).
set -euo pipefail
source="$1" include="$2" library="$3" out="$4"
shift 4
mkdir -p "$out"
program="$out/$(basename "${source%.c}")"
cc -std=c99 -Wall -Werror -pedantic-errors "$@" -I "$include" "$source" \
  "$library" -Wl,-rpath,"$(dirname "$library")" -o "$program"
# The system's fontconfig loses a few hundred bytes once per process (as every test program's
# leak suppression says); any other leak still fails.
echo "leak:libfontconfig.so" > "$out/leak_suppressions.txt"
LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$out/leak_suppressions.txt" "$program"

#!/usr/bin/env bash
# Fails unless the shared library exports exactly the functions that the public headers declare
# with VANTLE_EXPORT: nothing of the engine's insides, and no declared function missing.
#   check_exports.sh LIBRARY HEADER_FOLDER
set -euo pipefail
lib="$1"
headers="$2"

exported=$(nm -D --defined-only "$lib" | awk 'NF == 3 {print $3}' | sort -u)

# The declarations, read from the preprocessed headers (comments and line breaks do not
# matter there): the name before the parameter list of every declaration marked for export.
declared=$(for header in "$headers"/*.h; do echo "#include \"$header\""; done \
  | ${CC:-cc} -E -x c - \
  | awk -v folder="$headers/" '
      /^# [0-9]+ "/ { file = $3; gsub(/"/, "", file); keep = index(file, folder) == 1; next }
      keep { printf "%s ", $0 }' \
  | grep -o 'visibility *( *"default" *) *) *)[^(;{}]*(' \
  | sed -E 's/[[:space:]]*\($//; s/.*[^A-Za-z0-9_]//' \
  | sort -u)

if [[ -z "$declared" ]]; then
  echo "no exported declaration found in $headers"
  exit 1
fi
extra=$(comm -23 <(echo "$exported") <(echo "$declared"))
missing=$(comm -13 <(echo "$exported") <(echo "$declared"))
if [[ -n "$extra" ]]; then
  echo "exported by $lib but declared by no public header:"
  echo "$extra" | head -20
fi
if [[ -n "$missing" ]]; then
  echo "declared in $headers but not exported by $lib:"
  echo "$missing" | head -20
fi
[[ -z "$extra" && -z "$missing" ]]

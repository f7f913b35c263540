#!/usr/bin/env bash
# Checks that the C and C++ files of the engine, its tests, benchmarks, fuzz targets and tools
# are formatted by the tree's .clang-format; with --fix it formats them in place. Files that a
# generator writes (their first line says "Generated ... do not edit") are left as written.
set -euo pipefail
cd "$(dirname "$0")/.."

formatter=${CLANG_FORMAT:-clang-format}
if ! command -v "$formatter" >/dev/null; then
  echo "check-format: $formatter not found (tools/install-deps.sh installs it)" >&2
  exit 1
fi

files=()
while IFS= read -r f; do
  [[ -f "$f" ]] || continue
  head -n 2 "$f" | grep -q 'Generated.*do not' && continue
  files+=("$f")
done < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' '*.c')

if [[ "${1:-}" == "--fix" ]]; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P "$(nproc)" "$formatter" -i
  exit 0
fi

if ! printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P "$(nproc)" "$formatter" --dry-run -Werror \
     2>/tmp/check-format.$$; then
  grep -E '^[^ ].*: (error|warning):' /tmp/check-format.$$ | cut -d: -f1 | sort -u |
    sed 's/^/check-format: not formatted: /' >&2
  echo "check-format: run tools/check-format.sh --fix" >&2
  rm -f /tmp/check-format.$$
  exit 1
fi
rm -f /tmp/check-format.$$

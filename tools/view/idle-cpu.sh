#!/usr/bin/env bash
# Measures what an idle vantle-view takes of a processor: it shows the sample page on an Xvfb of
# its own, waits for it to settle, and reads the process's processor time over ten seconds.
# Prints the share and fails when it is 1 % or more. Usage: idle-cpu.sh [path/to/vantle-view]
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
view="${1:-$here/build/release/tools/view/vantle-view}"
[[ -x "$view" ]] || { echo "no vantle-view at $view (make demo builds it)" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "Xvfb is not installed" >&2; exit 2; }

number_file=$(mktemp)
# Xvfb takes a free display number and writes it to its standard output.
Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp >"$number_file" 2>/dev/null &
server=$!
view_pid=
for _ in $(seq 100); do [[ -s "$number_file" ]] && break; sleep 0.1; done
number=$(head -n1 "$number_file")
rm -f "$number_file"
[[ -n "$number" ]] || { echo "Xvfb did not start" >&2; kill "$server"; exit 2; }
trap 'kill "$view_pid" 2>/dev/null || true; kill "$server" 2>/dev/null || true' EXIT
DISPLAY=":$number" "$view" "$here/tools/render/sample/index.html" >/dev/null &
view_pid=$!
sleep 3
ticks() { awk '{print $14 + $15}' "/proc/$view_pid/stat"; }
before=$(ticks)
sleep 10
after=$(ticks)
hz=$(getconf CLK_TCK)
share=$(awk -v t=$((after - before)) -v hz="$hz" 'BEGIN { printf "%.2f", 100 * t / hz / 10 }')
echo "vantle-view idle: ${share} % of a processor over 10 s"
awk -v s="$share" 'BEGIN { exit !(s < 1) }'

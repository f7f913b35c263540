#!/usr/bin/env bash
# Makes the reference pictures of tests/data/svg once with rsvg-convert (Debian's librsvg2-bin):
# each NAME.svg gives NAME-rsvg.png at 64 x 64. The pictures are committed; tests only read them.
set -euo pipefail
cd "$(dirname "$0")/../tests/data/svg"
for f in *.svg; do
  rsvg-convert -w 64 -h 64 "$f" -o "${f%.svg}-rsvg.png"
done

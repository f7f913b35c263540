#!/usr/bin/env bash
# Installs the Debian packages the engine builds, tests and (with --bench) benchmarks with.
# As root it installs what is missing; otherwise it prints the one apt-get line to run and fails.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  zlib1g-dev libpng-dev libjpeg62-turbo-dev libagg-dev
  libfreetype-dev libfontconfig-dev libharfbuzz-dev fonts-dejavu-core fonts-liberation2 fonts-wine
  fonts-wqy-microhei
  libhunspell-dev hunspell-en-us libminizip-dev libcurl4-openssl-dev libssl-dev libsqlite3-dev
  unicode-data python-tinycss2-common locales-all
  libgtest-dev libgmock-dev libbenchmark-dev
  clang clang-format ccache
  libxcb1-dev libxcb-shm0-dev libxcb-xkb-dev libxcb-randr0-dev libxcb-cursor-dev
  libxkbcommon-dev libxkbcommon-x11-dev
  mingw-w64-common
)
# Test material: HTML manuals that the DOM tests parse and write back (found with dpkg -L) and
# that the rendering tests draw (python3.11-doc's among them);
# the image test files of two Go source packages, giflib (the GIF decoder's reference),
# gifsicle and apngasm (which write GIF and animated-PNG fixtures) and apngdis (which takes
# animated PNGs apart, the reference of their frames); python3 and openssl, which run the HTTP
# tests' server and make its certificates; librsvg's test files that the SVG tests render, and
# rsvg-convert, which remakes the SVG reference pictures; python3-multipart, which parses posted
# form bodies back, and zip, which writes the cabinet tests' archives; weasyprint, whose table
# layout places the cells of random span patterns, the outside check of the table grid;
# xvfb, xdotool, x11-apps (xwd) and xclip: the display tests' X server, input, screen reads and
# clipboard peer; libxcb-xfixes0-dev, with which they read the cursor the server shows;
# pngcheck, libjpeg-turbo-progs (djpeg) and hunspell: the outside checks of the script images'
# PNG and JPEG bytes and of the Spell class's answers; tidy, which makes the malformed variants of
# pages that the rich import reads.
test_packages=(ninja-build cmake-doc git-doc python3.11-doc golang-1.19-src golang-golang-x-image-dev
               libgif-dev gifsicle apngasm apngdis python3 openssl librsvg2-tests librsvg2-bin
               python3-multipart zip weasyprint xvfb xdotool x11-apps xclip libxcb-xfixes0-dev
               pngcheck libjpeg-turbo-progs hunspell tidy)
packages+=("${test_packages[@]}")
# Bench material (the HTML manual of python3.11-doc, a test package, holds the real pages of the
# HTML benchmarks): libjs-bootstrap4's bootstrap.css, the sheet of the style-sheet benchmark;
# libpango1.0-dev, the line breaking peer of the rich layout benchmark; libxml2-dev, the HTML parser
# and serialiser beside which the rich HTML benchmark imports and exports. The spell-check
# benchmark reads git-doc's largest page (a test package) and checks its words with
# libhunspell-dev (a build package).
bench_packages=(libgumbo-dev libpixman-1-dev libcairo2-dev duktape-dev liblua5.4-dev liblitehtml-dev
                libstb-dev librsvg2-dev libzip-dev libjs-bootstrap4 libpango1.0-dev libxml2-dev)

if [[ "${1:-}" == "--bench" ]]; then
  packages+=("${bench_packages[@]}")
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -ne 0 ]]; then
  echo "Missing packages. Run:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

#!/usr/bin/env bash
# Installs the engine into temporary prefixes, the shared library with `make install PREFIX=...`
# and the static one (SHARED=OFF), and checks each install as a host developer meets it: the
# files and the SONAME, the exports against the headers, the headers alone as C99 and C++17,
# pkg-config and find_package, and the examples, copied out of the source tree, built both ways
# against the prefix, run and their output checked. Then the failures: an unwritable prefix, and
# a host that links the library by hand, without the package files.
#   tools/check-install.sh        (JOBS=N sets the build's parallel jobs, 8 by default)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-8}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The rendered picture stays where a person can look at it.
keep="$root/build/check-install"
mkdir -p "$keep"

fail() {
  echo "check-install: $*" >&2
  exit 1
}
step() { echo "== $*"; }
# Runs a command with its output in a log, shown when it fails.
logged() {
  local log="$1"
  shift
  if ! "$@" >"$log" 2>&1; then
    tail -40 "$log" >&2
    fail "failed: $*"
  fi
}
version=$(sed -nE 's/^set\(VANTLE_VERSION ([0-9.]+)\)$/\1/p' "$root/CMakeLists.txt")
[[ -n "$version" ]] || fail "no VANTLE_VERSION in CMakeLists.txt"

# A document with a white page and a red box from (20, 30) to (120, 80).
cat >"$work/box.html" <<'EOF'
<html><body style="margin: 0; background: #ffffff">
<div style="margin: 30px 0 0 20px; width: 100px; height: 50px; background: #ff0000"></div>
</body></html>
EOF

dom_expected=$'title: Groceries\nlist: \r\n<ul id="list"  data-count="3" >\r\n'
for n in 1 2 3; do
  dom_expected+=$'\t<li class="item"  data-n="'$n$'" >item '$n$'</li>\r\n'
done
dom_expected+='</ul>'

# Runs the three examples built into a folder and checks what they give.
run_examples() {
  local bin="$1" label="$2" out
  out=$("$bin/render_png" "$work/box.html" "$work/$label.png" 320x240) \
    || fail "$label: render_png failed: $out"
  cp "$work/$label.png" "$keep/$label.png"
  python3 "$root/tests/support/png_check.py" "$work/$label.png" 320x240 "20,30,120,80=ff0000" \
    "0,0,320,30=ffffff" "0,0,20,240=ffffff" "120,0,320,240=ffffff" "0,80,320,240=ffffff" \
    || fail "$label: the picture is wrong ($keep/$label.png)"
  # The engine's markup writer ends lines with CR LF and indents children by a tab.
  out=$("$bin/dom_edit" Groceries) || fail "$label: dom_edit failed: $out"
  [[ $out == "$dom_expected" ]] || fail "$label: dom_edit printed:"$'\n'"$(cat -A <<<"$out")"
  out=$("$bin/script_callback" 7) || fail "$label: script_callback failed: $out"
  # The script's call back comes while the host's call runs, before its answer.
  [[ $out == $'callback: report(49)\nsquareAndTell(7) returned 50' ]] \
    || fail "$label: script_callback printed:"$'\n'"$out"
}

# Checks one install: kind is "shared" or "static".
check_prefix() {
  local prefix="$1" kind="$2" libdir="$1/lib"

  step "$kind: installed files"
  local header
  for header in "$root"/api/include/*.h; do
    [[ -f "$prefix/include/vantle/$(basename "$header")" ]] || fail "$header not installed"
  done
  for file in lib/pkgconfig/vantle.pc lib/cmake/Vantle/VantleConfig.cmake \
    lib/cmake/Vantle/VantleConfigVersion.cmake lib/cmake/Vantle/VantleTargets.cmake \
    bin/vantle-render; do
    [[ -f "$prefix/$file" ]] || fail "$file not installed"
  done
  if [[ $kind == shared ]]; then
    [[ -f "$libdir/libvantle.so.$version" && -L "$libdir/libvantle.so.1" &&
      -L "$libdir/libvantle.so" ]] || fail "libvantle.so.$version and its links not installed"
    readelf -d "$libdir/libvantle.so" | grep -q 'SONAME.*\[libvantle\.so\.1\]' \
      || fail "the SONAME is not libvantle.so.1"
    [[ ! -e "$libdir/libvantle.a" ]] || fail "a shared install holds libvantle.a"
    step "$kind: exports against the headers"
    bash "$root/tests/support/check_exports.sh" "$libdir/libvantle.so" "$prefix/include/vantle" \
      || fail "the exports differ from the headers"
    # Every symbol the library needs is found in the libraries it names: nothing is left to
    # fail when a host loads it.
    local unresolved
    unresolved=$(ldd -r "$libdir/libvantle.so" 2>&1 | grep -E 'undefined symbol|not found' || true)
    [[ -z "$unresolved" ]] || fail "libvantle.so does not resolve: $unresolved"
  else
    [[ -f "$libdir/libvantle.a" && ! -e "$libdir/libvantle.so" ]] \
      || fail "a static install should hold libvantle.a only"
  fi
  # The package files point into the prefix, never into the source or build tree.
  if grep -rlF "$root" "$prefix/include" "$libdir/pkgconfig" "$libdir/cmake"; then
    fail "installed files name the source tree"
  fi

  step "$kind: the headers alone, as C99 and C++17"
  for header in "$prefix"/include/vantle/*.h; do
    echo "#include <$(basename "$header")>" >"$work/one.c"
    cc -std=c99 -pedantic-errors -Wall -Wextra -Werror -fsyntax-only -I"$prefix/include/vantle" \
      "$work/one.c" || fail "$header does not compile as C99"
    c++ -std=c++17 -pedantic-errors -Wall -Wextra -Werror -fsyntax-only -x c++ \
      -I"$prefix/include/vantle" "$work/one.c" || fail "$header does not compile as C++17"
  done

  step "$kind: pkg-config"
  export PKG_CONFIG_PATH="$libdir/pkgconfig"
  local flags
  flags=$(pkg-config --cflags --libs vantle) || fail "pkg-config does not find vantle"
  [[ " $flags " == *" -I$prefix/include/vantle "* && " $flags " == *" -L$libdir -lvantle "* ]] \
    || fail "pkg-config --cflags --libs vantle gives '$flags'"
  [[ $(pkg-config --modversion vantle) == "$version" ]] || fail "vantle.pc is not version $version"
  # The version the library reports is the package's: 0x00010000 is 1.0, 0x000A000D is 10.13.
  cat >"$work/version.c" <<'EOF'
#include <stdio.h>
#include <vantle_window.h>
int main(void) {
    unsigned int major = VantleVersion(1), minor = VantleVersion(0);
    printf("%u.%u.%u.%u\n", major >> 16, major & 0xFFFF, minor >> 16, minor & 0xFFFF);
    return 0;
}
EOF
  # shellcheck disable=SC2046
  cc -std=c99 -o "$work/version" "$work/version.c" $(pkg-config --cflags --libs vantle) \
    -Wl,-rpath,"$libdir" || fail "the version program does not build"
  [[ $("$work/version") == "$version" ]] \
    || fail "VantleVersion answers $("$work/version"), the package is $version"

  step "$kind: the examples, built with pkg-config and make"
  rm -rf "$work/examples"
  cp -r "$root/examples" "$work/examples"
  logged "$work/make.log" make -C "$work/examples"
  if grep -F "$root" "$work/make.log"; then fail "the make build reached the source tree"; fi
  run_examples "$work/examples" "$kind-make"

  step "$kind: the examples, built with find_package(Vantle)"
  logged "$work/cmake.log" cmake -S "$work/examples" -B "$work/examples-cmake" -G Ninja \
    -DCMAKE_PREFIX_PATH="$prefix"
  logged "$work/cmake-build.log" cmake --build "$work/examples-cmake" -v
  if grep -F "$root" "$work/cmake-build.log"; then
    fail "the CMake build reached the source tree"
  fi
  run_examples "$work/examples-cmake" "$kind-cmake"
  rm -rf "$work/examples-cmake"
  unset PKG_CONFIG_PATH
}

step "make install PREFIX=$work/shared"
logged "$work/install-shared.log" make -C "$root" install PREFIX="$work/shared" JOBS="$jobs"
check_prefix "$work/shared" shared

step "make install PREFIX=$work/static SHARED=OFF"
logged "$work/install-static.log" make -C "$root" install PREFIX="$work/static" SHARED=OFF \
  JOBS="$jobs"
check_prefix "$work/static" static

step "an unwritable prefix fails with CMake's message"
touch "$work/not-a-folder"
if cmake --install "$root/build/release" --prefix "$work/not-a-folder/usr" >"$work/bad.log" 2>&1
then
  fail "installing under a file succeeded"
fi
grep -q "CMake Error" "$work/bad.log" \
  || fail "no CMake error for an unwritable prefix: $(cat "$work/bad.log")"

step "linking by hand: the shared library brings what it needs, the static one lists it"
cc -std=c99 -I"$work/shared/include/vantle" -o "$work/bare" "$root/examples/dom_edit.c" \
  -L"$work/shared/lib" -lvantle -Wl,-rpath,"$work/shared/lib" \
  || fail "a host does not link the shared library by hand"
[[ $("$work/bare" Groceries) == "$dom_expected" ]] || fail "the hand-linked host does not run"
if cc -std=c99 -I"$work/static/include/vantle" -o "$work/bare" "$root/examples/render_png.c" \
  -L"$work/static/lib" -lvantle >"$work/bare.log" 2>&1; then
  fail "the static library linked without its dependencies"
fi
grep -qE "undefined reference to \`(png_|FT_|curl_|sqlite3_)" "$work/bare.log" \
  || fail "no list of the dependencies' undefined symbols: $(tail -5 "$work/bare.log")"

echo "check-install: all checks passed (pictures in $keep)"

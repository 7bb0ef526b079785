#!/usr/bin/env bash
# `cmake --install` of the build tree into a fresh prefix gives a suite that runs from there:
# the five programs, the program folder in share/tovak, a valid desktop entry and an icon for
# each window program, and a command line that finds its program folder beside bin/.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
fail() { echo "install check: $*" >&2; exit 1; }
for p in tovak velmorandi ostrel tamsik tovak-cli; do
  [ -x "$prefix/bin/$p" ] || fail "bin/$p is missing"
done
for p in tovak velmorandi ostrel tamsik; do
  [ -f "$prefix/share/applications/$p.desktop" ] || fail "share/applications/$p.desktop is missing"
  [ -f "$prefix/share/icons/hicolor/scalable/apps/$p.svg" ] || fail "the icon $p.svg is missing"
  desktop-file-validate "$prefix/share/applications/$p.desktop" || fail "$p.desktop does not validate"
done
for f in country.dat Language/Russian.lng Help/index.html; do
  [ -f "$prefix/share/tovak/$f" ] || fail "share/tovak/$f is missing"
done
out=$(env -u TOVAK_PROGRAM_DIR TOVAK_DATA_DIR="$prefix/data" "$prefix/bin/tovak-cli" resolve DL1ABC)
[[ "$out" == DL1ABC$'\t'DL$'\t'* ]] || fail "the installed tovak-cli resolves DL1ABC as: $out"
echo "install check: $prefix holds a working suite"

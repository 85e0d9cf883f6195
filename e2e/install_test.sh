#!/usr/bin/env bash
# cmake --install puts the program, its desktop entry and its icon where a desktop finds them.
#   install_test.sh <build directory>
set -euo pipefail
build=$1
prefix=$(mktemp -d /tmp/kestrovin-installXXXXXX)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
fail() { echo "FAIL: $*" >&2; exit 1; }
[[ -x "$prefix/bin/kestrovinconfig" ]] || fail "no program"
[[ -x "$prefix/bin/kestrovin-check" ]] || fail "no store check"
[[ -x "$prefix/bin/kestrovin-admin" ]] || fail "no administrator's tool"
"$prefix/bin/kestrovin-admin" --version | grep -qx 'kestrovin-admin [0-9.]*' || fail "kestrovin-admin --version"
desktop="$prefix/share/applications/kestrovinconfig.desktop"
[[ -f "$desktop" ]] || fail "no desktop entry"
grep -qx 'Exec=kestrovinconfig' "$desktop" || fail "desktop entry does not start the program"
grep -qx 'Icon=kestrovinconfig' "$desktop" || fail "desktop entry names no icon"
grep -q '^Path=/' "$desktop" || fail "desktop entry has no working directory"
# The help where the program looks for it, the directory the desktop entry starts it in.
path=$(sed -n 's/^Path=//p' "$desktop")
chm=$(find "$prefix" -name kestrovinconfig.chm)
[[ -n "$chm" && "$(dirname "$chm")" == *"${path##*/}" ]] || fail "the help is not in $path: $chm"
[[ -f "$(dirname "$chm")/kestrovinconfig-html/index.html" ]] || fail "no HTML help beside it"
for size in 16 32 48 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/kestrovinconfig.png"
  [[ -s "$icon" ]] || fail "no ${size}px icon"
  head -c 8 "$icon" | od -An -tx1 | grep -q '89 50 4e 47' || fail "${size}px icon is no PNG"
done
"$prefix/bin/kestrovinconfig" --version | grep -q '^kestrovinconfig [0-9]' || fail "--version"
echo PASS

#!/usr/bin/env bash
# The release a venue downloads, packed from this build's program: what the zip holds,
# in the forms Windows' own tools read, and the program unpacked from it runs.
#   windows_release_test.sh <KestrovinConfig.exe> <wine.sh> <wine prefix> <output directory>
set -euo pipefail
exe=$1 wine=$2 prefix=$3 out=$4
fail() { echo "FAIL: $*" >&2; exit 1; }
repo="$(cd "$(dirname "$0")/.." && pwd)"
rm -rf "$out"
zip=$("$repo/scripts/pack-windows.sh" "$exe" "$out")
name=$(basename "$zip" .zip)

listed=$(unzip -Z1 "$zip" | sort)
expected=$(printf '%s\n' "$name/" "$name/KestrovinConfig.exe" "$name/kestrovin-check.exe" \
  "$name/kestrovin-admin.exe" \
  "$name/kestrovinconfig.chm" "$name/README.ru.txt" \
  "$name/README.txt" "$name/system/" "$name/system/kestrovin.ini" | sort)
[[ "$listed" == "$expected" ]] || fail "the zip holds: $listed"

unpacked="$out/unpacked"
unzip -q "$zip" -d "$unpacked"
dir="$unpacked/$name"
[[ "$(head -c 3 "$dir/README.ru.txt" | od -An -tx1 | tr -d ' ')" == efbbbf ]] ||
  fail "README.ru.txt has no UTF-8 byte-order mark"
grep -q $'\\[CLIENT\\]\r$' "$dir/README.ru.txt" || fail "README.ru.txt lines do not end in CRLF"
for said in 'Куда положить' 'SERVER=' 'base\\global\\logs'; do
  grep -q "$said" "$dir/README.ru.txt" || fail "README.ru.txt does not say $said"
done
[[ "$(cat "$dir/system/kestrovin.ini")" == $'[CLIENT]\r\nSERVER=D:\\Launcher\\base\r' ]] ||
  fail "the sample system\\kestrovin.ini"
version=${name#KestrovinConfig-}
"$wine" "$prefix" run "$dir/KestrovinConfig.exe" --version 2>/dev/null |
  grep -qx "kestrovinconfig ${version%-win64}" || fail "the unpacked program does not run"
"$wine" "$prefix" run "$dir/kestrovin-check.exe" --version 2>/dev/null | tr -d '\r' |
  grep -qx "kestrovin-check ${version%-win64}" || fail "the unpacked store check does not run"
"$wine" "$prefix" run "$dir/kestrovin-admin.exe" --version 2>/dev/null | tr -d '\r' |
  grep -qx "kestrovin-admin ${version%-win64}" || fail "the unpacked administrator's tool does not run"
"$repo/help/check.sh" "$dir/kestrovinconfig.chm" >/dev/null || fail "the help in the zip is broken"

# The help shows the Windows program's own screens: every picture in it is, pixel for
# pixel, the one the Windows screens test took beside the program.
screens="$(dirname "$exe")/help-pictures"
extracted="$out/help-extracted"
chmls extractall "$dir/kestrovinconfig.chm" "$extracted" >/dev/null 2>&1 ||
  fail "the help in the zip cannot be extracted"
compared=0
for picture in "$extracted"/images/*.png; do
  [[ -f "$picture" ]] || fail "the help in the zip holds no pictures"
  screen="$screens/$(basename "$picture" .png).bmp"
  [[ -f "$screen" ]] || fail "$(basename "$picture") is no screen of the Windows program"
  differing=$(compare -metric AE "$picture" "$screen" null: 2>&1 || true)
  [[ "$differing" == 0 ]] ||
    fail "$(basename "$picture") is not the Windows screen $screen ($differing pixels differ)"
  compared=$((compared + 1))
done
[[ -f "$extracted/images/login-form.png" ]] || fail "the help shows no login form"
echo "the help's $compared pictures are the Windows program's screens"
echo PASS

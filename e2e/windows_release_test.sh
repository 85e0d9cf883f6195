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
echo PASS

#!/usr/bin/env bash
# Packs a built KestrovinConfig.exe into the release a venue downloads:
#   pack-windows.sh <KestrovinConfig.exe> <output directory>
# writes <output directory>/KestrovinConfig-<version>-win64.zip, holding the stripped exe,
# the store check kestrovin-check.exe, the administrator's tool kestrovin-admin.exe and the
# help help/kestrovinconfig.chm built beside it (F1 opens the help from the program's directory), a sample system\kestrovin.ini,
# README.txt (the README's "On Windows" section) and
# README.ru.txt (the same for a Russian reader), and prints its path.
set -euo pipefail
exe=$1 out=$2
repo="$(cd "$(dirname "$0")/.." && pwd)"

version=$(sed -n 's/^project(KestrovinConfig VERSION \([0-9.]*\).*/\1/p' "$repo/CMakeLists.txt")
name="KestrovinConfig-$version-win64"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
stage="$out/$name"
rm -rf "$stage" "$out/$name.zip"
mkdir -p "$stage/system"
x86_64-w64-mingw32-strip -o "$stage/KestrovinConfig.exe" "$exe"
for tool in kestrovin-check kestrovin-admin; do
  built="$(dirname "$exe")/$tool.exe"
  [[ -f "$built" ]] || { echo "pack-windows.sh: no $built beside the program" >&2; exit 1; }
  x86_64-w64-mingw32-strip -o "$stage/$tool.exe" "$built"
done
help="$(dirname "$exe")/help/kestrovinconfig.chm"
[[ -f "$help" ]] || { echo "pack-windows.sh: no help $help beside the program" >&2; exit 1; }
cp "$help" "$stage/kestrovinconfig.chm"
# The launcher's files are CP1251 with CRLF line ends; the sample is plain ASCII.
printf '[CLIENT]\r\nSERVER=D:\\Launcher\\base\r\n' >"$stage/system/kestrovin.ini"
# The README's Windows section, up to the next section of the same level.
awk '/^## On Windows/ {on = 1} on && /^## / && !/^## On Windows/ {exit} on' "$repo/README.md" |
  sed 's/$/\r/' >"$stage/README.txt"
[[ -s "$stage/README.txt" ]] || { echo "pack-windows.sh: README has no On Windows section" >&2; exit 1; }
# UTF-8 with a byte-order mark and CRLF: Notepad shows it right whatever the system's
# code page.
{ printf '\xEF\xBB\xBF'; sed 's/$/\r/' "$repo/docs/windows/README.ru.txt"; } >"$stage/README.ru.txt"
(cd "$out" && zip -q -r -X "$name.zip" "$name")
echo "$out/$name.zip"

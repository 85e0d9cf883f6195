#!/usr/bin/env bash
# Builds the Windows program for release with mingw-w64 (build-win-release/) and packs
# it: KestrovinConfig-<version>-win64.zip with KestrovinConfig.exe, a sample
# system\kestrovin.ini and README.txt (the README's "On Windows" section). The icon is
# written under Wine, so Wine is needed (no display). WIN_RELEASE_DIR names another
# build directory.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

build=${WIN_RELEASE_DIR:-build-win-release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake >/dev/null
prefix="$(cd "$build" && pwd)/wineprefix"
trap 'cmake/wine.sh "$prefix" stop' EXIT
cmake --build "$build" -j"$(nproc)" --target KestrovinConfig

version=$(sed -n 's/^project(KestrovinConfig VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name="KestrovinConfig-$version-win64"
stage="$build/$name"
rm -rf "$stage" "$build/$name.zip"
mkdir -p "$stage/system"
x86_64-w64-mingw32-strip -o "$stage/KestrovinConfig.exe" "$build/KestrovinConfig.exe"
# The launcher's files are CP1251 with CRLF line ends; the sample is plain ASCII.
printf '[CLIENT]\r\nSERVER=D:\\Launcher\\base\r\n' >"$stage/system/kestrovin.ini"
# The README's Windows section, up to the next section of the same level.
awk '/^## On Windows/ {on = 1} on && /^## / && !/^## On Windows/ {exit} on' README.md |
  sed 's/$/\r/' >"$stage/README.txt"
[[ -s "$stage/README.txt" ]] || { echo "release-windows.sh: README has no On Windows section" >&2; exit 1; }
(cd "$build" && zip -q -r -X "$name.zip" "$name")
echo "$build/$name.zip"

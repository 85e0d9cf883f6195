#!/usr/bin/env bash
# Builds the Windows program for release with mingw-w64 (build-win-release/) and packs
# it (scripts/pack-windows.sh): KestrovinConfig-<version>-win64.zip with KestrovinConfig.exe,
# kestrovin-check.exe and kestrovin-admin.exe,
# a sample system\kestrovin.ini, README.txt (the README's "On Windows" section) and
# README.ru.txt (the same in Russian), and the help with pictures of the Windows program's
# screens. The icon is written and the screens are taken under Wine, on an X display of its
# own (Xvfb with openbox). WIN_RELEASE_DIR names another build directory.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

build=${WIN_RELEASE_DIR:-build-win-release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake >/dev/null
prefix="$(cd "$build" && pwd)/wineprefix"
# The help's pictures are the Windows program's own screens, which its screens test takes
# under Wine: on an X display of this script's own.
# shellcheck source=scripts/display.sh
source scripts/display.sh
stop_all() {
  cmake/wine.sh "$prefix" stop
  stop_display
}
trap stop_all EXIT
start_display "$(cd "$build" && pwd)/openbox-config"
cmake --build "$build" -j"$(nproc)" --target kestrovinconfig kestrovin-check kestrovin-admin helpfile
[[ -f "$build/help/kestrovinconfig.chm" ]] ||
  { echo "release-windows.sh: the help was not made (the build says why above)" >&2; exit 1; }

scripts/pack-windows.sh "$build/KestrovinConfig.exe" "$build"

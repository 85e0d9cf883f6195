#!/usr/bin/env bash
# Builds the Windows side (the non-UI platform services and the logic that needs no
# window, with their tests) with mingw-w64 in build-win/, and runs the tests under Wine.
# Nothing here needs a display. WIN_BUILD_DIR names another build directory.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
jobs=$(nproc)

build=${WIN_BUILD_DIR:-build-win}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake >/dev/null
# The build starts Wine to list the tests; whatever way this ends, the wine server and
# what it still runs end with it.
prefix="$(cd "$build" && pwd)/wineprefix"
trap 'cmake/wine.sh "$prefix" stop' EXIT
cmake --build "$build" -j"$jobs"
ctest --test-dir "$build" --output-on-failure -j"$jobs"

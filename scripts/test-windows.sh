#!/usr/bin/env bash
# Builds the Windows side (KestrovinConfig.exe and the tests of the platform services,
# the rules and the dialog) with mingw-w64 in build-win/, and runs the tests under Wine.
# Wine's windows go to an X display of their own (Xvfb on a free display, with openbox,
# which Wine's window activation waits for), stopped when this ends. WIN_BUILD_DIR names
# another build directory.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
jobs=$(nproc)

# The Windows journey repeats its clicks on the Linux program, and the Linux rules tests
# write beside the Windows program: those are built first.
linux_build=${BUILD_DIR:-build}
cmake -S . -B "$linux_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$linux_build" -j"$jobs" --target kestrovinconfig kestrovin-demo kestrovin-check \
  rules_tests kestrovin-admin kestrovin-genbase

build=${WIN_BUILD_DIR:-build-win}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
  -DKESTROVIN_LINUX_BUILD="$(cd "$linux_build" && pwd)" >/dev/null
# The build starts Wine to list the tests and to take the help's pictures of the screens;
# whatever way this ends, the wine server and what it still runs end with it.
prefix="$(cd "$build" && pwd)/wineprefix"
# shellcheck source=scripts/display.sh
source scripts/display.sh
stop_all() {
  cmake/wine.sh "$prefix" stop
  stop_display
}
trap stop_all EXIT
start_display "$(cd "$build" && pwd)/openbox-config"
cmake --build "$build" -j"$jobs"
ctest --test-dir "$build" --output-on-failure -j"$jobs"

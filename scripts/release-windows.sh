#!/usr/bin/env bash
# Builds the Windows program for release with mingw-w64 (build-win-release/) and packs
# it (scripts/pack-windows.sh): KestrovinConfig-<version>-win64.zip with KestrovinConfig.exe,
# kestrovin-check.exe and kestrovin-admin.exe,
# a sample system\kestrovin.ini, README.txt (the README's "On Windows" section) and
# README.ru.txt (the same in Russian). The icon is written under Wine, so Wine is needed
# (no display). WIN_RELEASE_DIR names another build directory.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

# The help's pictures are the program's screens, which the Linux build takes.
linux_build=${BUILD_DIR:-build}
cmake -S . -B "$linux_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$linux_build" -j"$(nproc)" --target helpfile

build=${WIN_RELEASE_DIR:-build-win-release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
  -DKESTROVIN_LINUX_BUILD="$(cd "$linux_build" && pwd)" >/dev/null
prefix="$(cd "$build" && pwd)/wineprefix"
trap 'cmake/wine.sh "$prefix" stop' EXIT
cmake --build "$build" -j"$(nproc)" --target kestrovinconfig kestrovin-check kestrovin-admin helpfile

scripts/pack-windows.sh "$build/KestrovinConfig.exe" "$build"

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

# The Windows journey repeats its clicks on the Linux program: that one is built first.
linux_build=${BUILD_DIR:-build}
cmake -S . -B "$linux_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$linux_build" -j"$jobs" --target kestrovinconfig kestrovin-demo kestrovin-check \
  kestrovin-admin kestrovin-genbase helpfile

build=${WIN_BUILD_DIR:-build-win}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
  -DKESTROVIN_LINUX_BUILD="$(cd "$linux_build" && pwd)" >/dev/null
# The build starts Wine to list the tests; whatever way this ends, the wine server and
# what it still runs end with it.
prefix="$(cd "$build" && pwd)/wineprefix"
xvfb_pid="" wm_pid=""
stop_all() {
  cmake/wine.sh "$prefix" stop
  [[ -n "$wm_pid" ]] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  return 0
}
trap stop_all EXIT
displayfile=$(mktemp)
exec {displayfd}>"$displayfile"
Xvfb -displayfd "$displayfd" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
exec {displayfd}>&-
for _ in $(seq 100); do
  [[ -s "$displayfile" ]] && break
  sleep 0.1
done
[[ -s "$displayfile" ]] || { echo "test-windows.sh: Xvfb gave no display" >&2; exit 1; }
DISPLAY=":$(head -n 1 "$displayfile")"
export DISPLAY
rm -f "$displayfile"
XDG_CONFIG_HOME="$(cd "$build" && pwd)/openbox-config" openbox --sm-disable </dev/null >/dev/null 2>&1 &
wm_pid=$!
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
cmake --build "$build" -j"$jobs"
ctest --test-dir "$build" --output-on-failure -j"$jobs"

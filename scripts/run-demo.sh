#!/usr/bin/env bash
# Builds the editor, makes a demo base directory in build/demo and starts the editor on
# it. Arguments go to the editor ("new", "user:anna").
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target kestrovinconfig kestrovin-demo helpfile
"$build/kestrovin-demo" "$build/demo"
# F1 opens the help from the directory the editor runs in.
cp "$build/help/kestrovinconfig.chm" "$build/demo/"
rm -rf "$build/demo/kestrovinconfig-html"
cp -r "$build/help/html" "$build/demo/kestrovinconfig-html"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  echo "run-demo: no display (DISPLAY is not set): start it from a desktop session," \
       "or under a virtual one: xvfb-run -a $0" >&2
  exit 1
fi
cd "$build/demo"
exec "../kestrovinconfig" "$@"

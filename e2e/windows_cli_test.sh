#!/usr/bin/env bash
# --help and --version of the Windows program, a window program with no console of its
# own: the text goes where its output was sent, and with no output at all into a message
# box, which Enter closes.
#   windows_cli_test.sh <KestrovinConfig.exe> <wine.sh> <wine prefix> <output directory>
# Runs on the X display in DISPLAY (test-windows.sh starts Xvfb with openbox).
set -euo pipefail
exe=$1 wine=$2 prefix=$3 out=$4
fail() { echo "FAIL: $*" >&2; exit 1; }
[[ -n "${DISPLAY:-}" ]] || fail "no DISPLAY (run through test-windows.sh)"
mkdir -p "$out"

"$wine" "$prefix" run "$exe" --help 2>/dev/null | grep -q '^Usage: kestrovinconfig' ||
  fail "--help printed no usage"
"$wine" "$prefix" run "$exe" --version 2>/dev/null | grep -qx 'kestrovinconfig [0-9.]*' ||
  fail "--version printed no version"

# Started with no output and no console (as from Explorer): a box with the text.
"$wine" "$prefix" run "$exe" --help >&- 2>/dev/null </dev/null &
app=$!
box=""
for _ in $(seq 100); do
  box=$(xdotool search --onlyvisible --name '^KestrovinConfig$' 2>/dev/null | head -n 1 || true)
  [[ -n "$box" ]] && break
  sleep 0.2
done
[[ -n "$box" ]] || { kill "$app" 2>/dev/null; fail "no box with the usage text"; }
import -window root "$out/help-box.png"
xdotool windowactivate --sync "$box" key Return
set +e
wait "$app"
status=$?
set -e
[[ $status -eq 0 ]] || fail "status $status after the box was closed"
echo PASS

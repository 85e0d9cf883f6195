#!/usr/bin/env bash
# The command line outside the window: --help and --version print and end, a start
# without a screen or without a configured base directory ends with a reason and a failure
# status; the demo tool takes options as options, not as the directory to make.
#   cli_test.sh <kestrovinconfig> <kestrovin-demo>
set -euo pipefail
program=$1
demo=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
dir=$(mktemp -d /tmp/kestrovin-cliXXXXXX)
trap 'rm -rf "$dir"' EXIT
cd "$dir"

"$program" --help | grep -q '^Usage: kestrovinconfig' || fail "--help"
"$program" --version | grep -qx 'kestrovinconfig [0-9.]*' || fail "--version"

set +e
err=$(QT_QPA_PLATFORM=offscreen "$program" 2>&1 >/dev/null)
status=$?
set -e
[[ $status -eq 1 ]] || fail "status $status without a base directory"
[[ "$err" == *"no base directory"*"kestrovin.ini"* ]] || fail "no reason given: $err"

# No screen at all, or one that cannot be reached: a reason and status 1, no abort.
for display in unset :987; do
  set +e
  if [[ $display == unset ]]; then
    err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" 2>&1 >/dev/null)
  else
    err=$(env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=$display "$program" 2>&1 >/dev/null)
  fi
  status=$?
  set -e
  [[ $status -eq 1 ]] || fail "status $status with the display $display"
  [[ "$err" == *"no screen to show the window on"* ]] || fail "no reason given without a display: $err"
done

mkdir system
printf '[CLIENT]\r\nSERVER=\r\n' >system/kestrovin.ini
set +e
QT_QPA_PLATFORM=offscreen "$program" user:anna >/dev/null 2>&1
status=$?
set -e
[[ $status -eq 1 ]] || fail "status $status with an empty SERVER value"
# The demo tool: help is help, an option is no directory name.
"$demo" --help | grep -q '^Usage: kestrovin-demo \[--broken\] <directory>' || fail "demo --help"
[[ ! -e ./--help ]] || fail "demo --help made a directory"
set +e
"$demo" --frobnicate >/dev/null 2>&1
status=$?
set -e
[[ $status -eq 2 && ! -e ./--frobnicate ]] || fail "demo took an unknown option ($status)"
"$demo" ./-demo >/dev/null || fail "demo into ./-demo"
[[ -f ./-demo/system/kestrovin.ini ]] || fail "demo made nothing in ./-demo"
echo PASS

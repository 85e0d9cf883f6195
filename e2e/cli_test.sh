#!/usr/bin/env bash
# The command line outside the window: --help and --version print and end, and a start
# without a configured base directory ends with a reason and a failure status.
#   cli_test.sh <kestrovinconfig>
set -euo pipefail
program=$1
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

mkdir system
printf '[CLIENT]\r\nSERVER=\r\n' >system/kestrovin.ini
set +e
QT_QPA_PLATFORM=offscreen "$program" user:anna >/dev/null 2>&1
status=$?
set -e
[[ $status -eq 1 ]] || fail "status $status with an empty SERVER value"
echo PASS

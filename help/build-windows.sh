#!/usr/bin/env bash
# Builds the Windows program's help: the topics of help/ with pictures of the Windows
# program's own screens, taken by its screens test under Wine.
#
#   help/build-windows.sh WINE_SH WINE_PREFIX DIALOG_TESTS_EXE PICTURES_DIR OUT_DIR
#
# Runs DIALOG_TESTS_EXE's ScreensTest under Wine (WINE_SH, cmake/wine.sh, in WINE_PREFIX),
# which keeps the screens as BMP files in PICTURES_DIR, then help/build.sh PICTURES_DIR
# OUT_DIR. The screens need an X display (DISPLAY, with a window manager: Wine waits for
# one to activate its windows). Where there is none, or the screens test fails, it says so
# and makes no help, exiting 0: a build goes on with the programs and says what it left out.
set -euo pipefail

prog=$(basename "$0")
if [[ $# -ne 5 ]]; then
    printf 'Usage: %s WINE_SH WINE_PREFIX DIALOG_TESTS_EXE PICTURES_DIR OUT_DIR\n' "$prog" >&2
    exit 2
fi
wine=$1 prefix=$2 tests=$3 pictures=$4 out=$5
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
chm=$out/kestrovinconfig.chm

not_made() {
    rm -f -- "$chm"
    printf '%s: kestrovinconfig.chm is not made: %s; the programs are built without it\n' \
        "$prog" "$*" >&2
    exit 0
}

[[ -n ${DISPLAY:-} ]] ||
    not_made "no display (DISPLAY) for the Windows screens test under Wine, which takes its pictures (build with scripts/test-windows.sh or scripts/release-windows.sh, or with DISPLAY set)"
rm -rf -- "$pictures"
mkdir -p "$pictures"
log=$pictures/screens-test.log
if ! KESTROVIN_SCREENSHOTS="Z:$(cd "$pictures" && pwd)" \
    "$wine" "$prefix" run "$tests" --gtest_filter='ScreensTest.*' --gtest_brief=1 >"$log" 2>&1; then
    tail -n 20 "$log" >&2
    not_made "the Windows screens test failed (above; all of it in $log)"
fi
"$here/build.sh" "$pictures" "$out"

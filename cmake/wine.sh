#!/usr/bin/env bash
# Runs Windows programs under Wine in a prefix of the build directory's own.
#
#   wine.sh PREFIX init          make the prefix (once; about 20 seconds)
#   wine.sh PREFIX start         keep the prefix's wine server running between programs
#   wine.sh PREFIX stop          end the wine server and every program still running
#   wine.sh PREFIX run EXE ARGS  run a program, with its exit status
#   wine.sh PREFIX test EXE ARGS as run, for a test program (which always prints): a start
#                                that ended at once with nothing printed is tried once more
#
# Debian's wine64 keeps its 64-bit loader out of PATH; KESTROVIN_WINE names another.
set -euo pipefail

prefix=$1
command=$2
shift 2

loader=${KESTROVIN_WINE:-}
if [[ -z "$loader" ]]; then
  for candidate in /usr/lib/wine/wine64 "$(command -v wine64 || true)" "$(command -v wine || true)"; do
    if [[ -n "$candidate" && -x "$candidate" ]]; then
      loader=$candidate
      break
    fi
  done
fi
if [[ -z "$loader" ]]; then
  echo "wine.sh: no Wine loader found (install wine64)" >&2
  exit 2
fi
server=$(dirname "$loader")/wineserver
[[ -x "$server" ]] || server=$(command -v wineserver || echo wineserver)

export WINEPREFIX=$prefix
export WINEDEBUG=${WINEDEBUG:--all}
# No offer to install Mono or Gecko: nothing here needs them, and the offer waits.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

case "$command" in
  init)
    if [[ ! -f "$prefix/system.reg" ]]; then
      mkdir -p "$prefix"
      "$loader" wineboot --init >/dev/null 2>&1
      "$server" -w
    fi
    # The dialog font "MS Shell Dlg" is Tahoma, as on Windows, but a Wine that does not
    # find its own Tahoma among the system's fonts takes a host font of other widths
    # (DejaVu Sans: base units 7 x 13 instead of Windows' 6 x 13). Wine ships the font;
    # in the prefix's font folder every program finds it.
    fonts="$prefix/drive_c/windows/Fonts"
    for dir in "$(dirname "$loader")/../share/wine/fonts" "$(dirname "$loader")/../../share/wine/fonts" \
               /usr/share/wine/fonts /usr/local/share/wine/fonts; do
      if [[ -f "$dir/tahoma.ttf" && -d "$fonts" ]]; then
        cp -u "$dir"/tahoma*.ttf "$fonts/"
        break
      fi
    done
    ;;
  start)
    # A server the build left (its last programs, the help's screens) ends by itself a
    # moment later and would refuse to become the session's: it is let go first.
    "$server" -w </dev/null >/dev/null 2>&1 || true
    # The first program of a session also starts Wine's own background processes, which
    # keep whatever output they inherit open as long as the server runs: they get none.
    "$server" -p </dev/null >/dev/null 2>&1
    "$loader" cmd.exe /c exit 0 </dev/null >/dev/null 2>&1
    ;;
  stop)
    "$server" -k 2>/dev/null || true
    "$server" -w 2>/dev/null || true
    ;;
  run)
    exec "$loader" "$@"
    ;;
  test)
    # Seen once in a few thousand starts of a busy machine: the loader ended within a
    # hundredth of a second, with a failure and not a byte printed, before the program
    # ran. A test program prints from its first moment, so that and only that is started
    # again, and said so; a failure of the program itself stands. Standard error joins
    # standard output, as the test driver keeps both in one.
    output=$(mktemp)
    trap 'rm -f "$output"' EXIT
    for attempt in 1 2; do
      started=$EPOCHREALTIME
      status=0
      "$loader" "$@" 2>&1 | tee "$output" || status=${PIPESTATUS[0]}
      quick=$(awk -v a="$started" -v b="$EPOCHREALTIME" 'BEGIN { print (b - a < 2) }')
      if ((status == 0)) || [[ -s "$output" ]] || ((quick == 0)) || ((attempt == 2)); then
        exit "$status"
      fi
      echo "wine.sh: the Wine loader ended at once with status $status and printed nothing; started again" >&2
    done
    ;;
  *)
    echo "wine.sh: unknown command $command" >&2
    exit 2
    ;;
esac

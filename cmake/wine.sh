#!/usr/bin/env bash
# Runs Windows programs under Wine in a prefix of the build directory's own.
#
#   wine.sh PREFIX init          make the prefix (once; about 20 seconds)
#   wine.sh PREFIX start         keep the prefix's wine server running between programs
#   wine.sh PREFIX stop          end the wine server and every program still running
#   wine.sh PREFIX run EXE ARGS  run a program, with its exit status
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
  *)
    echo "wine.sh: unknown command $command" >&2
    exit 2
    ;;
esac

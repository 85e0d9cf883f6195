#!/usr/bin/env bash
# Runs one journey against the built editor on an X display of its own, with a real window
# manager (openbox), as a person's desktop has one:
#   run.sh <journey> <kestrovinconfig> <kestrovin-demo> <output directory>
# Screenshots go to <output directory>/<journey>/. The X server picks a free display
# itself (-displayfd), so runs side by side never meet; everything started here is
# stopped when the journey ends, however it ends.
set -euo pipefail
journey=$1 program=$2 demo=$3 out=$4
work="$out/$journey/work"
rm -rf "$work"
mkdir -p "$work"
"$demo" "$work/demo" >/dev/null

xvfb_pid="" wm_pid=""
stop_all() {
  [[ -n "$wm_pid" ]] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  return 0
}
trap stop_all EXIT

displayfile="$work/display"
: >"$displayfile"
exec {displayfd}>"$displayfile"
Xvfb -displayfd "$displayfd" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec {displayfd}>&-
for _ in $(seq 100); do
  [[ -s "$displayfile" ]] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; echo "FAIL: Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done
[[ -s "$displayfile" ]] || { echo "FAIL: Xvfb gave no display" >&2; exit 1; }
DISPLAY=":$(head -n 1 "$displayfile")"
export DISPLAY

# A fresh configuration directory: the window manager runs with its defaults.
export XDG_CONFIG_HOME="$work/config"
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
# Up to 30 s: on a machine busy with the rest of the suite the window manager may take
# more than a few seconds to come up.
for _ in $(seq 300); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' ||
  { echo "FAIL: the window manager did not start" >&2; exit 1; }

export PROGRAM="$program" WORK="$work" SHOTS="$out/$journey"
"$(dirname "$0")/journeys.sh" "$journey"

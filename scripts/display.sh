# shellcheck shell=bash
# An X display of its own for Wine's windows: Xvfb on a free display, with openbox, which
# Wine's window activation waits for. Sourced by the Windows scripts:
#   start_display <window manager's configuration directory>   sets and exports DISPLAY
#   stop_display                                                 ends both again
xvfb_pid="" wm_pid=""

start_display() {
  local displayfile displayfd
  displayfile=$(mktemp)
  exec {displayfd}>"$displayfile"
  Xvfb -displayfd "$displayfd" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  exec {displayfd}>&-
  for _ in $(seq 100); do
    [[ -s "$displayfile" ]] && break
    sleep 0.1
  done
  [[ -s "$displayfile" ]] || { echo "$(basename "$0"): Xvfb gave no display" >&2; exit 1; }
  DISPLAY=":$(head -n 1 "$displayfile")"
  export DISPLAY
  rm -f "$displayfile"
  XDG_CONFIG_HOME="$1" openbox --sm-disable </dev/null >/dev/null 2>&1 &
  wm_pid=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
}

stop_display() {
  [[ -n "$wm_pid" ]] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  return 0
}

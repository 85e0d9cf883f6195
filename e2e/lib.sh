# Helpers of the real-window journeys: start the editor on a demo base directory under
# Xvfb, find its windows, click at client places, type, and keep screenshots.
# Places are the pixel places of the program's layout (client coordinates).

set -euo pipefail
# Logs and profiles are CP1251: the text tools must take them as bytes.
export LC_ALL=C

: "${PROGRAM:?}" "${WORK:?}" "${SHOTS:?}"
DEMO="$WORK/demo"
BASE="$DEMO/base"
APP_PID=""
WID=""

fail() {
  echo "FAIL: $*" >&2
  shot "failure" || true
  exit 1
}

shot() {
  mkdir -p "$SHOTS"
  import -window root "$SHOTS/$1.png"
}

pause() { sleep "${1:-0.4}"; }

# Runs a check until it holds, for up to 10 s: the program may still be at work.
eventually() {
  for _ in $(seq 50); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.2
  done
  return 1
}

# The id of a visible top-level window whose title matches, waiting up to 10 s.
find_window() {
  local pattern=$1 id
  for _ in $(seq 50); do
    id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1 || true)
    if [[ -n "$id" ]]; then
      echo "$id"
      return 0
    fi
    sleep 0.2
  done
  return 1
}

title() { xdotool getwindowname "$WID"; }

wait_title() {
  for _ in $(seq 50); do
    [[ "$(title)" == *"$1"* ]] && return 0
    sleep 0.2
  done
  fail "title '$(title)' never became '$1'"
}

start_app() {
  (cd "$DEMO" && exec env -u LC_ALL "$PROGRAM" "$@") &
  APP_PID=$!
  WID=$(find_window '^KestrovinConfig') || fail "no window appeared"
  pause 0.5
}

stop_app() {
  if [[ -n "$APP_PID" ]] && kill -0 "$APP_PID" 2>/dev/null; then
    kill "$APP_PID"
    wait "$APP_PID" 2>/dev/null || true
  fi
  APP_PID=""
}
trap stop_app EXIT

# Clicks at a place of the main window's client area.
click() {
  eval "$(xdotool getwindowgeometry --shell "$WID")"
  xdotool mousemove $((X + $1)) $((Y + $2)) click "${3:-1}"
  pause 0.3
}

double_click() {
  eval "$(xdotool getwindowgeometry --shell "$WID")"
  xdotool mousemove $((X + $1)) $((Y + $2)) click --repeat 2 --delay 80 1
  pause 0.4
}

keys() {
  for k in "$@"; do
    xdotool key "$k"
    sleep 0.12
  done
}

type_text() { xdotool type --delay 40 "$1"; pause 0.2; }

# Replaces the text of the edit at a place.
fill() {
  click "$1" "$2"
  keys ctrl+a BackSpace
  type_text "$3"
}

# The index of a player in the login list: the order the directory search yields.
player_index() {
  local i=0 dir
  while read -r dir; do
    [[ "$dir" == "." || "$dir" == ".." ]] && continue
    [[ -f "$BASE/users/$dir/user.lcfg" ]] || continue
    if [[ "$dir" == "$1" ]]; then
      echo "$i"
      return 0
    fi
    i=$((i + 1))
  done < <(ls -f "$BASE/users")
  return 1
}

player_count() { find "$BASE/users" -mindepth 2 -maxdepth 2 -name user.lcfg | wc -l; }

# Chooses the combo box line of the login form by index.
choose_line() {
  click 180 30
  keys $(printf 'Up %.0s' $(seq 30))
  [[ "$1" -gt 0 ]] && keys $(printf 'Down %.0s' $(seq "$1"))
  pause 0.2
}

login() {
  local index
  index=$(player_index "$1") || fail "no player $1"
  choose_line "$index"
  fill 180 61 "$2"
  keys Return
  pause 0.8
}

# Selects the n-th item of the page tree (0: its root) with the keyboard.
page() {
  click 30 33
  [[ "$1" -gt 0 ]] && keys $(printf 'Down %.0s' $(seq "$1"))
  pause 0.4
}

log_path() { echo "$BASE/global/logs/$(date +%m-%d-%Y)_$1.log"; }
log_of() { cat "$(log_path "$1")" 2>/dev/null || true; }

ini_value() {  # file section key: the first value, CR removed
  awk -v s="[$2]" -v k="$3" 'BEGIN{IGNORECASE=1} {sub(/\r$/, "")}
    /^\[/ {insec = ($0 == s); next}
    insec && index($0, k "=") == 1 {print substr($0, length(k) + 2); exit}' "$1"
}

# The closing box: a top-level titled exactly "KestrovinConfig".
message_box() { find_window '^KestrovinConfig$'; }

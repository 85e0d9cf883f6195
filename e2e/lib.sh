# shellcheck shell=bash disable=SC2034  # TREE_NAMES is for the journeys
# Helpers of the real-window journeys: start the editor on a demo base directory (run.sh
# gives the display and the window manager), find its windows, click at client places,
# type, look at the screen, and keep screenshots.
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

# The title, exactly.
expect_title() {
  for _ in $(seq 25); do
    [[ "$(title)" == "$1" ]] && return 0
    sleep 0.2
  done
  fail "title '$(title)', not '$1'"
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

# Waits for the program to end by itself and checks its exit status.
expect_exit() {
  local want=$1 status
  for _ in $(seq 50); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.2; done
  kill -0 "$APP_PID" 2>/dev/null && fail "the program did not end"
  set +e
  wait "$APP_PID"
  status=$?
  set -e
  APP_PID=""
  [[ "$status" -eq "$want" ]] || fail "exit status $status, not $want"
}

# The client area's top left corner on the screen, as OX and OY. (xdotool's window
# geometry counts the window manager's frame in twice.)
origin() {
  local info
  info=$(xwininfo -id "$WID")
  OX=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
  OY=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
  CW=$(awk '/^  Width:/ {print $2}' <<<"$info")
  CH=$(awk '/^  Height:/ {print $2}' <<<"$info")
}

# The window's outer top left corner, frame included, as FX and FY.
frame_origin() {
  origin
  local extents
  extents=$(xprop -id "$WID" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  read -r FL _ FT _ <<<"$extents"
  FX=$((OX - FL))
  FY=$((OY - FT))
}

# Clicks at a place of the main window's client area.
click() {
  origin
  xdotool mousemove $((OX + $1)) $((OY + $2)) click "${3:-1}"
  pause 0.3
}

double_click() {
  origin
  xdotool mousemove $((OX + $1)) $((OY + $2)) click --repeat 2 --delay 80 1
  pause 0.4
}

keys() {
  for k in "$@"; do
    xdotool key "$k"
    sleep 0.12
  done
}

# xdotool reads the text as UTF-8 (the journeys run in the C locale for their files).
type_text() { LC_ALL=C.UTF-8 xdotool type --delay 40 "$1"; pause 0.2; }

# Replaces the text of the edit at a place.
fill() {
  click "$1" "$2"
  keys ctrl+a BackSpace
  type_text "$3"
}

# ---- What the screen shows ------------------------------------------------------------

# "r g b" of a client place in the screenshot `name` (taken now when it does not exist).
colour_at() {
  local name=$1 x=$2 y=$3
  [[ -f "$SHOTS/$name.png" ]] || shot "$name"
  origin
  convert "$SHOTS/$name.png" -format "%[pixel:p{$((OX + x)),$((OY + y))}]" info: |
    grep -o '[0-9]\+' | head -n 3 | tr '\n' ' '
}

# The dialog's face, sampled left of the status line.
face() { colour_at "$1" 3 355; }

same_colour() {  # "r g b" "r g b": equal within 8 per channel
  local a b
  read -r -a a <<<"$1"
  read -r -a b <<<"$2"
  for i in 0 1 2; do
    local d=$((a[i] - b[i]))
    ((d < 0)) && d=$((-d))
    ((d <= 8)) || return 1
  done
}

# Checks that a control is drawn at a place of screenshot `name`: the colour there is
# white (an edit or a list), face (a read-only edit), or not face (a picture, a highlight).
expect_drawn() {
  local name=$1 what=$2 x=$3 y=$4 kind=$5 got face
  got=$(colour_at "$name" "$x" "$y")
  face=$(face "$name")
  case "$kind" in
    white) same_colour "$got" "255 255 255" || fail "$name: $what at $x,$y is $got, not white" ;;
    face) same_colour "$got" "$face" || fail "$name: $what at $x,$y is $got, not the face $face" ;;
    marked)
      same_colour "$got" "$face" && fail "$name: $what at $x,$y shows only the face"
      same_colour "$got" "255 255 255" && fail "$name: $what at $x,$y shows only white"
      return 0
      ;;
  esac
}

# Checks that there is text (dark pixels) in a client rectangle of screenshot `name`.
expect_text() {
  local name=$1 what=$2 x=$3 y=$4 w=$5 h=$6 darkest
  [[ -f "$SHOTS/$name.png" ]] || shot "$name"
  origin
  darkest=$(convert "$SHOTS/$name.png" -crop "${w}x${h}+$((OX + x))+$((OY + y))" +repage \
    -colorspace Gray -format "%[fx:int(255*minima)]" info:)
  ((darkest < 110)) || fail "$name: no text in $what ($x,$y ${w}x$h), darkest $darkest"
}

# The window's place and what the program asks of the window manager: frame at the left
# top corner `x`,`y` (outer), a client area of `w` x `h`; a caption and a close box, no
# minimise or maximise box, a fixed size.
expect_window() {
  local x=$1 y=$2 w=$3 h=$4 motif functions decorations hints allowed
  frame_origin
  [[ "$FX,$FY" == "$x,$y" ]] || fail "window at $FX,$FY, not $x,$y"
  [[ "$CW x $CH" == "$w x $h" ]] || fail "client area $CW x $CH, not $w x $h"
  motif=$(xprop -id "$WID" _MOTIF_WM_HINTS | sed 's/.*= //; s/,//g')
  read -r _ functions decorations _ <<<"$motif"
  ((functions & 0x20)) || fail "no close function ($motif)"
  ((functions & 0x18)) && fail "a minimise or maximise function is asked for ($motif)"
  ((decorations & 0x08 && decorations & 0x10)) || fail "no caption or system menu ($motif)"
  ((decorations & 0x60)) && fail "a minimise or maximise box is asked for ($motif)"
  hints=$(xprop -id "$WID" WM_NORMAL_HINTS)
  local min max
  min=$(sed -n 's/.*minimum size: \([0-9]* by [0-9]*\).*/\1/p' <<<"$hints")
  max=$(sed -n 's/.*maximum size: \([0-9]* by [0-9]*\).*/\1/p' <<<"$hints")
  [[ -n "$min" && "$min" == "$max" ]] || fail "resizable: minimum '$min', maximum '$max'"
  allowed=$(xprop -id "$WID" _NET_WM_ALLOWED_ACTIONS)
  [[ "$allowed" == *_NET_WM_ACTION_CLOSE* ]] || fail "the window manager offers no close: $allowed"
  [[ "$allowed" == *MAXIMIZE* || "$allowed" == *RESIZE* ]] &&
    fail "the window manager offers to resize or maximise: $allowed"
  return 0
}

# The template copy's progress window, caught while it shows (its title is the program's
# name alone; `width`, when given, tells it from a message box), kept as screenshot `name`
# and checked to be painted, not standing black.
expect_progress_window() {
  local name=$1 width=${2:-} id=""
  for _ in $(seq 400); do
    for id in $(xdotool search --onlyvisible --name '^KestrovinConfig$' 2>/dev/null); do
      [[ -z "$width" || "$(xwininfo -id "$id" | awk '/^  Width:/ {print $2}')" == "$width" ]] &&
        break 2
    done
    id=""
    sleep 0.05
  done
  [[ -n "$id" ]] || fail "no progress window during the copy of the template"
  mkdir -p "$SHOTS"
  import -window "$id" "$SHOTS/$name.png"
  local brightest
  brightest=$(convert "$SHOTS/$name.png" -colorspace Gray -format "%[fx:int(255*maxima)]" info:)
  ((brightest > 150)) || fail "the progress window is dark (brightest $brightest): not painted"
}

# ---- The login form -------------------------------------------------------------------

# The names in a directory in the order the program lists them: compared as upper case
# (the demo's names are ASCII, where that is sort -f in the C locale).
listed() { find "$1" -mindepth 1 -maxdepth 1 -printf '%f\n' | LC_ALL=C sort -f; }

# The index of a player in the login list.
player_index() {
  local i=0 dir
  while read -r dir; do
    [[ -f "$BASE/users/$dir/user.lcfg" ]] || continue
    if [[ "$dir" == "$1" ]]; then
      echo "$i"
      return 0
    fi
    i=$((i + 1))
  done < <(listed "$BASE/users")
  return 1
}

player_count() { find "$BASE/users" -mindepth 2 -maxdepth 2 -name user.lcfg | wc -l; }

# Opens the player list by its arrow and clicks line `n` of it (13 pixels a line, below
# the field; five lines show).
choose_line() {
  click 270 31
  [[ "$1" -lt 5 ]] || fail "line $1 is not in the open list"
  click 150 $((49 + 13 * $1))
}

login() {
  local index
  index=$(player_index "$1") || fail "no player $1"
  choose_line "$index"
  fill 180 61 "$2"
  click 185 91  # the login button
  pause 0.8
}

# ---- The editor ----------------------------------------------------------------------

# The page tree's items, in order, with their depth.
TREE_DEPTH=(0 1 2 2 1 2 2 2 2)
TREE_NAMES=(welcome player-settings player-general player-skin game-list game-general game-skin
  copy-files run-files)

# Clicks on the text of tree item `n` (0: its root): lines 13 pixels high from the tree's
# top, 10 pixels of indentation per level.
page() {
  click $((24 + 10 * TREE_DEPTH[$1])) $((32 + 13 * $1))
  pause 0.4
}

# The tree item `n` shows as selected in screenshot `name`: its line right of the text.
expect_selected_item() {
  expect_drawn "$1" "tree item $2" 145 $((32 + 13 * $2)) marked
}

# The game profile first in the game list of a player, and its name in UTF-8.
first_game_file() {
  local file
  while read -r file; do
    [[ "$file" == *.ucfg ]] && { echo "$file"; return 0; }
  done < <(listed "$BASE/users/$1/cfg")
  return 1
}
game_name() { ini_value "$BASE/users/$1/cfg/$2" GLOBAL NAME | iconv -f cp1251 -t utf-8; }

log_path() { echo "$BASE/global/logs/$(date +%m-%d-%Y)_$1.log"; }
log_of() { cat "$(log_path "$1")" 2>/dev/null || true; }

ini_value() {  # file section key: the first value, CR removed
  awk -v s="[$2]" -v k="$3" 'BEGIN{IGNORECASE=1} {sub(/\r$/, "")}
    /^\[/ {insec = ($0 == s); next}
    insec && index($0, k "=") == 1 {print substr($0, length(k) + 2); exit}' "$1"
}

# The closing box: a top-level titled exactly "KestrovinConfig".
message_box() { find_window '^KestrovinConfig$'; }
# True once no such box shows (up to 10 s).
message_box_gone() {
  eventually bash -c "! xdotool search --onlyvisible --name '^KestrovinConfig\$' >/dev/null 2>&1"
}

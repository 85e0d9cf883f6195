#!/usr/bin/env bash
# The same clicks through the Linux program and the Windows program under Wine, on the
# same demo base at the same path, and the files each leaves behind compared byte for
# byte:
#   windows_journey.sh <KestrovinConfig.exe> <kestrovinconfig> <kestrovin-demo> <wine.sh>
#                      <wine prefix> <output directory> <kestrovinconfig.chm>
# Runs on the X display in DISPLAY, which must have a window manager (test-windows.sh
# starts Xvfb with openbox). The journey: log in as viktor by the player list and the
# password field, click through the page tree to the game list, open the first game
# profile, add a run entry from the game directory's catalog, Save. Screenshots of every
# step go to <output directory>/<base>/linux and /windows.
#
# It runs on two demo bases: the demo's own, whose base and game directories are written
# without a drive ("\..."), and one whose game directories are drive paths (Z:\..., which
# the Linux program maps to / through its drive table). On both the programs must write
# the same path texts. The log lines are compared with their time and the
# computer and user names normalised: the clock and the system names are the systems'
# own in a real run.
set -euo pipefail
exe=$1 linux=$2 demo=$3 wine=$4 prefix=$5 out=$6 HELP=$7
[[ -n "${DISPLAY:-}" ]] || { echo "FAIL: no DISPLAY (run through test-windows.sh)" >&2; exit 1; }
rm -rf "$out"
mkdir -p "$out"
work="$out/work"
mkdir -p "$work"

# The two programs, started the way lib.sh starts one.
cat >"$out/linux-app.sh" <<EOS
#!/usr/bin/env bash
exec env KESTROVIN_DRIVES="Z=/" "$linux" "\$@"
EOS
cat >"$out/windows-app.sh" <<EOS
#!/usr/bin/env bash
exec "$wine" "$prefix" run "$exe" "\$@"
EOS
chmod +x "$out/linux-app.sh" "$out/windows-app.sh"

export PROGRAM="$out/linux-app.sh" WORK="$work" SHOTS="$out/linux"
# shellcheck source=lib.sh
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

# One demo base, made once (its profiles carry the time they were made), the same with
# drive paths, and a copy of either at the same path for each program.
"$demo" "$work/demo" >/dev/null
mv "$work/demo" "$out/before-driveless"
cp -a "$out/before-driveless" "$work/demo"
for file in "$work"/demo/base/users/*/cfg/*.ucfg; do
  sed -i 's/^GAMEDIR=\\/GAMEDIR=Z:\\/' "$file"
done
mv "$work/demo" "$out/before-drive"
BEFORE="$out/before-driveless"
fresh_base() {
  rm -rf "$work/demo"
  cp -a "$BEFORE" "$work/demo"
}

# The page tree's item `n`: its rows are 13 pixels high with 10 of indentation per
# level on Linux, 16 and 19 with the system's tree view.
tree_item() {
  if [[ "$PLATFORM" == linux ]]; then
    click $((24 + 10 * TREE_DEPTH[$1])) $((32 + 13 * $1))
  else
    click $((24 + 19 * TREE_DEPTH[$1])) $((33 + 16 * $1))
  fi
  pause 0.6
}

journey() {
  PLATFORM=$1
  SHOTS="$out/$VARIANT/$1"
  start_app
  # The login form, with its Russian title.
  expect_title "KestrovinConfig : доступ к профайлу"
  shot "01-login"
  login viktor 'viktor!'
  wait_title "edit profile"
  shot "02-editor"
  tree_item 4
  shot "03-game-list"
  double_click 300 38
  pause 1
  shot "04-game-opened"
  tree_item 8
  shot "05-run-files"
  click 525 70
  pause 0.6
  shot "06-catalog"
  double_click 250 58
  pause 0.6
  shot "07-run-entry-added"
  click 462 351
  eventually grep -q 'saved \[GAME PROFILE\]' "$(log_path main)" || fail "$1: no saved line"
  shot "08-saved"
  stop_app
}

# Enter twice on the new player item: one player, one log line. The second Enter finds
# the login button hidden, so it presses nothing.
enter_twice() {
  PLATFORM=$1
  SHOTS="$out/enter-twice/$1"
  fresh_base
  local before made
  before=$(player_count)
  start_app
  expect_title "KestrovinConfig : доступ к профайлу"
  choose_line "$before"
  fill 180 61 "fresh1"
  keys Return
  wait_title "creating new profile"
  sleep 1.2  # a second player would get a name of its own
  keys Return
  pause 1
  shot "00-enter-twice"
  stop_app
  made=$(find "$BASE/users" -mindepth 1 -maxdepth 1 -name 'user_*' | wc -l)
  [[ "$made" -eq 1 ]] || fail "$1: Enter twice made $made players"
  [[ "$(grep -c 'USER PROFILE' "$(log_path newuser)")" -eq 1 ]] || fail "$1: not one newuser line"
}

enter_twice linux
PROGRAM="$out/windows-app.sh" enter_twice windows
PROGRAM="$out/linux-app.sh"

# A new player from a large template: where the shell shows no progress window (Wine's
# shell shows none), the program shows its own, with its text, over the editor.
copy_progress_windows() {
  SHOTS="$out/copy-progress"
  fresh_base
  local i
  mkdir -p "$BASE/users/default/bulk"
  for i in $(seq 1000); do printf 'x' >"$BASE/users/default/bulk/f$i.dat"; done
  PROGRAM="$out/windows-app.sh" start_app new
  expect_progress_window 01-progress
  eventually bash -c "find '$BASE/users' -path '*/user_*/bulk/f1000.dat' | grep -q ." ||
    fail "the template was not copied"
  eventually bash -c "! xdotool search --onlyvisible --name '^KestrovinConfig\$' >/dev/null 2>&1" ||
    fail "the progress window stays after the copy"
  shot "02-after-copy"
  stop_app
}
copy_progress_windows

# F1 opens the help beside the program in the system's help viewer (Wine's hh), whose
# window carries the help's title. The program runs as on a Russian Windows, whose code
# page the help's title is written in.
help_windows() {
  SHOTS="$out/help"
  fresh_base
  [[ -f "$HELP" ]] || fail "no help file was built: $HELP"
  cp "$HELP" "$DEMO/"
  PLATFORM=windows
  # Wine takes its code page from LC_ALL (start_app clears it for the Linux program).
  # (Its output goes to a file: the viewer it starts inherits it and outlives it.)
  (cd "$DEMO" && exec env LC_ALL=ru_RU.UTF-8 "$out/windows-app.sh" user:anna \
     >"$work/help-app.log" 2>&1) &
  APP_PID=$!
  WID=$(find_window '^KestrovinConfig') || fail "no window appeared"
  pause 0.5
  tree_item 2
  keys F1
  # The system's viewer takes a while to start the first time.
  # (Its title is not Latin-1, which a search by name does not match: the names of the
  # program's windows are compared whole.)
  local viewer="" i id
  for i in $(seq 60); do
    for id in $(xdotool search --onlyvisible --name '^KestrovinConfig' 2>/dev/null); do
      [[ "$(xdotool getwindowname "$id" 2>/dev/null)" == "KestrovinConfig — справка" ]] && viewer=$id
    done
    [[ -n "$viewer" ]] && break
    sleep 0.5
  done
  if [[ -z "$viewer" ]]; then
    close_viewer
    fail "F1 opened no help viewer with the help's title"
  fi
  shot "01-help-viewer"
  close_viewer
  stop_app
}
# The viewer is a program of its own: it stays when the editor ends, and would hold the
# test's output open.
close_viewer() {
  pkill -f 'hh\.exe .*kestrovinconfig\.chm' 2>/dev/null || true
  eventually bash -c "! pgrep -f 'hh\\.exe .*kestrovinconfig\\.chm' >/dev/null" ||
    fail "the help viewer did not end"
}
help_windows

# F1 with no help file beside the program says so, and where it looks for the file.
help_missing_windows() {
  SHOTS="$out/help-missing"
  fresh_base
  PLATFORM=windows
  PROGRAM="$out/windows-app.sh" start_app user:anna
  tree_item 2
  keys F1
  message_box >/dev/null || fail "F1 without a help file said nothing"
  shot "01-no-help-file"
  keys Return
  message_box_gone || fail "the message of F1 stayed"
  stop_app
}
help_missing_windows

# Unsaved edits are asked about before the close box, Escape or Exit drops them: Cancel
# (Escape in the question) stays with them, Yes (Enter) saves them as Save does.
unsaved_windows() {
  SHOTS="$out/unsaved"
  fresh_base
  PLATFORM=windows
  PROGRAM="$out/windows-app.sh" start_app
  login anna anna123
  wait_title "edit profile"
  tree_item 2
  fill 365 37 "Anne"
  local before
  before=$(cat "$BASE/users/anna/user.lcfg")
  frame_origin
  xdotool mousemove $((OX + CW - 11)) $((OY - FT / 2)) click 1
  message_box >/dev/null || fail "the close box dropped the edits without a question"
  shot "01-question-on-close"
  keys Escape
  message_box_gone || fail "Escape did not close the question"
  kill -0 "$APP_PID" 2>/dev/null || fail "Cancel ended the program"
  [[ "$(cat "$BASE/users/anna/user.lcfg")" == "$before" ]] || fail "Cancel saved the profile"
  click 527 351  # Exit
  message_box >/dev/null || fail "Exit dropped the edits without a question"
  shot "02-question-on-exit"
  keys Return
  eventually bash -c "! kill -0 $APP_PID 2>/dev/null" || fail "Yes did not end the program"
  APP_PID=""
  [[ "$(ini_value "$BASE/users/anna/user.lcfg" GLOBAL NAME)" == "Anne" ]] || fail "Yes did not save"
  grep -q 'saved \[USER PROFILE\]:"\\users\\anna"' "$(log_path main)" ||
    fail "the save of Yes was not logged"
}
unsaved_windows

normalised_log() {
  sed -E 's/^[0-9]{2}:[0-9]{2}:[0-9]{2} /hh:mm:ss /; s/ \[COMP\]:.* \[USER\]:[^\r]*/ [COMP]:<computer> [USER]:<user>/' "$1"
}

# The journey through both programs on the base `$1` (driveless or drive), and the files
# they left compared; 0 when every byte is the same.
compare_on() {
  VARIANT=$1
  BEFORE="$out/before-$1"
  local run="$out/$1" status=0 file rel other
  mkdir -p "$run"
  fresh_base
  PROGRAM="$out/linux-app.sh" journey linux
  mv "$work/demo" "$run/linux-base"
  fresh_base
  PROGRAM="$out/windows-app.sh" journey windows
  mv "$work/demo" "$run/windows-base"

  # The journey changed something: the game profile has a second run entry.
  local profile=base/users/viktor/cfg/quest.ucfg
  cmp -s "$BEFORE/$profile" "$run/linux-base/$profile" && fail "$1: the Linux program saved nothing"
  grep -q '^RUN1=%GAMEDIR%' "$run/linux-base/$profile" || fail "$1: no run entry added"

  while IFS= read -r -d '' file; do
    rel=${file#"$run/linux-base/"}
    other="$run/windows-base/$rel"
    if [[ ! -f "$other" ]]; then
      echo "FAIL: $1: only the Linux program left $rel" >&2
      status=1
    elif [[ "$rel" == base/global/logs/* ]]; then
      if ! cmp -s <(normalised_log "$file") <(normalised_log "$other"); then
        echo "FAIL: $1: the log $rel differs" >&2
        diff <(normalised_log "$file" | cat -A) <(normalised_log "$other" | cat -A) >&2 || true
        status=1
      fi
    elif ! cmp -s "$file" "$other"; then
      echo "FAIL: $1: $rel differs" >&2
      diff <(cat -A "$file") <(cat -A "$other") >&2 || true
      status=1
    fi
  done < <(find "$run/linux-base" -type f -print0)
  while IFS= read -r -d '' file; do
    rel=${file#"$run/windows-base/"}
    [[ -f "$run/linux-base/$rel" ]] || { echo "FAIL: $1: only the Windows program left $rel" >&2; status=1; }
  done < <(find "$run/windows-base" -type f -print0)
  [[ "$status" -eq 0 ]] && echo "$1: the same bytes: $(find "$run/linux-base" -type f | wc -l) files"
  return "$status"
}

status=0
compare_on driveless || status=1
compare_on drive || status=1
exit "$status"

#!/usr/bin/env bash
# One journey through the real editor in a real X window under a window manager (run by
# run.sh), driven with the mouse where a person uses it:
#   journeys.sh <journey>
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

WAITING="KestrovinConfig: waiting for order"

# Checks what page `n` of the tree shows in the screenshot just taken: controls drawn at
# their places, and the item selected. `game` is 1 once a game profile is open. Read-only
# edits are sampled below their text, which may fill them.
expect_page() {
  local n=$1 game=$2 name="$3"
  expect_selected_item "$name" "$n"
  case "$n" in
    0 | 1) expect_text "$name" "the hint" 160 30 400 200 ;;
    2)
      expect_drawn "$name" "the name edit" 470 37 white
      expect_drawn "$name" "the password edit" 470 201 white
      expect_text "$name" "the player directory" 280 55 200 20
      ;;
    3)
      expect_drawn "$name" "the read-only skin edit" 440 44 face
      expect_drawn "$name" "the preview's edge" 270 160 marked
      ;;
    4)
      expect_drawn "$name" "the game list" 500 160 white
      expect_text "$name" "the game list" 260 30 300 40
      ;;
    *)
      if [[ "$game" == 0 ]]; then
        expect_text "$name" "the hint" 160 30 400 200
        return 0
      fi
      case "$n" in
        5)
          expect_drawn "$name" "the game name edit" 450 37 white
          expect_drawn "$name" "the game info edit" 520 150 white
          expect_drawn "$name" "the read-only game directory" 530 211 face
          ;;
        6)
          expect_drawn "$name" "the read-only skin edit" 440 44 face
          expect_drawn "$name" "the skin picture" 360 100 marked
          ;;
        7)
          expect_drawn "$name" "the copy list" 470 170 white
          expect_drawn "$name" "the path edit" 470 241 white
          ;;
        8) expect_drawn "$name" "the run list" 470 150 white ;;
      esac
      ;;
  esac
}

# The title page `n` shows for the player `player` and the open game `game` ("" for none).
page_title() {
  local n=$1 player=$2 game=$3
  case "$n" in
    2 | 3) echo "KestrovinConfig: edit \"$player\"" ;;
    5 | 6 | 7 | 8) [[ -n "$game" ]] && echo "KestrovinConfig: edit game \"$game\"" || echo "$WAITING" ;;
    *) echo "$WAITING" ;;
  esac
}

# Takes screenshot `name` and runs a check on it until it holds, for up to 5 s: the title
# changes before the page has been painted. The last try fails the journey.
settled() {
  local name=$1
  shift
  for _ in $(seq 15); do
    shot "$name"
    ("$@") >/dev/null 2>&1 && return 0
    sleep 0.3
  done
  shot "$name"
  "$@"
}

# Clicks every item of the tree in turn and checks the title and the page.
visit_every_page() {
  local game=$1 prefix=$2 name
  for n in "${!TREE_NAMES[@]}"; do
    page "$n"
    expect_title "$(page_title "$n" "Виктор" "$game")"
    name="$prefix$n-${TREE_NAMES[$n]}"
    settled "$name" expect_page "$n" "$([[ -n "$game" ]] && echo 1 || echo 0)" "$name"
  done
}

# Logs in, visits every page, opens a game profile, adds a run entry and saves: the mouse
# alone, but for the password.
journey_mouse_only() {
  start_app
  expect_title "KestrovinConfig : доступ к профайлу"
  expect_window 0 0 294 102
  shot "01-login-form"
  click 270 31  # the player list's arrow
  settled "02-player-list-open" expect_drawn "02-player-list-open" "the open list" 150 88 white
  click 150 $((49 + 13 * $(player_index viktor)))
  click 180 61
  type_text 'viktor!'
  click 185 91  # the login button
  expect_title "KestrovinConfig : edit profile"
  # The editor, centred on the screen.
  origin
  [[ "$CW x $CH" == "574 x 362" ]] || fail "editor client area $CW x $CH"
  ((OX + CW / 2 > 490 && OX + CW / 2 < 534 && OY + CH / 2 > 362 && OY + CH / 2 < 406)) ||
    fail "the editor is not centred: $OX,$OY"
  settled "03-editor" expect_text "03-editor" "the welcome text" 160 30 400 200

  visit_every_page "" "page-"
  local file name
  file=$(first_game_file viktor) || fail "viktor has no game profile"
  name=$(game_name viktor "$file")
  page 4
  double_click 300 38  # the first game profile
  expect_title "$WAITING"
  settled "04-game-opened" expect_drawn "04-game-opened" "the game name edit" 450 37 white
  visit_every_page "$name" "game-page-"

  # On the run files page now: offer the game's programs and take one.
  click 525 70  # Add
  settled "05-run-candidates" expect_drawn "05-run-candidates" "the candidate list" 470 150 white
  double_click 250 58
  click 462 351  # Save
  eventually grep -q "saved \\[GAME PROFILE\\]:\"$file\"" "$(log_path main)" ||
    fail "no saved game line"
  # shellcheck disable=SC1003 # a regular expression: "\\" is one backslash
  ini_value "$BASE/users/viktor/cfg/$file" RUN RUN1 | grep -q '^%GAMEDIR%\\' ||
    fail "RUN1 lacks %GAMEDIR%"
  shot "06-run-saved"
  click 527 351  # Exit
  expect_exit 0
}

journey_password() {
  start_app
  wait_title "KestrovinConfig : "
  shot "01-login-form"
  login anna anna123
  wait_title "KestrovinConfig : edit profile"
  shot "02-editor-welcome"
  page 2
  wait_title 'KestrovinConfig: edit "'
  shot "03-player-general"
  fill 365 37 "Anne"
  # A password with a blank would lock Anna out: refused, nothing written.
  local before
  before=$(cat "$BASE/users/anna/user.lcfg")
  fill 380 201 "new pw"
  click 462 351
  message_box >/dev/null || fail "a password with a blank was not refused"
  shot "03-password-refused"
  keys Return
  pause 0.5
  [[ "$(cat "$BASE/users/anna/user.lcfg")" == "$before" ]] || fail "a refused password changed the profile"
  [[ -z "$(log_of main)" ]] || fail "a refused password was logged as saved"
  # Its text is selected: typing replaces it.
  type_text "newpw1"
  click 462 351
  pause 0.5
  eventually grep -q '\[USER\]:"Anne" saved \[USER PROFILE\]:"\\users\\anna"' "$(log_path main)" ||
    fail "no saved line in the main log"
  [[ "$(ini_value "$BASE/users/anna/user.lcfg" GLOBAL NAME)" == "Anne" ]] || fail "the name was not saved"
  shot "04-saved"
  click 527 351  # Exit
  expect_exit 0

  start_app
  login anna anna123
  message_box >/dev/null || fail "the old password was accepted"
  keys Return
  pause 0.5
  fill 180 61 "newpw1"
  keys Return
  wait_title "KestrovinConfig : edit profile"
  shot "05-new-password-accepted"
}

journey_wrong_password() {
  start_app
  login boris "not-his"
  local box
  box=$(message_box) || fail "no warning appeared"
  shot "01-wrong-password-warning"
  eventually grep -q 'enter wrong password\. \[COMP\]:' "$(log_path access)" || fail "no access line"
  xdotool windowactivate --sync "$box" 2>/dev/null || true
  keys Return
  pause 0.5
  [[ "$(title)" == "KestrovinConfig : "* && "$(title)" != *"edit profile"* ]] || fail "the form did not stay"
  shot "02-form-stays"
  # The wrong password is selected: typed over, the right one opens the editor.
  type_text boris
  keys Return
  wait_title "KestrovinConfig : edit profile"
  shot "03-typed-over"
}

# A name typed into the player field names the player, whichever line is chosen.
journey_typed_name() {
  start_app
  choose_line "$(player_index anna)"
  fill 140 31 "виктор"  # letters in another case: the same name
  fill 180 61 'viktor!'
  click 185 91  # the login button
  wait_title "KestrovinConfig : edit profile"
  page 2
  expect_title 'KestrovinConfig: edit "Виктор"'
  shot "01-typed-name-opened"
}

journey_new_player() {
  start_app
  local before
  before=$(player_count)
  choose_line "$before"
  fill 180 61 "fresh1"
  click 185 91  # the login button
  wait_title "KestrovinConfig : creating new profile"
  shot "01-new-player"
  local dir
  dir=$(find "$BASE/users" -mindepth 1 -maxdepth 1 -name 'user_*' | head -n 1)
  [[ -n "$dir" ]] || fail "no new player directory"
  [[ -f "$dir/cfg/race.ucfg" && -f "$dir/cfg/quest.ucfg" ]] || fail "the template's game profiles were not copied"
  eventually grep -q "^[0-9:]* \[USER PROFILE\]:\\\\users\\\\$(basename "$dir") \[COMP\]:" "$(log_path newuser)" ||
    fail "no newuser line"
  [[ "$(player_count)" -eq $((before + 1)) ]] || fail "player count"
}

journey_run_list() {
  start_app
  login viktor 'viktor!'
  wait_title "edit profile"
  page 4
  double_click 300 38
  page 8
  shot "01-run-files"
  # Up to the limit of five, then the warning.
  for _ in 1 2 3 4; do
    click 525 70
    double_click 250 58
  done
  click 525 70
  double_click 250 58
  message_box >/dev/null || fail "no limit warning"
  shot "02-limit-message"
  keys Return
}

journey_skin() {
  start_app
  login boris boris
  wait_title "edit profile"
  page 3
  shot "01-player-skin"
  click 465 37  # ":::"
  shot "02-skin-list"
  double_click 330 78
  # The preview shows the picture: the sky of both demo skins is blue.
  # shellcheck disable=SC2317 # called through eventually
  preview_is_blue() {
    rm -f "$SHOTS/03-skin-chosen.png"
    local r b
    read -r r _ b <<<"$(colour_at 03-skin-chosen 360 80)"
    ((b > r + 40))
  }
  eventually preview_is_blue || fail "the preview does not show a skin picture"
  click 462 351
  eventually grep -q 'saved \[USER PROFILE\]' "$(log_path main)" || fail "no saved line"
  # shellcheck disable=SC1003 # a regular expression: "\\" is one backslash
  ini_value "$BASE/users/boris/user.lcfg" GLOBAL SKIN_DEFAULT | grep -q '^\\skins\\' || fail "skin not saved"
  shot "04-skin-saved"
}

# The window as the template makes it, in the modes that keep it: at the screen's top
# left corner, the template's size, caption and close box only. Qt's own options are
# arguments of the program like any other: the template state.
journey_window() {
  local mode title
  for mode in "-reverse" "-style=fusion" "-platform x" "user:anna" "new" "anything"; do
    case "$mode" in
      user:*) title="KestrovinConfig : edit profile" ;;
      new) title="KestrovinConfig : creating new profile" ;;
      *) title="KestrovinConfig" ;;
    esac
    # shellcheck disable=SC2086  # "-platform x" is two arguments
    start_app $mode
    expect_title "$title"
    if [[ "$mode" == user:* ]]; then
      eventually grep -q 'opened \[USER PROFILE\]:"\\users\\anna" from the command line\. \[COMP\]:' \
        "$(log_path access)" || fail "user:anna left no access record"
    fi
    expect_window 0 0 561 413
    shot "window${mode// /_}"
    # The close box of the window manager's frame ends the program.
    frame_origin
    xdotool mousemove $((OX + CW - 11)) $((OY - FT / 2)) click 1
    expect_exit 0
  done
}

# A start-up that ends in an error message ends with a failure status once the message
# is closed.
journey_startup_errors() {
  local ini="$DEMO/system/kestrovin.ini"
  cp "$ini" "$WORK/kestrovin.ini"
  mv "$BASE/users/default/user.lcfg" "$WORK/template.lcfg"
  start_app
  [[ "$(title)" == "KestrovinConfig" ]] || fail "no message box but '$(title)'"
  shot "01-no-template-player"
  keys Return
  expect_exit 1
  mv "$WORK/template.lcfg" "$BASE/users/default/user.lcfg"

  local plain
  plain=$(printf '%s' 'abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!#$%&()*+,-./:;<=>?@[]^_{|}~')
  printf '[PASSWORD]\r\nPLAIN=%s\r\nSTORED=%s\r\n' "$plain" "$plain" >>"$ini"
  start_app
  [[ "$(title)" == "KestrovinConfig" ]] || fail "no message box but '$(title)'"
  shot "02-bad-alphabets"
  keys Return
  expect_exit 1
  cp "$WORK/kestrovin.ini" "$ini"
}

# A new player made from a template on a slow share: the copy's progress window shows its
# text and bar from the moment it is on the screen, not a black frame until the next file.
journey_copy_progress() {
  local sim slow i
  sim="$(dirname "$PROGRAM")/kestrovin-sharesim"
  [[ -x "$sim" ]] || { echo "SKIP: the share simulator was not built (no libfuse3)"; exit 77; }
  slow="$WORK/template"
  mv "$BASE/users/default" "$slow"
  for i in 1 2 3 4 5 6 7 8; do printf 'x' >"$slow/file$i.dat"; done
  mkdir "$BASE/users/default"
  # Every request to the template answered 120 ms late: a file takes about half a second.
  "$sim" --delay-us 120000 "$slow" "$BASE/users/default" >"$WORK/sharesim.log" 2>&1 &
  SIM_PID=$!
  trap 'stop_app; fusermount3 -u "$BASE/users/default" 2>/dev/null || true; wait "$SIM_PID" 2>/dev/null || true' EXIT
  if ! eventually mountpoint -q "$BASE/users/default"; then
    if ! kill -0 "$SIM_PID" 2>/dev/null && { wait "$SIM_PID"; [[ $? -eq 3 ]]; }; then
      echo "SKIP: FUSE cannot be used here, so no slow share: $(cat "$WORK/sharesim.log")"
      exit 77
    fi
    fail "the share simulator did not mount"
  fi

  (cd "$DEMO" && exec env -u LC_ALL "$PROGRAM" new) &
  APP_PID=$!
  expect_progress_window 01-progress 320
  find_window '^KestrovinConfig : creating new profile' >/dev/null || fail "no editor after the copy"
  [[ -n "$(find "$BASE/users" -maxdepth 2 -path '*/user_*/file8.dat')" ]] || fail "the template was not copied"
}

# F1 on a page opens the help: where the desktop has a CHM viewer the .chm goes to it,
# elsewhere the same topics as HTML go to the browser. The desktop's opener and its MIME
# query are stand-ins that record what they were given.
journey_help() {
  [[ -f "$HELP_DIR/kestrovinconfig.chm" ]] || fail "no help was built in $HELP_DIR"
  cp "$HELP_DIR/kestrovinconfig.chm" "$DEMO/"
  cp -r "$HELP_DIR/html" "$DEMO/kestrovinconfig-html"
  local bin="$WORK/bin" opened="$WORK/opened" viewer
  mkdir -p "$bin"
  # shellcheck disable=SC2016 # "$1" belongs to the stand-in script, not to this one
  printf '#!/bin/sh\nprintf "%%s\\n" "$1" >>"%s"\n' "$opened" >"$bin/xdg-open"
  for viewer in "" "xchm.desktop"; do
    printf '#!/bin/sh\n[ -n "%s" ] && echo "%s"\nexit 0\n' "$viewer" "$viewer" >"$bin/xdg-mime"
    chmod +x "$bin/xdg-open" "$bin/xdg-mime"
    rm -f "$opened"
    PATH="$bin:$PATH" start_app user:anna
    page 2  # "Общие настройки"
    keys F1
    eventually test -s "$opened" || fail "F1 opened nothing (viewer '${viewer}')"
    local got
    got=$(head -n1 "$opened")
    if [[ -z "$viewer" ]]; then
      [[ "$got" == "file://$DEMO/kestrovinconfig-html/index.html" || "$got" == "$DEMO/kestrovinconfig-html/index.html" ]] ||
        fail "without a CHM viewer F1 opened $got"
      grep -q '<title>KestrovinConfig — справка</title>' "$DEMO/kestrovinconfig-html/index.html" ||
        fail "the HTML help has another title"
    else
      [[ "$got" == "file://$DEMO/kestrovinconfig.chm" || "$got" == "$DEMO/kestrovinconfig.chm" ]] ||
        fail "with a CHM viewer F1 opened $got"
    fi
    shot "f1${viewer:+-viewer}"
    stop_app
  done

  # With nothing to show, F1 says so: without a CHM viewer and the HTML copy, and without
  # the file at all. Nothing is handed to the desktop's opener.
  printf '#!/bin/sh\nexit 0\n' >"$bin/xdg-mime"
  rm -rf "$DEMO/kestrovinconfig-html"
  local step
  for step in "not-shown" "missing"; do
    [[ "$step" == missing ]] && rm -f "$DEMO/kestrovinconfig.chm"
    rm -f "$opened"
    PATH="$bin:$PATH" start_app user:anna
    page 2
    keys F1
    message_box >/dev/null || fail "F1 without a help to show said nothing ($step)"
    shot "f1-$step"
    [[ ! -e "$opened" ]] || fail "F1 handed $(cat "$opened") to the opener ($step)"
    keys Return
    pause 0.5
    message_box_gone || fail "the message of F1 stayed ($step)"
    expect_title 'KestrovinConfig: edit "Анна"'
    stop_app
  done
}

# Unsaved edits are asked about before they would be lost: the close box, Escape and Exit
# ask; Cancel (Escape in the question) stays with the edits, Yes (Enter) saves them.
journey_unsaved() {
  start_app
  login anna anna123
  wait_title "KestrovinConfig : edit profile"
  page 2
  fill 365 37 "Anne"
  local before
  before=$(cat "$BASE/users/anna/user.lcfg")
  # The window manager's close box.
  frame_origin
  xdotool mousemove $((OX + CW - 11)) $((OY - FT / 2)) click 1
  message_box >/dev/null || fail "the close box dropped the edits without a question"
  shot "01-question-on-close"
  keys Escape
  pause 0.5
  message_box_gone || fail "Escape did not close the question"
  kill -0 "$APP_PID" 2>/dev/null || fail "Cancel ended the program"
  [[ "$(cat "$BASE/users/anna/user.lcfg")" == "$before" ]] || fail "Cancel saved the profile"
  expect_title 'KestrovinConfig: edit "Анна"'
  # Escape in the editor asks as well; then Exit, whose question Enter answers with Yes.
  keys Escape
  message_box >/dev/null || fail "Escape dropped the edits without a question"
  keys Escape
  pause 0.5
  message_box_gone || fail "Escape did not close the second question"
  click 527 351  # Exit
  message_box >/dev/null || fail "Exit dropped the edits without a question"
  shot "02-question-on-exit"
  keys Return
  expect_exit 0
  [[ "$(ini_value "$BASE/users/anna/user.lcfg" GLOBAL NAME)" == "Anne" ]] || fail "Yes did not save"
  grep -q '\[USER\]:"Anne" saved \[USER PROFILE\]:"\\users\\anna"' "$(log_path main)" ||
    fail "the save of Yes was not logged"
}

"journey_$1"
echo "PASS: $1"

#!/usr/bin/env bash
# One journey through the real editor in a real X window (run under Xvfb by run.sh).
#   journeys.sh <journey>
source "$(dirname "$0")/lib.sh"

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
  fill 380 201 "newpw1"
  click 462 351
  pause 0.5
  eventually grep -q '\[USER\]:"Anne" saved \[USER PROFILE\]:"\\users\\anna"' "$(log_path main)" ||
    fail "no saved line in the main log"
  [[ "$(ini_value "$BASE/users/anna/user.lcfg" GLOBAL NAME)" == "Anne" ]] || fail "the name was not saved"
  shot "04-saved"
  click 527 351  # Exit
  for _ in $(seq 25); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.2; done
  kill -0 "$APP_PID" 2>/dev/null && fail "Exit did not end the program"
  APP_PID=""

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
  shot "01-game-list"
  double_click 300 38
  shot "02-game-opened"
  local names=(welcome player-settings player-general player-skin game-list game-general game-skin copy-files run-files)
  for i in "${!names[@]}"; do
    page "$i"
    shot "page-$i-${names[$i]}"
  done
  # On the run files page now: offer the game's programs and take one.
  click 525 70
  shot "03-run-candidates"
  double_click 250 58
  click 462 351
  eventually grep -q 'saved \[GAME PROFILE\]' "$(log_path main)" || fail "no saved game line"
  local file
  file=$(log_of main | sed -n 's/.*saved \[GAME PROFILE\]:"\([^"]*\)".*/\1/p' | tail -n 1)
  [[ -n "$file" ]] || fail "no saved game line"
  ini_value "$BASE/users/viktor/cfg/$file" RUN RUN1 | grep -q '^%GAMEDIR%\\' || fail "RUN1 lacks %GAMEDIR%"
  shot "04-run-saved"
  # Up to the limit of five, then the warning.
  for _ in 1 2 3; do
    click 525 70
    double_click 250 58
  done
  click 525 70
  double_click 250 58
  message_box >/dev/null || fail "no limit warning"
  shot "05-limit-message"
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
  preview_is_blue() {
    shot "03-skin-chosen"
    eval "$(xdotool getwindowgeometry --shell "$WID")"
    local r g b
    read -r r g b <<<"$(convert "$SHOTS/03-skin-chosen.png" -format "%[pixel:p{$((X + 360)),$((Y + 80))}]" info: |
      grep -o '[0-9]\+' | head -n 3 | tr '\n' ' ')"
    (( b > r + 40 ))
  }
  eventually preview_is_blue || fail "the preview does not show a skin picture"
  click 462 351
  eventually grep -q 'saved \[USER PROFILE\]' "$(log_path main)" || fail "no saved line"
  ini_value "$BASE/users/boris/user.lcfg" GLOBAL SKIN_DEFAULT | grep -q '^\\skins\\' || fail "skin not saved"
  shot "04-skin-saved"
}

"journey_$1"
echo "PASS: $1"

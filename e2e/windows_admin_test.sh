#!/usr/bin/env bash
# The Windows kestrovin-admin.exe under Wine and the Linux program, each on its own copy of
# the same store (kestrovin-genbase makes the same tree for the same arguments): the same
# plans in JSON, byte for byte, and after --apply the same bytes in every player's files
# and the same log records (time, computer, user and the change's ID aside); a password
# read from standard input; undo; bad input refused with status 2.
#   windows_admin_test.sh <kestrovin-admin.exe> <wine.sh> <wine prefix> <Linux kestrovin-genbase>
#                         <Linux kestrovin-admin>
set -euo pipefail
# The Cyrillic arguments go to both programs as UTF-8 (Wine reads its command line so).
export LC_ALL=C.UTF-8
exe=$1
wine=$2
prefix=$3
genbase=$4
linux=$5
fail() { echo "FAIL: $*" >&2; exit 1; }

dir=$(mktemp -d /tmp/kestrovin-winadminXXXXXX)
trap 'rm -rf "$dir"' EXIT
for side in lin win; do
  "$genbase" "$dir/$side" --players 30 --games 3 --files 1 --skins 1 --player-with-games collector:4 >/dev/null
  # A new template game with a Cyrillic name, to be given to everyone.
  printf '[GLOBAL]\r\nNAME=\xc3\xee\xed\xea\xe8 2\r\nGAMEDIR=D:\\Games\\race2\r\n[RUN]\r\nRUN0=%%GAMEDIR%%\\r.exe\r\n' \
    >"$dir/$side/base/users/default/cfg/race2.ucfg"
done
# Each side runs where its system\kestrovin.ini names its own base.
lin() { (cd "$dir/lin" && "$linux" "$@"); }
win() { (cd "$dir/win" && "$wine" "$prefix" run "$exe" "$@"); }
# (A directory's lock file stays where a writer took it, and holds nothing.)
users_state() { (cd "$dir/$1/base/users" && find . -type f ! -name .kestrovin-lock -exec md5sum {} + | LC_ALL=C sort); }
# The log records as both write them, with what differs by machine and moment taken out;
# files written side by side are recorded in the order they were done, so sorted.
records() {
  cat "$dir/$1"/base/global/logs/*_admin.log |
    LC_ALL=C sed -E 's/^[0-9:]{8} //; s/"[0-9]{8}-[0-9]{6}-[0-9]{2}"/"ID"/; s/ \[COMP\]:.*$//' |
    LC_ALL=C sort
}

commands=(
  "add-game race2.ucfg --all"
  "set-game race.ucfg NAME=Ралли URL=http://rally.example --all --except club00004"
  "move-dir D:\\Games\\tanks E:\\Games\\tanks --all"
  "remove-game rally.ucfg --player club00004 --player collector"
)
original=$(users_state lin)
[[ "$(users_state win)" == "$original" ]] || fail "the two stores differ before anything ran"
for c in "${commands[@]}"; do
  read -r -a words <<<"$c"
  lin --format json "${words[@]}" >"$dir/lin.json" || fail "Linux plan of $c"
  win --format json "${words[@]}" >"$dir/win.json" || fail "Windows plan of $c"
  jq -e '.changes | length > 0' "$dir/lin.json" >/dev/null || fail "nothing planned for $c"
  cmp -s "$dir/lin.json" "$dir/win.json" ||
    fail "the plans of $c differ:"$'\n'"$(diff "$dir/lin.json" "$dir/win.json" | head -20)"
  lin --format json "${words[@]}" --apply >/dev/null || fail "Linux apply of $c"
  win --format json "${words[@]}" --apply >/dev/null || fail "Windows apply of $c"
  [[ "$(users_state win)" == "$(users_state lin)" ]] ||
    fail "the files differ after $c:"$'\n'"$(diff <(users_state lin) <(users_state win) | head)"
done
[[ "$(records win)" == "$(records lin)" ]] ||
  fail "the log records differ:"$'\n'"$(diff <(records lin) <(records win) | head)"

# A password from standard input, stored alike.
lin password club00004 --apply <<<'Secret1!' >/dev/null || fail "Linux password"
win password club00004 --apply <<<'Secret1!' >/dev/null || fail "Windows password"
cmp -s "$dir/lin/base/users/club00004/user.lcfg" "$dir/win/base/users/club00004/user.lcfg" ||
  fail "the stored passwords differ"
status=0
win password club00004 --apply <<<'two words' >/dev/null 2>&1 || status=$?
[[ $status -eq 2 ]] || fail "a password with a blank: status $status"

# Undo of everything, newest first: the Windows store as it began.
for _ in 1 2 3 4 5; do
  win undo --apply >/dev/null || fail "Windows undo"
done
[[ "$(users_state win)" == "$original" ]] || fail "undo under Windows did not give the store back"
status=0
win undo >/dev/null 2>&1 || status=$?
[[ $status -eq 2 ]] || fail "undo with nothing left: status $status"
status=0
win add-game none.ucfg --all --apply >/dev/null 2>&1 || status=$?
[[ $status -eq 2 ]] || fail "a missing file: status $status"
win --version | tr -d '\r' | grep -qx 'kestrovin-admin [0-9.]*' || fail "--version"
echo "windows_admin_test: ok"

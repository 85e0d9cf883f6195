#!/usr/bin/env bash
# kestrovin-admin as a venue's administrator runs it, on a store like a venue's
# (kestrovin-genbase): each command's plan, which changes nothing at all, and its apply,
# byte for byte; undo giving the store back byte for byte, and refusing a file edited by
# hand since; bad input refused with status 2 and the whole tree untouched; read-only
# files and links left out with their reasons; passwords typed unseen; text in the
# terminal's encoding and JSON in UTF-8.
# On a terminal, a walk or a write over a second shows how far it is.
#   admin_test.sh <kestrovin-admin> <kestrovin-genbase> [<kestrovin-sharesim>]
set -euo pipefail
# The texts are checked as a UTF-8 terminal shows them, unless a case says otherwise.
export LC_ALL=C.UTF-8
admin=$1
genbase=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

dir=$(mktemp -d /tmp/kestrovin-adminXXXXXX)
trap 'chmod -R u+w "$dir" 2>/dev/null; [[ -n ${KEEP:-} ]] || rm -rf "$dir"' EXIT
chmod 755 "$dir"
"$genbase" "$dir/venue" --players 40 --games 3 --files 2 --skins 2 >/dev/null
users=$dir/venue/base/users
cd "$dir/venue"
# Every player but the template.
players=$(find "$users" -mindepth 1 -maxdepth 1 -type d ! -name default | wc -l)
((players == 39)) || fail "the venue holds $players players"

# run <expected status> <command...>: output into $out, standard error into $err.
out=""
err=""
run() {
  local want=$1 status=0
  shift
  out=$("$@" 2>"$dir/err") || status=$?
  err=$(<"$dir/err")
  [[ $status -eq $want ]] || fail "status $status (not $want) of: $* ($err)"
}
# Every entry below the base (kind, size, mode, owner, times) and every file's bytes; the
# temporaries of a write aside left out.
state() {
  (cd "$1" && find . ! -name '.kestrovin-*' -printf '%p %y %s %m %u %T@\n' | LC_ALL=C sort &&
     find . -type f ! -name '.kestrovin-*' -exec md5sum {} + | LC_ALL=C sort)
}
# The users' files only: what a change and its undo are about.
# (A directory's lock file stays where a writer took it, and holds nothing.)
users_state() { (cd "$users" && find . -type f ! -name .kestrovin-lock -exec md5sum {} + | LC_ALL=C sort); }
json_count() { jq "$1" <<<"$out"; }
log_lines() { cat "$dir"/venue/base/global/logs/*_admin.log 2>/dev/null | wc -l; }

# ---- A new game for everyone ------------------------------------------------------------
printf '[GLOBAL]\r\nNAME=Гонки 2\r\nGAMEDIR=D:\\Games\\race2\r\n[RUN]\r\nRUN0=%%GAMEDIR%%\\race2.exe\r\nRUN1=\r\n' |
  iconv -f UTF-8 -t CP1251 >"$users/default/cfg/race2.ucfg"
before=$(state "$dir/venue")
original=$(users_state)
run 0 "$admin" --format json add-game race2.ucfg --all
[[ $(json_count '.changes | length') == "$players" ]] || fail "add-game plans $(json_count '.changes | length')"
[[ $(json_count '[.changes[] | select(.action == "add")] | length') == "$players" ]] || fail "not all adds"
[[ $(json_count '.id') == null && $(json_count '.applied') == false ]] || fail "a plan has no ID"
jq -e '.changes[0].diff | startswith("+[GLOBAL]\n+NAME=Гонки 2\n")' <<<"$out" >/dev/null ||
  fail "the diff of an added file: $(jq .changes[0].diff <<<"$out")"
[[ $(jq -r '.changes[0].file' <<<"$out") == 'users\club00004\cfg\race2.ucfg' ]] ||
  fail "files are named below the base: $(jq -r '.changes[0].file' <<<"$out")"
[[ "$(state "$dir/venue")" == "$before" ]] || fail "a plan wrote something"
LC_ALL=C.UTF-8 run 0 "$admin" add-game race2.ucfg --all
grep -q '^users\\club00004\\cfg\\race2.ucfg: добавить$' <<<"$out" || fail "text plan: $out"
grep -qF '    +NAME=Гонки 2' <<<"$out" || fail "text diff in UTF-8"
grep -qF '(тот же текст, что выше)' <<<"$out" || fail "the same diff shown once"
grep -q "^Итог: добавить $players, изменить 0, удалить 0; пропущено 0; без изменений 0.\$" <<<"$out" ||
  fail "text summary"
grep -q 'добавьте --apply' <<<"$out" || fail "the plan says how to carry it out"
LC_ALL=C run 0 "$admin" add-game race2.ucfg --all
grep -qF '    +NAME=????? 2' <<<"$out" || fail "an ASCII terminal gets ? for Cyrillic"
LC_ALL=C.UTF-8 run 0 "$admin" --lang en add-game race2.ucfg --all
grep -q "^Summary: add $players" <<<"$out" || fail "--lang en"

run 0 "$admin" --format json add-game race2.ucfg --all --apply
id=$(jq -r .id <<<"$out")
[[ $id =~ ^[0-9]{8}-[0-9]{6}-[0-9]{2}$ ]] || fail "the change's ID: $id"
[[ $(json_count '.summary.done') == "$players" && $(json_count '.summary.failed') == 0 ]] ||
  fail "apply summary: $(jq -c .summary <<<"$out")"
for p in "$users"/*/; do
  cmp -s "$users/default/cfg/race2.ucfg" "$p/cfg/race2.ucfg" || fail "no copy in $p"
done
[[ -f $dir/venue/base/global/backup/$id/journal ]] || fail "no journal"
[[ $(log_lines) == "$players" ]] || fail "$(log_lines) admin log lines"
grep -q "^[0-9:]* \[CHANGE\]:\"$id\" add \[FILE\]:\"users\\\\club00004\\\\cfg\\\\race2.ucfg\" \[COMMAND\]:\"add-game race2.ucfg --all\" \[COMP\]:.* \[USER\]:" \
  "$dir"/venue/base/global/logs/*_admin.log || fail "the admin record: $(head -1 "$dir"/venue/base/global/logs/*_admin.log)"
# Again: everyone has it, nothing to do, no new journal.
run 0 "$admin" --format json add-game race2.ucfg --all --apply
[[ $(json_count '.changes | length') == 0 && $(json_count '.unchanged | length') == "$players" ]] ||
  fail "a second apply: $(jq -c .summary <<<"$out")"
[[ $(json_count '.id') == null ]] || fail "nothing done, yet a journal"
run 0 "$admin" --format json history
[[ $(json_count '.changes | length') == 1 && $(jq -r '.changes[0].command' <<<"$out") == "add-game race2.ucfg --all" ]] ||
  fail "history: $out"
run 0 "$admin" undo --apply
grep -q "^Изменение $id отменено.\$" <<<"$out" || fail "undo says: $out"
[[ "$(users_state)" == "$original" ]] || fail "undo did not give every byte back"
run 0 "$admin" --format json history
[[ $(jq -r '.changes[0].taken_back' <<<"$out") == true ]] || fail "not marked taken back"
run 2 "$admin" undo
[[ $err == *"нечего отменять"* ]] || fail "undo with nothing left: $err"
rm "$users/default/cfg/race2.ucfg"

# ---- A moved game directory, a game's name, a game removed --------------------------------
original=$(users_state)
file=$users/club00004/cfg/race.ucfg
# A hand-made entry: quotes, an argument and a value past the read limit, all kept.
long=$(printf 'x%.0s' $(seq 300))
printf 'RUN3="D:\\Games\\race\\bin\\race.exe" -w\r\nRUN4=D:\\Games\\race\\%s.exe\r\n' "$long" >>"$file"
original=$(users_state)
cp "$file" "$dir/before.ucfg"
run 0 "$admin" --format json move-dir 'd:\games\RACE' 'E:\Games\race' --all --apply
moved=$(jq '.changes | length' <<<"$out")
races=$(find "$users" -path "$users/default" -prune -o -name race.ucfg -print | wc -l)
((moved == races)) || fail "move-dir changed $moved of $races"
grep -qxF $'GAMEDIR=E:\\Games\\race\r' "$file" || fail "GAMEDIR not moved"
grep -qxF $'RUN0=%GAMEDIR%\\bin\\race.exe\r' "$file" || fail "%GAMEDIR% entry touched"
grep -qF 'RUN3="E:\Games\race\bin\race.exe" -w' "$file" || fail "quoted entry not moved"
grep -qF "RUN4=E:\\Games\\race\\$long.exe" "$file" || fail "long entry not moved whole"
[[ $(diff "$dir/before.ucfg" "$file" | grep -c '^>') == 3 ]] ||
  fail "other lines changed than the three paths: $(diff "$dir/before.ucfg" "$file")"
grep -q 'GAMEDIR=D:\\Games\\rally' "$users/club00004/cfg/rally.ucfg" || fail "another game moved"
run 0 "$admin" undo --apply
[[ "$(users_state)" == "$original" ]] || fail "undo of move-dir"

run 0 "$admin" set-game tanks.ucfg 'NAME=Танки' URL=tanks.example --player club00004 --apply
tanks=$users/club00004/cfg/tanks.ucfg
[[ $(iconv -f CP1251 -t UTF-8 "$tanks" | grep -c '^NAME=Танки'$'\r''$') == 1 ]] || fail "NAME not set"
grep -qxF $'URL=tanks.example\r' "$tanks" || fail "URL not set"
run 0 "$admin" remove-game tanks.ucfg --all --except club00004 --apply
[[ -f $tanks ]] || fail "the excepted player lost the game"
[[ $(find "$users" -name tanks.ucfg | wc -l) == 2 ]] || fail "tanks.ucfg left: $(find "$users" -name tanks.ucfg)"
# The template is no target of --all.
[[ -f $users/default/cfg/tanks.ucfg ]] || fail "the template lost its game"
run 0 "$admin" undo --apply
run 0 "$admin" undo --apply
[[ "$(users_state)" == "$original" ]] || fail "two undos did not give the store back"

# ---- Undo refuses a file edited since -------------------------------------------------------
run 0 "$admin" --format json set-game rally.ucfg URL=changed --all --apply
id=$(jq -r .id <<<"$out")
printf 'edited by hand\r\n' >"$users/club00004/cfg/rally.ucfg"
run 1 "$admin" undo "$id" --apply
grep -qF 'users\club00004\cfg\rally.ucfg: файл изменён после этого изменения' <<<"$out" ||
  fail "the hand-edited file is not named: $out"
[[ $(<"$users/club00004/cfg/rally.ucfg") == $'edited by hand\r' ]] || fail "undo wrote over a hand edit"
grep -q 'URL=changed' "$users"/user_*/cfg/rally.ucfg && fail "undo left others changed"

# ---- Read-only files, links -----------------------------------------------------------------
victim=$(find "$users" -mindepth 1 -maxdepth 1 -name 'user_*' | sort | head -1)
other=$(find "$users" -mindepth 1 -maxdepth 1 -name 'user_*' | sort | sed -n 2p)
chmod 444 "$victim/cfg/race.ucfg"
printf '[GLOBAL]\r\nNAME=outside\r\n' >"$dir/outside.ucfg"
rm "$other/cfg/race.ucfg"
ln -s "$dir/outside.ucfg" "$other/cfg/race.ucfg"
ln -s "$dir" "$users/linked_out"
outside=$(md5sum <"$dir/outside.ucfg")
run 1 "$admin" set-game race.ucfg URL=x --all --apply
grep -qF "users\\${victim##*/}\\cfg\\race.ucfg: файл только для чтения" <<<"$out" || fail "read-only not named: $out"
grep -qF "users\\${other##*/}\\cfg\\race.ucfg: вместо файла символическая ссылка" <<<"$out" || fail "link not named"
grep -qF 'users\linked_out: каталог игрока — ссылка за пределы базы' <<<"$out" || fail "link out not named"
[[ $(md5sum <"$dir/outside.ucfg") == "$outside" ]] || fail "a write followed a link"
grep -q 'URL=x' "$victim/cfg/race.ucfg" && fail "a read-only file was written"
run 0 "$admin" undo --apply
rm "$users/linked_out" "$other/cfg/race.ucfg"
chmod 644 "$victim/cfg/race.ucfg"

# ---- Passwords and a guest ------------------------------------------------------------------
profile=$users/club00004/user.lcfg
before_profile=$(md5sum <"$profile")
run 2 "$admin" password club00004 --apply <<<'пароль'
[[ $err == *"нет в алфавитах паролей"* ]] || fail "a Cyrillic password: $err"
run 2 "$admin" password club00004 --apply <<<'two words'
run 2 "$admin" password club00004 --apply </dev/null
[[ $err == *"пароль не прочитан"* ]] || fail "no password line: $err"
[[ $(md5sum <"$profile") == "$before_profile" ]] || fail "a refused password changed the profile"
run 0 "$admin" password club00004 --apply <<<'Secret1!'
[[ $(md5sum <"$profile") != "$before_profile" ]] || fail "the password was not stored"
run 0 "$admin" --format json history
[[ $(jq -r '.changes[-1].command' <<<"$out") == "password club00004" ]] || fail "the password change's journal"
# Typed on a terminal after the prompt, it is not shown.
LC_ALL=C.UTF-8 python3 - "$admin" >"$dir/typescript" <<'PY' || fail "on a terminal: $(cat -v "$dir/typescript")"
import os, pty, sys, time
pid, fd = pty.fork()
if pid == 0:
    os.execv(sys.argv[1], [sys.argv[1], "password", "club00004"])
seen = b""
deadline = time.time() + 20
while "Новый пароль".encode() not in seen and time.time() < deadline:
    seen += os.read(fd, 1024)
os.write(fd, b"Hidden9\n")
while True:
    try:
        chunk = os.read(fd, 1024)
    except OSError:
        break
    if not chunk:
        break
    seen += chunk
os.waitpid(pid, 0)
sys.stdout.write(seen.decode("utf-8", "replace"))
sys.exit(0 if b"Hidden9" not in seen and "Итог".encode() in seen else 1)
PY
LC_ALL=C.UTF-8 run 0 "$admin" new-player --name 'Гость' --apply <<<'guest'
new=$(sed -n 's/^Новый игрок: users\\//p' <<<"$out")
[[ -n $new && -f $users/$new/user.lcfg ]] || fail "no new player: $out"
for f in "$users"/default/cfg/*.ucfg; do
  cmp -s "$f" "$users/$new/cfg/${f##*/}" || fail "the new player's ${f##*/} is no copy"
done
grep -q "\[USER PROFILE\]:\\\\users\\\\$new \[COMP\]" "$dir"/venue/base/global/logs/*_newuser.log || fail "no newuser record"
run 0 "$admin" undo --apply
[[ ! -e $users/$new ]] || fail "undo left the new player"

# ---- Bad input: status 2, the reason, nothing written -----------------------------------------
before=$(state "$dir/venue")
bad() {
  local said=$1
  shift
  run 2 "$@"
  [[ $err == *"$said"* ]] || fail "$* says: $err"
  [[ -z $out ]] || fail "$* printed: $out"
  [[ "$(state "$dir/venue")" == "$before" ]] || fail "$* wrote something"
}
bad 'нет файла users\default\cfg\none.ucfg' "$admin" add-game none.ucfg --all --apply
bad 'нет игрока users\nobody' "$admin" add-game race.ucfg --player nobody --apply
bad 'нет игрока users\nobody (--except)' "$admin" add-game race.ucfg --all --except nobody --apply
bad 'нет игрока users\nobody' "$admin" add-game race.ucfg --from nobody --all --apply
bad 'простое имя файла игры' "$admin" remove-game '..\race.ucfg' --all --apply
bad 'простое имя файла игры' "$admin" remove-game 'race.cfg' --all --apply
bad 'каких игроков менять' "$admin" set-game race.ucfg NAME=x --apply
bad 'КЛЮЧ=ЗНАЧЕНИЕ' "$admin" set-game race.ucfg PASSWORD=x --all --apply
bad 'совпадают' "$admin" move-dir 'D:\Games' 'd:/games/' --all --apply
bad 'нет изменения 20000101-000000-00' "$admin" undo 20000101-000000-00 --apply
bad 'неизвестная команда' "$admin" frobnicate
bad 'нет каталога базы' "$admin" --base "$dir/nowhere" list
(cd "$dir" && bad 'нет базы' "$admin" list)
run 0 "$admin" --help
grep -q '^Usage: kestrovin-admin' <<<"$out" || fail "--help"
run 0 "$admin" --version
grep -qx 'kestrovin-admin [0-9.]*' <<<"$out" || fail "--version"

# ---- What the store holds ---------------------------------------------------------------
LC_ALL=C.UTF-8 run 0 "$admin" list --find CLUB0000
grep -q '^club00004  ' <<<"$out" || fail "list --find: $out"
grep -q '^Игроков: 1$' <<<"$out" || fail "list count: $out"
run 0 "$admin" --format json list
[[ $(json_count '.players | length') == 40 ]] || fail "list --format json"
run 0 "$admin" --format json compare
[[ $(json_count '.players') == "$players" ]] || fail "compare players"
jq -e '.games[] | select(.file == "race.ucfg") | .same + .differ + .lack == 39' <<<"$out" >/dev/null ||
  fail "compare counts: $out"
run 0 "$admin" --format json compare club00004
jq -e '.against == "default" and (.differ | length) > 0' <<<"$out" >/dev/null || fail "compare one: $out"
# ---- A progress line on a terminal, for work over a second ---------------------------------
# A slow share makes the walk long (about 3 s, well past the line's first second); off a
# terminal (every run above) nothing is shown.
source "$(dirname "$0")/terminal_progress.sh"
if why=$(on_slow_share "${3:-}" "$dir/venue" 40000 "$dir" \
           "$admin --base \$mnt/base add-game race.ucfg --all >/dev/null"); then
  grep -q "прочитано игроков: [0-9]* / 40" "$dir/typescript" ||
    fail "no progress line on a terminal: $(cat -v "$dir/typescript")"
else
  echo "SKIPPED: progress line: $why"
fi
echo "admin_test: ok"

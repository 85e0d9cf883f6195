#!/usr/bin/env bash
# kestrovin-check as an administrator and the scripts of a venue run it: on the broken
# demo base (one case of every finding, check_expected.tsv) each finding once, with its
# file and key, in text, TSV and JSON; the plain demo base clean; no base, no run; names
# in Cyrillic in the terminal's encoding and in UTF-8; and not a byte or a time of the
# store changed, also on a read-only mount and for a user who may write nothing.
#   check_test.sh <kestrovin-check> <kestrovin-demo> [<kestrovin-sharesim>]
set -euo pipefail
check=$1
demo=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
expected=$here/check_expected.tsv
fail() { echo "FAIL: $*" >&2; exit 1; }
skip_note() { echo "SKIPPED: $*"; }

dir=$(mktemp -d /tmp/kestrovin-checkXXXXXX)
trap 'rm -rf "$dir"' EXIT
chmod 755 "$dir"
"$demo" --broken "$dir/store" >/dev/null
"$demo" "$dir/clean" >/dev/null

# entries <directory>: how many players or skins the check reads there, counted on the
# demo itself, so a case added to the demo changes no number here: every directory and
# link whose name code page 1251 can hold, the temporaries of a save left out.
entries() {
  local name count=0
  while IFS= read -r -d '' name; do
    [[ $name == .kestrovin-* ]] && continue
    iconv -f UTF-8 -t CP1251 <<<"$name" >/dev/null 2>&1 && count=$((count + 1))
  done < <(find "$1" -mindepth 1 -maxdepth 1 \( -type d -o -type l \) -printf '%f\0')
  echo "$count"
}
players=$(entries "$dir/store/base/users")
skins=$(entries "$dir/store/base/skins")
clean_players=$(entries "$dir/clean/base/users")
((players > 0 && skins > 0 && clean_players > 0)) || fail "the demo bases hold no players or skins"

# run <expected status> <command...>: output into $out, standard error into $err.
out=
err=
export ERRFILE=$dir/err
run() {
  local want=$1 status=0
  shift
  out=$("$@" 2>"$dir/err") || status=$?
  err=$(<"$dir/err")
  [[ $status -eq $want ]] || fail "status $status (not $want) of: $* ($err)"
}

cd "$dir/store"

# ---- Every finding once, in every form --------------------------------------------------
run 1 "$check" --format tsv
[[ $(head -n1 <<<"$out") == $'player\tfile\tkey\tkind\tinherited\tmessage\tplaces' ]] ||
  fail "TSV header"
# The one picture two profiles name is one finding with its two places.
[[ $(grep -F $'\tskins\\badpic\\title.bmp\t' <<<"$out" | cut -f7) == 2 ]] ||
  fail "the bad picture's places: $(grep -F badpic <<<"$out")"
diff <(tail -n +2 <<<"$out" | cut -f1-5) "$expected" >&2 || fail "TSV findings differ"
tail -n +2 <<<"$out" | cut -f6 | grep -q '^$' && fail "a TSV line without its sentence"
[[ -z "$err" ]] || fail "standard error not empty off a terminal: $err"

run 1 "$check" --format json
jq -e . >/dev/null <<<"$out" || fail "the JSON does not parse"
diff <(jq -r '.findings[] | [.player, .file, .key, .kind,
               (if .inherited then "yes" else "no" end)] | join("\t")' <<<"$out") "$expected" >&2 ||
  fail "JSON findings differ"
[[ $(jq '.summary.findings' <<<"$out") == "$(wc -l <"$expected")" ]] || fail "JSON summary count"
[[ $(jq '[.summary.kinds[]] | add' <<<"$out") == "$(wc -l <"$expected")" ]] || fail "JSON kinds"
jq -e --argjson players "$players" --argjson skins "$skins" \
  '.summary.players == $players and .summary.game_profiles > 0 and .summary.skins == $skins' \
  <<<"$out" >/dev/null || fail "JSON summary: $(jq -c .summary <<<"$out"), not $players players, $skins skins"

LC_ALL=C.UTF-8 run 1 "$check"
# What many profiles may name is one finding after the players, under a group of its own.
named_by_places='^(skin-missing|skin-picture|gamedir-missing|run-missing|copy-missing|copy-source-directory)$'
# (tabs become a separator that is no blank, so empty fields stay fields)
while IFS=$'\x1f' read -r player file key kind inherited; do
  line="  $file${key:+  $key}  $kind: "
  [[ $(grep -cF -- "$line" <<<"$out") -eq 1 ]] || fail "text: not once: $line"
  if [[ $kind =~ $named_by_places ]]; then
    grep -qxF "Что называют профили (одна находка на ошибку)" <<<"$out" || fail "text: no shared group"
  else
    [[ -z "$player" ]] || grep -qxF "Игрок $player" <<<"$out" || fail "text: no group $player"
  fi
  if [[ $inherited == yes ]]; then
    grep -F -- "$line" <<<"$out" | grep -q "каждый новый игрок" || fail "not marked inherited"
  fi
done < <(tr '\t' '\037' <"$expected")
grep -q "^Находок: $(wc -l <"$expected") (" <<<"$out" || fail "text summary"
grep -q "^Прочитано: игроков $players, профилей игр [0-9]*, скинов $skins; время [0-9.]* с\$" \
  <<<"$out" || fail "text read counts"
LC_ALL=C.UTF-8 run 1 "$check" --lang en
grep -qxF 'Player \users\copied' <<<"$out" || fail "--lang en: group"
grep -q 'no typed password can pass the login' <<<"$out" || fail "--lang en: sentence"

# ---- Cyrillic names -----------------------------------------------------------------------
# In a UTF-8 terminal as they are; in an ASCII terminal (the C locale) as "?"; TSV and JSON
# in UTF-8 whatever the terminal.
LC_ALL=C.UTF-8 run 1 "$check"
grep -qF 'users\Вася\user.lcfg' <<<"$out" || fail "UTF-8 terminal: Cyrillic name"
LC_ALL=C run 1 "$check"
grep -qF 'users\????\user.lcfg' <<<"$out" || fail "ASCII terminal: no ? for the Cyrillic name"
LC_ALL=C grep -q $'[\x80-\xff]' <<<"$out" && fail "ASCII terminal: bytes past ASCII"
LC_ALL=C run 1 "$check" --format tsv
grep -qF $'users\\Вася\\user.lcfg\t' <<<"$out" || fail "TSV not UTF-8 in the C locale"
LC_ALL=C run 1 "$check" --format json
grep -qF '"users\\Вася\\user.lcfg"' <<<"$out" || fail "JSON not UTF-8 in the C locale"

# ---- One player ---------------------------------------------------------------------------
run 1 "$check" --player copied --format tsv
[[ $(tail -n +2 <<<"$out" | cut -f1-5) == "$(grep -F 'users\copied' "$expected")" ]] ||
  fail "--player copied: $out"
run 0 "$check" --player viktor
# Several players: theirs in list order, whatever the order they are named in; one that is
# not there stops it.
run 1 "$check" --player twins --player Copied --player viktor --format tsv
# The skins are not checked on their own here, so the picture twins names is found at
# the first place that names it.
named=$(grep -F -e 'users\copied' -e 'users\twins' "$expected"
        printf '%s\t%s\t%s\t%s\t%s\n' '\users\twins' 'users\twins\cfg\a.ucfg' '[GLOBAL] SKIN' \
          skin-picture no)
[[ $(tail -n +2 <<<"$out" | cut -f1-5) == "$named" ]] || fail "three named players: $out"
run 1 "$check" --player twins --player copied --format json
[[ $(jq '.summary.players' <<<"$out") == 2 ]] || fail "two named players, not two read"
run 2 "$check" --player copied --player nobody
[[ "$err" == *"нет игрока users\\nobody"* ]] || fail "--player copied --player nobody: $err"
run 2 "$check" --player nobody
[[ "$err" == *"нет игрока users\\nobody"* ]] || fail "--player nobody: $err"
run 2 "$check" --player ../clean
run 2 "$check" --player ''
[[ "$err" == *"пустое имя игрока"* ]] || fail "--player '': $err"
run 2 "$check" --frobnicate
[[ "$err" == *"неизвестный или неполный аргумент «--frobnicate»"*"Запуск: kestrovin-check"* ]] ||
  fail "unknown argument: $err"
run 2 "$check" --frobnicate --lang en
[[ "$err" == *"unknown or incomplete argument \"--frobnicate\""*"Usage: kestrovin-check"* ]] ||
  fail "unknown argument in English: $err"

# ---- The clean demo, no base, --help, --version ---------------------------------------------
(cd "$dir/clean" && LC_ALL=C.UTF-8 run 0 "$check" && grep -qxF 'Находок нет.' <<<"$out") ||
  fail "the demo base is not clean"
(cd "$dir" && run 2 "$check" && [[ "$err" == *"нет базы"*"--base"* ]]) || fail "no configuration"
run 2 "$check" --base "$dir/nowhere"
[[ "$err" == *"нет каталога базы"* ]] || fail "a base that is not there: $err"
run 2 "$check" --base "$dir"
[[ "$err" == *"нет каталога users"* ]] || fail "a base without users: $err"
run 0 "$check" --help
grep -q '^Запуск: kestrovin-check' <<<"$out" || fail "--help"
run 0 "$check" --help --lang en
grep -q '^Usage: kestrovin-check' <<<"$out" || fail "--help --lang en"
run 0 "$check" --version
grep -qx 'kestrovin-check [0-9.]*' <<<"$out" || fail "--version"

# ---- The store's own place ------------------------------------------------------------------
# A base whose path the list rules misread, or without the template the editor needs to
# start: one finding of the store, said plainly, and never "nothing found"; the paths of
# the other findings stay whole.
store_case() {  # store_case <where below $dir> <expected TSV body>
  local base=$dir/$1 want=$2
  mkdir -p "$(dirname "$base")"
  cp -a "$dir/clean/base" "$base"
  [[ $# -lt 3 ]] || rm -rf "${base:?}/$3"
  run 1 "$check" --base "$base" --format tsv
  [[ "$(tail -n +2 <<<"$out" | cut -f1-5)" == "$want" ]] || fail "$1: $(tail -n +2 <<<"$out")"
  run 1 "$check" --base "$base" --format json
  [[ "$(jq -r '.findings[] | [.player, .file, .key, .kind,
             (if .inherited then "yes" else "no" end)] | join("\t")' <<<"$out")" == "$want" ]] ||
    fail "$1: JSON: $out"
  LC_ALL=C.UTF-8 run 1 "$check" --base "$base"
  grep -q '^Находок: 1 (' <<<"$out" || fail "$1: the text does not say it"
  local kind
  kind=$(cut -f4 <<<"$want")
  grep -q "^  .*$kind: " <<<"$out" || fail "$1: the text has no $kind line: $out"
}
store_case j.smith/base $'\t\t\tbase-dot\tno'
store_case store/club $'\t\t\tbase-path\tno'
store_case baseline/base $'\t\t\tbase-path\tno'
store_case notemplate/base $'\tusers\\default\\user.lcfg\t\ttemplate-missing\tno' users/default/user.lcfg
store_case nodefault/base $'\tusers\\default\\user.lcfg\t\ttemplate-missing\tno' users/default
# A base not named base: game profiles are still found and named by their own paths.
cp -a "$dir/store/base/users/twins" "$dir/store/club/users/twins"
run 1 "$check" --base "$dir/store/club" --format tsv
grep -qF $'\tusers\\twins\\cfg\\b.ucfg\t[GLOBAL] NAME\tname-duplicate\t' <<<"$out" ||
  fail "a base not named base: the game profiles' paths: $out"

# ---- Its own failures ---------------------------------------------------------------------
# Output that cannot be written is exit status 2 with the reason, never a report cut short
# that ends as if all was well.
if [[ -w /dev/full ]]; then
  status=0
  "$check" --format tsv >/dev/full 2>"$dir/err" || status=$?
  [[ $status -eq 2 ]] || fail "status $status writing to a full disk"
  grep -q "не удалось записать вывод: нет места на диске" "$dir/err" || fail "a full disk: $(cat "$dir/err")"
fi
if command -v python3 >/dev/null; then
  # A pipe whose reader is gone before the first byte: the write fails at once.
  status=$(python3 -c 'import os, subprocess, sys
r, w = os.pipe(); os.close(r)
p = subprocess.run(sys.argv[1:], stdout=w, stderr=open(os.environ["ERRFILE"], "w"))
print(p.returncode)' "$check" --format tsv --lang en)
  [[ $status -eq 2 ]] || fail "status $status writing to a closed pipe"
  grep -q "cannot write the output: .*pipe" "$dir/err" || fail "a closed pipe: $(cat "$dir/err")"
else
  skip_note "a closed pipe: no python3 here"
fi

# ---- It writes nothing ----------------------------------------------------------------------
# Every entry's kind, size, mode, owner and modification and change times, and every file's
# bytes, before and after runs of every form.
state() {
  (cd "$1" && find . -printf '%p %y %s %m %u %T@ %C@\n' | LC_ALL=C sort &&
     find . -type f -size -16M -exec md5sum {} + | LC_ALL=C sort)
}
before=$(state "$dir/store")
for format in text tsv json; do "$check" --format "$format" >/dev/null 2>&1 || true; done
"$check" --player anna >/dev/null 2>&1 || true
[[ "$(state "$dir/store")" == "$before" ]] || fail "the check changed the store"

# On a read-only mount it runs, and says that nothing there can be saved.
if unshare -m true 2>/dev/null; then
  status=0
  # shellcheck disable=SC2016  # the inner shell expands its own arguments
  ro=$(unshare -m bash -c 'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" &&
                           cd "$1" && LC_ALL=C.UTF-8 "$2" --format tsv' _ "$dir/store" "$check") ||
    status=$?
  [[ $status -eq 1 ]] || fail "status $status on a read-only mount"
  grep -qF $'\tusers\t\tnot-writable\t' <<<"$ro" || fail "read-only mount: no not-writable: $ro"
  diff <(tail -n +2 <<<"$ro" | cut -f1-5 | grep -v $'\tnot-writable\t') \
       <(grep -v $'\tnot-writable\t' "$expected") >&2 || fail "read-only mount: other findings"
else
  skip_note "read-only mount: this user may not make a mount namespace"
fi

# A user who may write nothing of the store (the store is root's) is told so for the
# places the editor writes; as root the test runs it as nobody.
if [[ $(id -u) -eq 0 ]] && command -v setpriv >/dev/null; then
  status=0
  as_nobody=$(cd "$dir/store" && setpriv --reuid=65534 --regid=65534 --clear-groups \
                env LC_ALL=C.UTF-8 "$check" --format tsv) || status=$?
  [[ $status -eq 1 ]] || fail "status $status as nobody"
  for place in 'users' 'users\anna\user.lcfg' 'users\anna\cfg' 'users\anna\cfg\race.ucfg'; do
    grep -qF $'\t'"$place"$'\t\tnot-writable\t' <<<"$as_nobody" || fail "as nobody: $place"
  done
else
  skip_note "another user: the test runs as root only"
fi
# A walk over a terminal that takes over a second shows how far it is on standard error;
# off a terminal (every run above) it shows nothing. A slow share makes the walk long.
source "$(dirname "$0")/terminal_progress.sh"
if why=$(on_slow_share "${3:-}" "$dir/clean" 100000 "$dir" \
           "$check --base \$mnt/base --format tsv >/dev/null"); then
  grep -q "проверено игроков: [0-9]* из $clean_players" "$dir/typescript" ||
    fail "no progress line on a terminal: $(cat -v "$dir/typescript")"
else
  skip_note "progress line: $why"
fi
echo "check_test: ok"

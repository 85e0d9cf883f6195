#!/usr/bin/env bash
# The Windows store check under Wine on the same broken demo base as the Linux one: the
# same findings (check_expected.tsv) in TSV and JSON, byte for byte the same lines as the
# Linux program's; the text; the store's own place; output that cannot be written; the
# plain demo clean; no base, no run.
#   windows_check_test.sh <kestrovin-check.exe> <wine.sh> <wine prefix> <Linux kestrovin-demo>
#                         <Linux kestrovin-check>
set -euo pipefail
exe=$1
wine=$2
prefix=$3
demo=$4
linux_check=$5
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
win() { "$wine" "$prefix" run "$exe" "$@"; }

dir=$(mktemp -d /tmp/kestrovin-wincheckXXXXXX)
trap 'rm -rf "$dir"' EXIT
"$demo" --broken "$dir/store" >/dev/null
"$demo" "$dir/clean" >/dev/null

# Wine shows a host symbolic link as what it leads to, not as a link, and one that leads
# nowhere not at all (Windows' own links, reparse points, are what the Windows program
# tells): those findings are the Linux program's here.
links=$'\tlink-(outside|broken)\t'
expected=$(grep -Ev "$links" "$here/check_expected.tsv")

cd "$dir/store"
status=0
tsv=$(win --format tsv) || status=$?
[[ $status -eq 1 ]] || fail "status $status on the broken base"
[[ "$(tail -n +2 <<<"$tsv" | cut -f1-5)" == "$expected" ]] ||
  fail "TSV findings differ:"$'\n'"$(diff <(tail -n +2 <<<"$tsv" | cut -f1-5) <(echo "$expected"))"
# The same sentences, the same bytes (no CR added), as the Linux program's.
linux_tsv=$("$linux_check" --format tsv | grep -Ev "$links") || true
[[ "$tsv" == "$linux_tsv" ]] || fail "TSV is not the Linux program's"

json=$(win --format json) || true
jq -e . >/dev/null <<<"$json" || fail "the JSON does not parse"
[[ "$(jq -r '.findings[] | [.player, .file, .key, .kind,
               (if .inherited then "yes" else "no" end)] | join("\t")' <<<"$json")" == "$expected" ]] ||
  fail "JSON findings differ"

# The text: each finding once, with its file and key (those a console's code page shows
# whole: ASCII).
text=$(win --lang en | tr -d '\r') || true
while IFS=$'\x1f' read -r _ file key kind _; do
  line="  $file${key:+  $key}  $kind: "
  LC_ALL=C grep -q $'[\x80-\xff]' <<<"$line" && continue
  [[ $(grep -cF -- "$line" <<<"$text") -eq 1 ]] || fail "text: not once: $line"
done < <(tr '\t' '\037' <<<"$expected")

# The store's own place: a dot in the base's path, no template.
mkdir -p "$dir/j.smith" "$dir/notemplate"
cp -a "$dir/clean/base" "$dir/j.smith/base"
cp -a "$dir/clean/base" "$dir/notemplate/base"
rm "$dir/notemplate/base/users/default/user.lcfg"
tsv=$(win --base "Z:${dir//\//\\}\\j.smith\\base" --format tsv) || true
[[ "$(tail -n +2 <<<"$tsv" | cut -f1-5)" == $'\t\t\tbase-dot\tno' ]] || fail "a dot in the base: $tsv"
tsv=$(win --base "${dir//\//\\}\\notemplate\\base" --format tsv) || true
[[ "$(tail -n +2 <<<"$tsv" | cut -f1-5)" == $'\tusers\\default\\user.lcfg\t\ttemplate-missing\tno' ]] ||
  fail "no template: $tsv"

# Its own failures: output that cannot be written, an empty player name.
status=0
# (In English: Wine's console speaks no code page of Russian into a pipe.)
win --lang en --format tsv >/dev/full 2>"$dir/err" || status=$?
[[ $status -eq 2 ]] || fail "status $status writing to a full disk"
grep -q "cannot write the output: no space left on the disk" "$dir/err" ||
  fail "a full disk: $(cat "$dir/err")"
status=0
win --player '' 2>/dev/null || status=$?
[[ $status -eq 2 ]] || fail "status $status with --player ''"
win --help --lang en | tr -d '\r' | grep -q '^Usage: kestrovin-check' || fail "--help --lang en"

cd "$dir/clean"
status=0
win >/dev/null || status=$?
[[ $status -eq 0 ]] || fail "status $status on the plain demo base"
status=0
win --base 'Z:\nowhere\base' >/dev/null 2>&1 || status=$?
[[ $status -eq 2 ]] || fail "status $status without a base"
win --version | tr -d '\r' | grep -qx 'kestrovin-check [0-9.]*' || fail "--version"
echo "windows_check_test: ok"

#!/usr/bin/env bash
# The Windows store check under Wine on the same broken demo base as the Linux one: the
# same findings (check_expected.tsv) in TSV and JSON, byte for byte the same lines as the
# Linux program's; the plain demo clean; no base, no run.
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

# Wine shows a host symbolic link as the directory it leads to, not as a link (Windows'
# own links, reparse points, are what the Windows program tells): that finding is the
# Linux program's here.
expected=$(grep -v $'\tlink-outside\t' "$here/check_expected.tsv")

cd "$dir/store"
status=0
tsv=$(win --format tsv) || status=$?
[[ $status -eq 1 ]] || fail "status $status on the broken base"
[[ "$(tail -n +2 <<<"$tsv" | cut -f1-5)" == "$expected" ]] ||
  fail "TSV findings differ:"$'\n'"$(diff <(tail -n +2 <<<"$tsv" | cut -f1-5) <(echo "$expected"))"
# The same sentences, the same bytes (no CR added), as the Linux program's.
linux_tsv=$("$linux_check" --format tsv | grep -v $'\tlink-outside\t') || true
[[ "$tsv" == "$linux_tsv" ]] || fail "TSV is not the Linux program's"

json=$(win --format json) || true
jq -e . >/dev/null <<<"$json" || fail "the JSON does not parse"
[[ "$(jq -r '.findings[] | [.player, .file, .key, .kind,
               (if .inherited then "yes" else "no" end)] | join("\t")' <<<"$json")" == "$expected" ]] ||
  fail "JSON findings differ"

cd "$dir/clean"
status=0
win >/dev/null || status=$?
[[ $status -eq 0 ]] || fail "status $status on the plain demo base"
status=0
win --base 'Z:\nowhere\base' >/dev/null 2>&1 || status=$?
[[ $status -eq 2 ]] || fail "status $status without a base"
win --version | tr -d '\r' | grep -qx 'kestrovin-check [0-9.]*' || fail "--version"
echo "windows_check_test: ok"

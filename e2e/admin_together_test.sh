#!/usr/bin/env bash
# Two kestrovin-admin processes at once on one base, over overlapping players, each
# changing another key of the same files: neither loses the other's change. A file one
# of them wrote keeps that value whatever the other did after; a file it could not write
# (the other wrote it after its plan read it) is named, and running that command again
# gives every file both values. Their changes get IDs of their own.
#   admin_together_test.sh <kestrovin-admin> <kestrovin-genbase> [rounds]
set -euo pipefail
# Profiles are CP1251: the text tools take them as bytes.
export LC_ALL=C
admin=$1
genbase=$2
rounds=${3:-4}
fail() { echo "FAIL: $*" >&2; exit 1; }

dir=$(mktemp -d /tmp/kestrovin-togetherXXXXXX)
trap 'rm -rf "$dir"' EXIT
"$genbase" "$dir/venue" --players 300 --games 3 --files 1 --skins 1 --player-with-games collector:3 >/dev/null
users=$dir/venue/base/users
cd "$dir/venue"
value() { tr -d '\r' <"$1" | sed -n "s/^$2=//p"; }

for ((round = 1; round <= rounds; round++)); do
  # Overlapping targets: every player, and every player but a few.
  "$admin" --format json set-game race.ucfg "NAME=A$round" --all --apply >"$dir/a.json" &
  a=$!
  "$admin" --format json set-game race.ucfg "URL=b$round.example" --all --except club00004 \
    --except collector --apply >"$dir/b.json" &
  b=$!
  status_a=0 status_b=0
  wait "$a" || status_a=$?
  wait "$b" || status_b=$?
  ((status_a <= 1 && status_b <= 1)) || fail "round $round: statuses $status_a $status_b"
  for side in a b; do
    jq -e . "$dir/$side.json" >/dev/null || fail "round $round: $side printed no JSON"
  done
  # What each wrote stands; what it did not write it named, as changed since its plan.
  for pair in "a NAME A$round" "b URL b$round.example"; do
    read -r side key want <<<"$pair"
    while IFS=$'\t' read -r file written reason; do
      host=$dir/venue/base/${file//\\//}
      if [[ $written == true ]]; then
        [[ $(value "$host" "$key") == "$want" ]] || fail "round $round: $side's $key lost in $file"
      else
        [[ $reason == "файл изменился после того, как план его прочитал" ]] ||
          fail "round $round: $side left $file out for: $reason"
      fi
    done < <(jq -r '.changes[] | [.file, (.done | tostring), (.reason // "")] | @tsv' "$dir/$side.json")
  done
  [[ $(jq -r .id "$dir/a.json") != "$(jq -r .id "$dir/b.json")" ]] || fail "round $round: one ID for both"
  # Run again, whichever left files out: then every file holds both.
  "$admin" set-game race.ucfg "NAME=A$round" --all --apply >/dev/null
  "$admin" set-game race.ucfg "URL=b$round.example" --all --except club00004 --except collector \
    --apply >/dev/null
  while IFS= read -r f; do
    [[ $(value "$f" NAME) == "A$round" ]] || fail "round $round: NAME of $f"
    [[ $f == */club00004/* ]] && continue
    [[ $(value "$f" URL) == "b$round.example" ]] || fail "round $round: URL of $f"
  done < <(find "$users" -path "$users/default" -prune -o -name race.ucfg -print)
done
echo "admin_together_test: ok"

#!/usr/bin/env bash
# kestrovin-admin killed (SIGKILL) at random points of an --apply, many times: every file
# is whole, with its old bytes or its new ones, never a part; and then either undo of that
# change gives the store back byte for byte, or the same command run again completes it.
#   admin_killed_test.sh <kestrovin-admin> <kestrovin-genbase> [rounds]
set -euo pipefail
# Profiles are CP1251: the text tools take them as bytes.
export LC_ALL=C
admin=$1
genbase=$2
rounds=${3:-16}
fail() { echo "FAIL: $*" >&2; exit 1; }

dir=$(mktemp -d /tmp/kestrovin-killedXXXXXX)
trap 'rm -rf "$dir"' EXIT
"$genbase" "$dir/venue" --players 400 --games 3 --files 1 --skins 1 --player-with-games collector:3 >/dev/null
users=$dir/venue/base/users
cd "$dir/venue"
files() { find "$users" -path "$users/default" -prune -o -name rally.ucfg -print | LC_ALL=C sort; }
mapfile -t targets < <(files)
((${#targets[@]} > 300)) || fail "only ${#targets[@]} targets"
# The store as it was, a copy of every target's bytes.
mkdir "$dir/old"
for f in "${targets[@]}"; do cp "$f" "$dir/old/$(md5sum <<<"$f" | cut -c1-32)"; done
old_of() { echo "$dir/old/$(md5sum <<<"$1" | cut -c1-32)"; }
printf '%s\n' "${targets[@]}" >"$dir/targets"
for f in "${targets[@]}"; do old_of "$f"; done >"$dir/olds"
# whole <name> some|all: how many targets hold the new text (all of them, with "all"); each
# must hold its old text or its new one, whole.
whole() {
  python3 - "$dir/targets" "$dir/olds" "$1" "$2" <<'PY'
import re, sys
targets = open(sys.argv[1]).read().split("\n")[:-1]
olds = open(sys.argv[2]).read().split("\n")[:-1]
name, want = sys.argv[3].encode(), sys.argv[4]
changed = 0
for target, old_path in zip(targets, olds):
    old = open(old_path, "rb").read()
    now = open(target, "rb").read()
    new = re.sub(rb"^NAME=.*\r$", b"NAME=" + name + b"\r", old, count=1, flags=re.M)
    if now == new:
        changed += 1
    elif now != old or want == "all":
        print(f"{target} holds neither its old nor its new text")
        sys.exit(1)
print(changed)
PY
}
users_state() { (cd "$users" && find . -type f ! -name '.kestrovin-*' -exec md5sum {} + | LC_ALL=C sort); }
original=$(users_state)

# How long a whole apply takes here, so the kills land all along it.
start=$EPOCHREALTIME
"$admin" set-game rally.ucfg NAME=timing --all --apply >/dev/null
stop=$EPOCHREALTIME
"$admin" undo --apply >/dev/null
[[ "$(users_state)" == "$original" ]] || fail "the timing run's undo"
span_us=$((10#${stop//[.,]/} - 10#${start//[.,]/}))

partial=0
for ((round = 1; round <= rounds; round++)); do
  name="Killed$round"
  delay_us=$((RANDOM * 32768 + RANDOM))
  delay_us=$((delay_us % (span_us + 1)))
  "$admin" set-game rally.ucfg "NAME=$name" --all --apply >/dev/null 2>&1 &
  pid=$!
  sleep "$(awk -v d="$delay_us" 'BEGIN { printf "%.6f", d / 1e6 }')"
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true

  # Every file whole: the old bytes, or the old bytes with the one NAME line changed.
  changed=$(whole "$name" some) || fail "round $round: $changed"
  ((changed > 0 && changed < ${#targets[@]})) && partial=$((partial + 1))

  if ((round % 2)); then
    # Taken back: the change's journal is there once any file changed.
    last=$("$admin" --format json history | jq -r '[.changes[] | select(.taken_back | not)] | last | .command // ""')
    if [[ $last == "set-game rally.ucfg NAME=$name --all" ]]; then
      "$admin" undo --apply >/dev/null || fail "round $round: undo after the kill"
    fi
    ((changed == 0)) || [[ $last == "set-game rally.ucfg NAME=$name --all" ]] ||
      fail "round $round: $changed files changed and no journal of the change"
    [[ "$(users_state)" == "$original" ]] || fail "round $round: undo did not give the store back"
  else
    # Run again: it completes, then is taken back for the next round.
    "$admin" set-game rally.ucfg "NAME=$name" --all --apply >/dev/null || fail "round $round: the run again"
    whole "$name" all >/dev/null || fail "round $round: the run again left a file"
    # Both journals, the killed one's and the completing one's, taken back, latest first.
    while "$admin" undo --apply >/dev/null 2>&1; do :; done
    [[ "$(users_state)" == "$original" ]] || fail "round $round: the undos did not give the store back"
  fi
done
((partial > 0)) || fail "no kill of $rounds landed while files were being written"
echo "admin_killed_test: ok ($partial of $rounds kills landed halfway)"

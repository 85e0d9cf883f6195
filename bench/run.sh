#!/usr/bin/env bash
# Times the editor's catalog walks and the player save on a synthetic base tree against
# plain tools reading the same files, and fails when a ratio passes its bound; then
# times the same over a simulated network share (a FUSE mount answering each request
# after a delay), with the requests each run cost and its floor.
#
#   bench/run.sh [--build DIR] [--tree DIR] [--rounds N] [--players N] [--saves N]
#                [--no-build] [--no-share | --share-only] [--share-players N]
#                [--delays "MS ..."] [--share-rounds N] [--parallelism N]
#
# --build  build directory (default <repo>/build-bench); the bench tools are built there
# --tree   where the generated tree lives (default <build>/benchtree); its path must
#          hold no "." and no directory whose name begins with "base"
# --rounds timed runs of each side (default 7); the figure of a side is their median
# --players players in the tree (default 20000); the tree is made again only when its
#          arguments change
# --saves  player saves timed inside the save tool (default 25)
# --no-share / --share-only   leave out the share lines / the local-disk lines
# --share-players  players in the tree behind the share (default 2000, <build>/sharetree)
# --delays         delay per request of the share, in ms (default "0.5 2")
# --share-rounds   timed runs of each side over the share (default 1)
# --parallelism    requests the walks keep in flight, for their floor (default 32, the
#                  branches the editor's walks take at once)
#
# Every timed run is a fresh process. Both sides of a comparison run once untimed first,
# so both read from a warm page cache; then they alternate, and the side that goes first
# changes every round. Exit status 1 when a bound is broken or a check fails. The share
# lines have no bounds; without FUSE they are skipped with the reason.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
all_args=("$@")
build=$repo/build-bench
tree=
rounds=7
players=20000
saves=25
collector_games=200
do_build=1
local_lines=1
share=1
share_players=2000
share_delays="0.5 2"
share_rounds=1
parallelism=32
private=0  # set inside the mount namespace the share lines run in

usage() {
    sed -n '2,27p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//' >&2
    exit 2
}

while (($#)); do
    case $1 in
        --build) build=${2:?}; shift 2 ;;
        --tree) tree=${2:?}; shift 2 ;;
        --rounds) rounds=${2:?}; shift 2 ;;
        --players) players=${2:?}; shift 2 ;;
        --saves) saves=${2:?}; shift 2 ;;
        --no-build) do_build=0; shift ;;
        --no-share) share=0; shift ;;
        --share-only) local_lines=0; shift ;;
        --share-players) share_players=${2:?}; shift 2 ;;
        --delays) share_delays=${2:?}; shift 2 ;;
        --share-rounds) share_rounds=${2:?}; shift 2 ;;
        --parallelism) parallelism=${2:?}; shift 2 ;;
        --in-private-mounts) private=1; shift ;;
        *) usage ;;
    esac
done
[[ $rounds =~ ^[1-9][0-9]*$ && $players =~ ^[1-9][0-9]*$ && $saves =~ ^[1-9][0-9]*$ ]] || usage
[[ $share_players =~ ^[1-9][0-9]*$ && $share_rounds =~ ^[1-9][0-9]*$ ]] || usage
[[ $parallelism =~ ^[1-9][0-9]*$ ]] || usage
for d in $share_delays; do [[ $d =~ ^[0-9]+(\.[0-9]+)?$ ]] || usage; done
((local_lines || share)) || usage
build=$(realpath -m "$build")
tree=$(realpath -m "${tree:-$build/benchtree}")

if ((do_build)); then
    if [[ ! -f $build/CMakeCache.txt ]]; then
        cmake -S "$repo" -B "$build" -G Ninja -DKESTROVIN_BENCH=ON >/dev/null
    fi
    targets=(kestrovin-genbase kestrovin-scan kestrovin-save kestrovin-check kestrovin-peakrss
             kestrovin-admin kestrovin-plain)
    ((share)) && targets+=(kestrovinconfig)
    ninja -C "$build" -j2 "${targets[@]}" >/dev/null
    # The simulator is a target only where CMake found libfuse3 (asked after the build
    # above brought the build files up to date).
    if ((share)) && ninja -C "$build" -t query kestrovin-sharesim >/dev/null 2>&1; then
        ninja -C "$build" -j2 kestrovin-sharesim >/dev/null
    fi
fi
genbase=$build/kestrovin-genbase
scan=$build/kestrovin-scan
save=$build/kestrovin-save
check=$build/kestrovin-check
peakrss=$build/kestrovin-peakrss
admin=$build/kestrovin-admin
plain=$build/kestrovin-plain
sharesim=$build/kestrovin-sharesim
editor=$build/kestrovinconfig
for tool in "$genbase" "$scan" "$save" "$check" "$peakrss" "$admin" "$plain"; do
    if [[ ! -x $tool ]]; then
        echo "run.sh: $tool is missing (build with KESTROVIN_BENCH=ON)" >&2
        exit 1
    fi
done

# A tree is made once per set of arguments; making it takes longer than the timing.
files_per_player=2
generate() {
    local dir=$1 count=$2
    local gen_args=(--players "$count" --games 3 --files "$files_per_player" --skins 10
                    --player-with-games "collector:$collector_games")
    local stamp=$dir/genbase-arguments
    if [[ ! -f $stamp || $(cat "$stamp") != "${gen_args[*]}" ]]; then
        echo "generating the tree in $dir ..."
        rm -f "$stamp"
        "$genbase" "$dir" "${gen_args[@]}"
        echo "${gen_args[*]}" >"$stamp"
    fi
}

failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}

# Wall time of one run of a command, in microseconds, into $elapsed. EPOCHREALTIME is
# read by the shell itself, so no process is started for the clock.
elapsed=0
run_timed() {
    local start=$EPOCHREALTIME
    "$@" >/dev/null 2>&1 || { fail "command failed: $*"; }
    local stop=$EPOCHREALTIME
    elapsed=$((10#${stop//[.,]/} - 10#${start//[.,]/}))
}

median() {
    printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END {
        if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# compare <label> <anchor label> <bound> -- <our command...> -- <anchor command...>: each
# side once untimed, then the rounds, alternating which side goes first; the medians'
# ratio against the bound (none: printed only).
compare() {
    compare_reset "$1" "$2" "$3" : : "${@:4}"
}

# check_store <base directory>: the store check of the whole base; its findings are what it
# is for, so status 1 (findings) is no failure, only 2 (could not run) is.
check_store() {
    local status=0
    "$check" --base "$1" --format tsv >/dev/null || status=$?
    ((status <= 1))
}

# The walks must find what the tree holds, or the timing measured something else.
check_count() {
    local what=$1 expected=$2
    shift 2
    local got
    got=$("$@" | awk '$1 == "entries" { print $2 }') || true
    [[ $got == "$expected" ]] || fail "$what: $got entries, expected $expected"
}

# The administrator's tool: the plan and the apply of "add-game" of a new template game
# for every player. The game is put into the template for these lines only.
admin_game=benchgame.ucfg
# While these lines change the tree it has no stamp, so a run stopped in the middle makes
# the tree again next time instead of timing a store with the game half added.
admin_add() {
    rm -f "$1/../genbase-arguments.lent"
    mv "$1/../genbase-arguments" "$1/../genbase-arguments.lent"
    cp "$1/users/default/cfg/race.ucfg" "$1/users/default/cfg/$admin_game"
}
admin_remove() {
    rm -f "$1/users/default/cfg/$admin_game"
    if [[ -z $(find "$1/users" -name "$admin_game" -print -quit) ]]; then
        mv "$1/../genbase-arguments.lent" "$1/../genbase-arguments"
    else
        fail "an undo left $admin_game in players' directories; the tree is made again next time"
    fi
}
admin_plan() {
    "$admin" --base "$1" --format json add-game "$admin_game" --all >/dev/null
}
admin_apply() {
    "$admin" --base "$1" --format json add-game "$admin_game" --all --apply >/dev/null
}
# The store as before an apply: the apply taken back (its undo is part of no timing).
admin_undo() {
    "$admin" --base "$1" undo --apply >/dev/null
}
plain_write() {
    "$plain" write "$1/users" "$1/users/default/cfg/$admin_game" >/dev/null
}
plain_unwrite() {
    "$plain" unwrite "$1/users" "$1/users/default/cfg/$admin_game" >/dev/null
}
# The plan must plan a file for every player but the template, and the apply write it.
admin_check() {
    local base=$1 expected=$2 got
    got=$("$admin" --base "$base" --format json add-game "$admin_game" --all | jq '.changes | length') || true
    [[ $got == "$expected" ]] || fail "the admin plan holds $got changes, expected $expected"
}
# peak_kib <command...>: its peak resident memory in KiB, as the kernel counted it for the
# child (kestrovin-peakrss), its output thrown away.
peak_kib() {
    { "$peakrss" "$@" 2>&1 >/dev/null || true; } | awk '$1 == "maxrss_kib" { print $2 }'
}

# compare_reset <label> <anchor label> <bound> <our reset> <anchor reset> -- <ours...> --
# <anchor...>: as compare, for commands that change the store: each run is followed by its
# reset, untimed, so every run starts from the same store.
compare_reset() {
    local label=$1 anchor_label=$2 bound=$3 ours_reset=$4 anchor_reset=$5
    shift 6
    local ours=() anchor=()
    while [[ $1 != -- ]]; do ours+=("$1"); shift; done
    shift
    anchor=("$@")
    local ours_us=() anchor_us=() r
    for ((r = -1; r < rounds; r++)); do
        if ((r % 2 == 0)); then
            run_timed "${ours[@]}"; ((r >= 0)) && ours_us+=("$elapsed"); $ours_reset
            run_timed "${anchor[@]}"; ((r >= 0)) && anchor_us+=("$elapsed"); $anchor_reset
        else
            run_timed "${anchor[@]}"; ((r >= 0)) && anchor_us+=("$elapsed"); $anchor_reset
            run_timed "${ours[@]}"; ((r >= 0)) && ours_us+=("$elapsed"); $ours_reset
        fi
    done
    local m_ours m_anchor
    m_ours=$(median "${ours_us[@]}")
    m_anchor=$(median "${anchor_us[@]}")
    awk -v l="$label" -v al="$anchor_label" -v o="$m_ours" -v a="$m_anchor" -v b="$bound" 'BEGIN {
        ratio = o / a
        printf "%-22s ours %9.1f ms   %-22s %9.1f ms   ratio %5.2f   bound %s   %s\n",
               l, o / 1000, al, a / 1000, ratio, b, (b == "none" || ratio <= b ? "PASS" : "FAIL")
        exit (b == "none" || ratio <= b ? 0 : 1) }' || failed=1
}

if ((!private)); then
    echo "machine: $(nproc) cores, $(lscpu | sed -n 's/^Model name: *//p' | head -1)," \
         "$(awk '/MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo) RAM," \
         "load average $(cut -d' ' -f1-3 /proc/loadavg)"
fi

run_local_lines() {
    generate "$tree" "$players"
    local users=$tree/base/users
    local cfg=$users/collector/cfg
    local ucfg_files=("$cfg"/*.ucfg)
    echo "tree: $tree ($players players, $((${#ucfg_files[@]})) game profiles of one player)"
    echo "rounds: $rounds per side, medians of fresh processes"

    check_count "lcfg catalog" "$players" "$scan" lcfg "$users"
    check_count "copy catalog" "$((players * files_per_player))" "$scan" copy "$users"
    check_count "ucfg catalog" "$collector_games" "$scan" ucfg "$cfg" '\users\collector'
    local lcfg_files
    lcfg_files=$(find "$users" -name user.lcfg | wc -l)
    ((lcfg_files == players)) || fail "find sees $lcfg_files user.lcfg files, expected $players"

    compare "lcfg catalog" "find -exec cat" 1.2 -- "$scan" lcfg "$users" \
        -- find "$users" -name user.lcfg -exec cat {} +
    compare "copy catalog" "find" 1.5 -- "$scan" copy "$users" -- find "$users"
    compare "ucfg game list (200)" "cat of the 200" 1.5 -- "$scan" ucfg "$cfg" '\users\collector' \
        -- cat "${ucfg_files[@]}"

    local read_players
    read_players=$("$check" --base "$tree/base" --format json | jq '.summary.players') || true
    ((read_players == players)) || fail "the store check read $read_players players, expected $players"
    compare "store check" "find -type f -exec cat" 1.0 -- check_store "$tree/base" \
        -- find "$users" -type f -exec cat {} +
    check_scale_lines

    local save_line
    save_line=$("$save" "$users/collector/user.lcfg" "$saves") || fail "the save tool failed"
    awk -v line="$save_line" 'BEGIN {
        n = split(line, f, " +")
        for (i = 1; i < n; i += 2) v[f[i]] = f[i + 1]
        printf "%-22s median %.2f ms per save (fastest %.2f, slowest %.2f, %d saves), " \
               "fsync calls per save %s\n",
               "player save", v["median_us"] / 1000, v["min_us"] / 1000, v["max_us"] / 1000,
               v["saves"], v["fsyncs_per_save"] }'

    # The administrator's tool: no bound against the plain tools here (a local disk makes
    # both a matter of the processor), but a store of this size within seconds.
    admin_add "$tree/base"
    admin_check "$tree/base" "$((players - 1))"
    local base=$tree/base
    compare "admin plan (add-game)" "plain read x32" none -- admin_plan "$base" \
        -- "$plain" read "$users"
    compare_reset "admin apply (add-game)" "plain write x32" none "admin_undo $base" \
        "plain_unwrite $base" -- admin_apply "$base" -- plain_write "$base"
    local plan_kib
    plan_kib=$(peak_kib "$admin" --base "$base" --format json add-game "$admin_game" --all)
    printf '%-22s %s KiB (%.1f MiB) peak resident memory of the plan for %s players\n' \
        "admin plan memory" "$plan_kib" "$(awk -v k="$plan_kib" 'BEGIN { print k / 1024 }')" \
        "$((players - 1))"
    run_timed admin_apply "$base"
    local apply_us=$elapsed
    run_timed admin_undo "$base"
    awk -v a="$apply_us" -v u="$elapsed" -v n="$((players - 1))" 'BEGIN {
        printf "%-22s apply %.2f s, undo %.2f s for %d files; bound 10 s each   %s\n",
               "admin, whole store", a / 1e6, u / 1e6, n, (a < 1e7 && u < 1e7 ? "PASS" : "FAIL")
        exit !(a < 1e7 && u < 1e7) }' || failed=1
    admin_remove "$base"

    local rss_kib rss_mib
    rss_kib=$("$scan" lcfg "$users" --rss | awk '$1 == "maxrss_kib" { print $2 }') || true
    [[ -n $rss_kib ]] || fail "no peak memory reported"
    rss_mib=$(awk -v k="${rss_kib:-0}" 'BEGIN { print k / 1024 }')
    printf '%-22s %s KiB (%.1f MiB) peak resident memory of the lcfg walk of %s players\n' \
        "login list memory" "$rss_kib" "$rss_mib" "$players"
}

# The store check in proportion: the time of one profile's entries grows with the bytes
# read, and the memory of a store's findings does not grow with them.
check_scale_lines() {
    local dir=$build/checkscale n
    for n in 2500 10000; do
        generate_with "$dir/entries$n" --players 2 --games 1 --files 1 --skins 0 \
            --player-with-games collector:1 --entries "$n"
    done
    local found
    found=$("$check" --base "$dir/entries10000/base" --format tsv | grep -c $'\tlist-overflow\t') || true
    ((found == 10000)) || fail "the 10,000 entries: $found findings, expected 10000"
    compare "check 10,000 entries" "2,500 entries" 5.0 -- \
        check_store "$dir/entries10000/base" -- check_store "$dir/entries2500/base"

    local faults=8
    generate_with "$dir/faults" --players "$players" --games 3 --files "$files_per_player" \
        --skins 10 --player-with-games "collector:$collector_games" --faults "$faults"
    generate_with "$dir/nofaults" --players "$players" --games 3 --files "$files_per_player" \
        --skins 10 --player-with-games "collector:$collector_games"
    local format rss_faults rss_none count
    for format in tsv text json; do
        count=$("$check" --base "$dir/faults/base" --format tsv | tail -n +2 | wc -l) || true
        rss_faults=$(peak_kib "$check" --base "$dir/faults/base" --format "$format")
        rss_none=$(peak_kib "$check" --base "$dir/nofaults/base" --format "$format")
        awk -v f="$format" -v c="$count" -v a="$rss_faults" -v b="$rss_none" -v p="$players" 'BEGIN {
            mib = a / 1024
            printf "%-22s %d findings of %d players: peak %.1f MiB (%.1f MiB with none), bound 64 MiB   %s\n",
                   "check memory, " f, c, p, mib, b / 1024, (mib <= 64 ? "PASS" : "FAIL")
            exit (mib <= 64 ? 0 : 1) }' || failed=1
    done
    ((count >= 150000)) || fail "the store with faults gave $count findings, expected 150000 or more"
}

# generate_with <dir> <kestrovin-genbase arguments...>: as generate, with the arguments
# given.
generate_with() {
    local dir=$1
    shift
    local stamp=$dir/genbase-arguments
    if [[ ! -f $stamp || $(cat "$stamp") != "$*" ]]; then
        echo "generating the tree in $dir ..."
        rm -f "$stamp"
        "$genbase" "$dir" "$@" >/dev/null
        echo "$*" >"$stamp"
    fi
}

# --- the simulated share -------------------------------------------------------------
# The share tree is mounted through kestrovin-sharesim at <build>/sharemnt. The mount,
# the simulator, the display server and the editor are stopped on every way out of the
# script, and the mount is taken down with fusermount3 -u.
share_tree=$build/sharetree
mnt=$build/sharemnt
sim_pid=
xvfb_pid=
editor_pid=

is_mounted() {
    awk -v m="$mnt" '$5 == m { found = 1 } END { exit !found }' /proc/self/mountinfo
}

share_unmount() {
    if is_mounted; then
        fusermount3 -u "$mnt" 2>/dev/null || fusermount3 -u -z "$mnt" 2>/dev/null || true
    fi
    if [[ -n $sim_pid ]]; then
        local i
        for ((i = 0; i < 50; i++)); do
            kill -0 "$sim_pid" 2>/dev/null || break
            sleep 0.1
        done
        kill "$sim_pid" 2>/dev/null || true
        wait "$sim_pid" 2>/dev/null || true
        sim_pid=
    fi
    # A simulator that died leaves its mount disconnected; that goes too.
    if is_mounted; then
        fusermount3 -u -z "$mnt" 2>/dev/null || true
    fi
}

stop_editor() {
    if [[ -n $editor_pid ]]; then
        kill "$editor_pid" 2>/dev/null || true
        wait "$editor_pid" 2>/dev/null || true
        editor_pid=
    fi
}

cleanup() {
    stop_editor
    share_unmount
    if [[ -n $xvfb_pid ]]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
        xvfb_pid=
    fi
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

# share_mount <delay in us> [simulator options...]: true once the share answers at $mnt.
share_mount() {
    local delay_us=$1
    shift
    share_unmount
    mkdir -p "$mnt"
    "$sharesim" --delay-us "$delay_us" "$@" "$share_tree" "$mnt" 2>"$build/sharesim.log" &
    sim_pid=$!
    local i
    for ((i = 0; i < 100; i++)); do
        [[ -e $mnt/.sharesim ]] && return 0
        kill -0 "$sim_pid" 2>/dev/null || break
        sleep 0.1
    done
    share_unmount
    return 1
}

# The simulator's counters, "name value" lines, into $counters.
counters=
read_counters() { counters=$(<"$mnt/.sharesim"); }
reset_counters() { echo reset >"$mnt/.sharesim"; }
counter() { awk -v k="$1" '$1 == k { print $2 }' <<<"$counters"; }
# What a caller waited for: every request but the releases and forgets the kernel sends
# on its own.
awaited() {
    awk '$1 == "total" { t = $2 } $1 == "release" || $1 == "releasedir" || $1 == "forget" {
        n += $2 } END { print t - n }' <<<"$counters"
}
kinds() {
    awk '$2 > 0 && $1 !~ /^(delay_us|total|max_in_flight|max_in_flight_all|late_us)$/ {
        printf "%s%s %s", sep, $1, $2; sep = ", " } END { print "" }' <<<"$counters"
}

# share_side <label> <side> <expected entries or -> <delay ms> <command...>: times the
# command over the share $share_rounds times (median), checks the entries it printed,
# and prints its line with the requests of its last run; the time into $side_us.
side_us=0
side_reset=
share_side() {
    local label=$1 side=$2 expected=$3 delay=$4
    shift 4
    local times=() r out=$build/share-side-output
    for ((r = 0; r < share_rounds; r++)); do
        reset_counters
        local start=$EPOCHREALTIME
        "$@" >"$out" 2>&1 || fail "command failed over the share: $*"
        local stop=$EPOCHREALTIME
        times+=($((10#${stop//[.,]/} - 10#${start//[.,]/})))
        read_counters
        # A side that changes the store is followed by its reset, untimed and uncounted.
        [[ -z $side_reset ]] || $side_reset
        if [[ $expected != - ]]; then
            local got
            got=$(awk '$1 == "entries" { print $2 }' "$out")
            [[ $got == "$expected" ]] || fail "$label over the share: $got entries, expected $expected"
        fi
    done
    side_us=$(median "${times[@]}")
    local waits
    waits=$(awaited)
    awk -v l="$label" -v s="$side" -v t="$side_us" -v n="$(counter total)" -v w="$waits" \
        -v d="$delay" -v m="$(counter max_in_flight)" -v late="$(counter late_us)" 'BEGIN {
        printf "%-22s %-15s %10.1f ms  %6d requests, %6d awaited x %s ms = %9.1f ms, " \
               "in flight %d, late %.3f ms\n",
               l, s, t / 1000, n, w, d, w * d, m, (n ? late / n / 1000 : 0) }'
    echo "                       requests: $(kinds)"
    in_flight_note
}

# Each side keeps at most $parallelism requests in flight; more means that another
# process used the share during the run, and its figures are not this side's alone.
side_parallelism=
in_flight_note() {
    local m
    m=$(counter max_in_flight)
    if ((m > ${side_parallelism:-$parallelism})); then
        echo "                       NOTE: $m requests in flight at once, more than this side makes:" \
             "another process used the share during this run"
    fi
}

# floor_line <listings> <profiles read> <delay ms>: what no walk can avoid, one listing
# per directory and one open and one read per profile, each a round trip, spread over
# the requests the walk keeps in flight; beside the time of the last side. Then the
# floor of the requests the walk did make (the simulator's awaited count), spread the
# same way: how well the walk overlaps what it asks.
floor_line() {
    awk -v l="$1" -v p="$2" -v d="$3" -v k="$parallelism" -v t="$side_us" -v w="$(awaited)" 'BEGIN {
        n = l + 2 * p
        f = n * d / k
        c = w * d / k
        printf "                       floor: (%d listings + 2 x %d profiles) x %s ms / %d = %.1f ms; time / floor %.2f\n",
               l, p, d, k, f, (t / 1000) / f
        printf "                       counted floor: %d awaited x %s ms / %d = %.1f ms; time / counted floor %.2f\n",
               w, d, k, c, (t / 1000) / c }'
}

# editor_login <dir holding system/kestrovin.ini>: starts the editor there and waits
# until its login form is on the screen; the time into $editor_us.
editor_title="KestrovinConfig : доступ к профайлу"
editor_us=0
editor_login() {
    local start=$EPOCHREALTIME
    (cd "$1" && exec "$editor") >"$build/editor.log" 2>&1 &
    editor_pid=$!
    local stop=
    while :; do
        if xdotool search --onlyvisible --name "^$editor_title\$" >/dev/null 2>&1; then
            stop=$EPOCHREALTIME
            break
        fi
        if ! kill -0 "$editor_pid" 2>/dev/null; then
            fail "the editor ended before its login form showed (see $build/editor.log)"
            editor_pid=
            return 1
        fi
        if (($(date +%s) - ${start%[.,]*} > 900)); then
            fail "no login form within 15 minutes"
            stop_editor
            return 1
        fi
        sleep 0.05
    done
    editor_us=$((10#${stop//[.,]/} - 10#${start//[.,]/}))
    return 0
}

# A display for the editor, when this machine has what it takes.
start_display() {
    if [[ ! -x $editor ]] || ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
        echo "editor lines skipped: they need the editor ($editor), Xvfb and xdotool"
        return 1
    fi
    local fd_file=$build/xvfb-display
    rm -f "$fd_file"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fd_file" 2>/dev/null &
    xvfb_pid=$!
    local i
    for ((i = 0; i < 100; i++)); do
        if [[ -s $fd_file ]]; then
            DISPLAY=:$(<"$fd_file")
            export DISPLAY
            return 0
        fi
        sleep 0.1
    done
    echo "editor lines skipped: Xvfb did not start"
    return 1
}

run_share_lines() {
    echo
    if [[ ! -x $sharesim ]]; then
        echo "share lines skipped: $sharesim was not built (pkg-config found no fuse3; install libfuse3-dev)"
        return
    fi
    if [[ ! -e /dev/fuse ]]; then
        echo "share lines skipped: /dev/fuse is missing, so no FUSE file system can be mounted"
        return
    fi
    generate "$share_tree" "$share_players"
    local users=$share_tree/base/users
    # What the walks must find and what they cannot avoid, counted on the tree itself.
    local profiles listings_lcfg listings_copy games
    profiles=$(find "$users" -mindepth 2 -maxdepth 2 -name user.lcfg | wc -l)
    listings_lcfg=$(find "$users" -maxdepth 1 -type d | wc -l)
    listings_copy=$(find "$users" -type d | wc -l)
    games=$(find "$users/collector/cfg" -maxdepth 1 -name '*.ucfg' | wc -l)
    local ucfgs
    ucfgs=$(find "$users" -name '*.ucfg' | wc -l)
    ((profiles == share_players)) || fail "the share tree holds $profiles players, expected $share_players"
    local names=()
    mapfile -t names < <(cd "$users/collector/cfg" && ls -f -- *.ucfg)
    # The tree behind the share is read from a warm page cache, as a server's would be.
    find "$share_tree" -type f -exec cat {} + >/dev/null

    local editor_dir=$build/sharework
    local display=0
    if start_display; then
        display=1
        # The editor runs where system/kestrovin.ini names the base through the mount.
        local base_text=$mnt/base
        mkdir -p "$editor_dir/system"
        printf '[CLIENT]\r\nSERVER=%s\r\n' "${base_text//\//\\}" >"$editor_dir/system/kestrovin.ini"
        if editor_login "$share_tree"; then
            stop_editor
            printf '%-22s %10.1f ms until the login form shows, local disk, %d players\n' \
                "editor login form" "$(awk -v t="$editor_us" 'BEGIN { print t / 1000 }')" \
                "$share_players"
        fi
    fi

    echo "share: kestrovin-sharesim over $share_tree, $share_players players, kernel caches off," \
         "$share_rounds run(s) per side (median); load average $(cut -d' ' -f1-3 /proc/loadavg)"
    local delay delay_us
    for delay in $share_delays; do
        delay_us=$(awk -v d="$delay" 'BEGIN { printf "%d", d * 1000 + 0.5 }')
        if ! share_mount "$delay_us"; then
            echo "share lines skipped: mounting the simulated share failed:" \
                 "$(tr '\n' ' ' <"$build/sharesim.log")"
            return
        fi
        local m_users=$mnt/base/users
        local m_cfg=$m_users/collector/cfg
        echo "-- $delay ms per request"
        # The first walk after the mount meets names the kernel has not seen yet, and the
        # kernel looks those up one or a few at a time per directory; it is shown apart.
        # Then one untimed walk of the whole tree, so every line below finds the names
        # known, as on a client that has used the share before.
        share_side "lcfg catalog" "ours, first" "$profiles" "$delay" "$scan" lcfg "$m_users"
        "$scan" copy "$mnt/base" >/dev/null
        share_side "lcfg catalog" "ours" "$profiles" "$delay" "$scan" lcfg "$m_users"
        floor_line "$listings_lcfg" "$profiles" "$delay"
        share_side "lcfg catalog" "find -exec cat" - "$delay" \
            find "$m_users" -name user.lcfg -exec cat {} +
        share_side "copy catalog" "ours" "$((profiles * files_per_player))" "$delay" \
            "$scan" copy "$m_users"
        floor_line "$listings_copy" 0 "$delay"
        share_side "copy catalog" "find" - "$delay" find "$m_users"
        share_side "ucfg game list ($games)" "ours" "$games" "$delay" \
            "$scan" ucfg "$m_cfg" '\users\collector'
        floor_line 1 "$games" "$delay"
        share_side "ucfg game list ($games)" "cat of the $games" - "$delay" \
            cat "${names[@]/#/$m_cfg/}"

        # The whole store checked: every player's directory and cfg listed, every profile
        # read, the places the editor writes asked; bound 1.3 of its counted floor.
        share_side "store check" "ours" - "$delay" check_store "$mnt/base"
        floor_line "$((listings_lcfg + profiles))" "$((profiles + ucfgs))" "$delay"
        local counted
        counted=$(awk -v w="$(awaited)" -v d="$delay" -v k="$parallelism" -v t="$side_us" \
            'BEGIN { c = w * d / k; printf "%.2f", (t / 1000) / c }')
        awk -v r="$counted" 'BEGIN { exit !(r <= 1.3) }' ||
            fail "store check over the share: time / counted floor $counted, bound 1.3"
        echo "                       store check: time / counted floor $counted, bound 1.3"

        # Requests per save: the difference between runs of 1 and 1 + 4 saves, so the
        # tool's own reading of the profile before and after does not count.
        local one one_kinds more line
        reset_counters
        "$save" "$m_users/collector/user.lcfg" 1 >/dev/null || fail "the save tool failed over the share"
        read_counters
        one=$(counter total)
        one_kinds=$(kinds)
        reset_counters
        line=$("$save" "$m_users/collector/user.lcfg" 5) || fail "the save tool failed over the share"
        read_counters
        more=$(counter total)
        awk -v line="$line" -v one="$one" -v more="$more" -v m="$(counter max_in_flight)" 'BEGIN {
            n = split(line, f, " +")
            for (i = 1; i < n; i += 2) v[f[i]] = f[i + 1]
            printf "%-22s median %.2f ms per save (fastest %.2f, slowest %.2f, %d saves), " \
                   "%.1f requests per save, most in flight %d\n",
                   "player save", v["median_us"] / 1000, v["min_us"] / 1000, v["max_us"] / 1000,
                   v["saves"], (more - one) / 4, m }'
        echo "                       requests of a run with one save, the tool's reads included: $one_kinds"

        # The administrator's tool: the plan of a new game for every player against a
        # 32-way read of every player's profile (bound 1.5), its apply against a 32-way
        # writer that checks the name, writes aside, flushes and links (bound 2); the
        # bounds hold from 2 ms a request on, where the round trips are what is measured.
        local m_base=$mnt/base plan_us apply_us bounded
        bounded=$(awk -v d="$delay" 'BEGIN { print (d >= 2) }')
        admin_add "$share_tree/base"
        admin_check "$m_base" "$((profiles - 1))"
        share_side "admin plan (add-game)" "ours" - "$delay" admin_plan "$m_base"
        plan_us=$side_us
        share_side "admin plan (add-game)" "plain read x32" "$((profiles - 1))" "$delay" \
            "$plain" read "$m_users"
        admin_ratio "admin plan" "$plan_us" "$side_us" 1.5 "$bounded"
        # The tool writes 64 files at once (kApplyThreads), its walk reads 32 players.
        side_reset="admin_undo $m_base" side_parallelism=64
        share_side "admin apply (add-game)" "ours" - "$delay" admin_apply "$m_base"
        apply_us=$side_us
        side_parallelism=
        side_reset="plain_unwrite $m_base"
        share_side "admin apply (add-game)" "plain write x32" "$((profiles - 1))" "$delay" \
            plain_write_counted "$m_base"
        side_reset=
        admin_ratio "admin apply" "$apply_us" "$side_us" 2 "$bounded"
        admin_remove "$share_tree/base"

        if ((display)); then
            editor_share_line "editor login form" "$editor_dir" "$profiles"
            # The same with the kernel keeping names and attributes for a second, as a
            # client with metadata caching does.
            if share_mount "$delay_us" --entry-timeout 1 --attr-timeout 1; then
                # A fresh mount: the kernel meets the names anew (see above).
                "$scan" copy "$mnt/base" >/dev/null
                editor_share_line "editor, names cached" "$editor_dir" "$profiles"
            else
                fail "the share did not mount again with caching"
            fi
        fi
        share_unmount
    done
}

# The plain writer with its "entries" line, as share_side checks it.
plain_write_counted() {
    "$plain" write "$1/users" "$1/users/default/cfg/$admin_game"
}

# admin_ratio <label> <ours us> <anchor us> <bound> <bounded 0|1>
admin_ratio() {
    awk -v l="$1" -v o="$2" -v a="$3" -v b="$4" -v on="$5" 'BEGIN {
        r = o / a
        printf "                       %s: ours / plain %.2f, bound %s%s   %s\n", l, r, b,
               (on ? "" : " (from 2 ms on)"), (!on || r <= b ? "PASS" : "FAIL")
        exit (!on || r <= b ? 0 : 1) }' || failed=1
}

# editor_share_line <label> <dir holding system/kestrovin.ini> <profiles>
editor_share_line() {
    reset_counters
    editor_login "$2" || return 0
    read_counters
    stop_editor
    printf '%-22s %10.1f ms until the login form shows, %d requests, %d awaited, in flight %d, late %.3f ms\n' \
        "$1" "$(awk -v t="$editor_us" 'BEGIN { print t / 1000 }')" \
        "$(counter total)" "$(awaited)" "$(counter max_in_flight)" \
        "$(awk -v l="$(counter late_us)" -v n="$(counter total)" 'BEGIN { print n ? l / n / 1000 : 0 }')"
    echo "                       requests: $(kinds)"
    (($(counter open) >= $3)) ||
        fail "the login form showed before every profile was read ($(counter open) opens)"
}

# The share lines run in a mount namespace of their own where the system allows it:
# there the mount is seen by the benchmark's own processes only, so nothing else on the
# machine walks into it (slowing itself and these figures), and it cannot outlive them.
run_share_part() {
    if ((!private)) && command -v unshare >/dev/null &&
        unshare --mount --propagation private true 2>/dev/null; then
        unshare --mount --propagation private -- "${BASH_SOURCE[0]}" "${all_args[@]}" \
            --share-only --no-build --in-private-mounts || failed=1
        return 0
    fi
    ((private)) || echo "note: the share is mounted where every process of this machine sees it"
    run_share_lines
}

((local_lines)) && run_local_lines
((share)) && run_share_part

# Inside the namespace only the status goes back; the caller prints the result.
((private)) && exit "$failed"
if ((failed)); then
    echo "RESULT: FAIL"
    exit 1
fi
echo "RESULT: PASS"

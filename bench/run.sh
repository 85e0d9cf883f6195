#!/usr/bin/env bash
# Times the editor's catalog walks and the player save on a synthetic base tree against
# plain tools reading the same files, and fails when a ratio passes its bound.
#
#   bench/run.sh [--build DIR] [--tree DIR] [--rounds N] [--players N] [--saves N]
#                [--no-build]
#
# --build  build directory (default <repo>/build-bench); the bench tools are built there
# --tree   where the generated tree lives (default <build>/benchtree); its path must
#          hold no "." and no directory whose name begins with "base"
# --rounds timed runs of each side (default 7); the figure of a side is their median
# --players players in the tree (default 20000); the tree is made again only when its
#          arguments change
# --saves  player saves timed inside the save tool (default 25)
#
# Every timed run is a fresh process. Both sides of a comparison run once untimed first,
# so both read from a warm page cache; then they alternate, and the side that goes first
# changes every round. Exit status 1 when a bound is broken or a check fails.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$repo/build-bench
tree=
rounds=7
players=20000
saves=25
collector_games=200
do_build=1

usage() {
    sed -n '2,18p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//' >&2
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
        *) usage ;;
    esac
done
[[ $rounds =~ ^[1-9][0-9]*$ && $players =~ ^[1-9][0-9]*$ && $saves =~ ^[1-9][0-9]*$ ]] || usage
build=$(realpath -m "$build")
tree=$(realpath -m "${tree:-$build/benchtree}")

if ((do_build)); then
    if [[ ! -f $build/CMakeCache.txt ]]; then
        cmake -S "$repo" -B "$build" -G Ninja -DKESTROVIN_BENCH=ON >/dev/null
    fi
    ninja -C "$build" -j2 kestrovin-genbase kestrovin-scan kestrovin-save >/dev/null
fi
genbase=$build/kestrovin-genbase
scan=$build/kestrovin-scan
save=$build/kestrovin-save
for tool in "$genbase" "$scan" "$save"; do
    if [[ ! -x $tool ]]; then
        echo "run.sh: $tool is missing (build with KESTROVIN_BENCH=ON)" >&2
        exit 1
    fi
done

# The tree is made once per set of arguments; making it takes longer than the timing.
files_per_player=2
gen_args=(--players "$players" --games 3 --files "$files_per_player" --skins 10
          --player-with-games "collector:$collector_games")
stamp=$tree/genbase-arguments
if [[ ! -f $stamp || $(cat "$stamp") != "${gen_args[*]}" ]]; then
    echo "generating the tree in $tree ..."
    rm -f "$stamp"
    "$genbase" "$tree" "${gen_args[@]}"
    echo "${gen_args[*]}" >"$stamp"
fi
users=$tree/base/users
cfg=$users/collector/cfg
ucfg_files=("$cfg"/*.ucfg)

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

# compare <label> <anchor label> <bound> -- <our command...> -- <anchor command...>
compare() {
    local label=$1 anchor_label=$2 bound=$3
    shift 4
    local ours=() anchor=()
    while [[ $1 != -- ]]; do ours+=("$1"); shift; done
    shift
    anchor=("$@")

    run_timed "${ours[@]}"
    run_timed "${anchor[@]}"
    local ours_us=() anchor_us=() r
    for ((r = 0; r < rounds; r++)); do
        if ((r % 2 == 0)); then
            run_timed "${ours[@]}"; ours_us+=("$elapsed")
            run_timed "${anchor[@]}"; anchor_us+=("$elapsed")
        else
            run_timed "${anchor[@]}"; anchor_us+=("$elapsed")
            run_timed "${ours[@]}"; ours_us+=("$elapsed")
        fi
    done
    local m_ours m_anchor
    m_ours=$(median "${ours_us[@]}")
    m_anchor=$(median "${anchor_us[@]}")
    awk -v l="$label" -v al="$anchor_label" -v o="$m_ours" -v a="$m_anchor" -v b="$bound" 'BEGIN {
        ratio = o / a
        printf "%-22s ours %9.1f ms   %-22s %9.1f ms   ratio %5.2f   bound %.1f   %s\n",
               l, o / 1000, al, a / 1000, ratio, b, (ratio <= b ? "PASS" : "FAIL")
        exit (ratio <= b ? 0 : 1) }' || failed=1
}

# The walks must find what the tree holds, or the timing measured something else.
check_count() {
    local what=$1 expected=$2
    shift 2
    local got
    got=$("$@" | awk '$1 == "entries" { print $2 }') || true
    [[ $got == "$expected" ]] || fail "$what: $got entries, expected $expected"
}

echo "machine: $(nproc) cores, $(lscpu | sed -n 's/^Model name: *//p' | head -1)," \
     "$(awk '/MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo) RAM," \
     "load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "tree: $tree ($players players, $((${#ucfg_files[@]})) game profiles of one player)"
echo "rounds: $rounds per side, medians of fresh processes"

check_count "lcfg catalog" "$players" "$scan" lcfg "$users"
check_count "copy catalog" "$((players * files_per_player))" "$scan" copy "$users"
check_count "ucfg catalog" "$collector_games" "$scan" ucfg "$cfg" '\users\collector'
lcfg_files=$(find "$users" -name user.lcfg | wc -l)
((lcfg_files == players)) || fail "find sees $lcfg_files user.lcfg files, expected $players"

compare "lcfg catalog" "find -exec cat" 1.2 -- "$scan" lcfg "$users" \
    -- find "$users" -name user.lcfg -exec cat {} +
compare "copy catalog" "find" 1.5 -- "$scan" copy "$users" -- find "$users"
compare "ucfg game list (200)" "cat of the 200" 1.5 -- "$scan" ucfg "$cfg" '\users\collector' \
    -- cat "${ucfg_files[@]}"

save_line=$("$save" "$users/collector/user.lcfg" "$saves") || fail "the save tool failed"
awk -v line="$save_line" 'BEGIN {
    n = split(line, f, " +")
    for (i = 1; i < n; i += 2) v[f[i]] = f[i + 1]
    printf "%-22s median %.2f ms per save (fastest %.2f, slowest %.2f, %d saves), " \
           "fsync calls per save %s\n",
           "player save", v["median_us"] / 1000, v["min_us"] / 1000, v["max_us"] / 1000,
           v["saves"], v["fsyncs_per_save"] }'

rss_kib=$("$scan" lcfg "$users" --rss | awk '$1 == "maxrss_kib" { print $2 }') || true
[[ -n $rss_kib ]] || fail "no peak memory reported"
rss_mib=$(awk -v k="${rss_kib:-0}" 'BEGIN { print k / 1024 }')
printf '%-22s %s KiB (%.1f MiB) peak resident memory of the lcfg walk of %s players\n' \
    "login list memory" "$rss_kib" "$rss_mib" "$players"

if ((failed)); then
    echo "RESULT: FAIL"
    exit 1
fi
echo "RESULT: PASS"

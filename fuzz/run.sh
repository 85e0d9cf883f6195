#!/usr/bin/env bash
# Runs each libFuzzer target for a while; fails when one of them finds an input that
# crashes or breaks its checks. The targets are built by CMake (KESTROVIN_FUZZ, with clang)
# in the fuzz build directory.
#
#   fuzz/run.sh [seconds=30] [fuzzer...]
#
# Fuzzers: ini path bmp (all by default). The build directory is $KESTROVIN_FUZZ_BUILD
# or <repo>/build-fuzz; each fuzzer keeps its growing corpus in <build>/corpus/<name>,
# seeded from fuzz/corpus/<name>, and a failing input in <build>/artifacts/<name>/.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${KESTROVIN_FUZZ_BUILD:-$repo/build-fuzz}
seconds=${1:-30}
usage() {
    sed -n '2,10p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//' >&2
    exit 2
}
[[ $seconds =~ ^[1-9][0-9]*$ ]] || usage
shift || true
fuzzers=("$@")
((${#fuzzers[@]})) || fuzzers=(ini path bmp)
targets=()
for name in "${fuzzers[@]}"; do
    case $name in
        ini | path | bmp) targets+=("${name}_fuzz") ;;
        *) echo "run.sh: no fuzzer named $name" >&2; exit 2 ;;
    esac
done

cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER="${CXX_FUZZ:-clang++}" -DKESTROVIN_FUZZ=ON -DKESTROVIN_BENCH=OFF >/dev/null
cmake --build "$build" --target "${targets[@]}"

failed=0
for name in "${fuzzers[@]}"; do
    corpus=$build/corpus/$name
    artifacts=$build/artifacts/$name/
    mkdir -p "$corpus" "$artifacts"
    if [[ -d $repo/fuzz/corpus/$name ]]; then
        cp -n "$repo/fuzz/corpus/$name"/* "$corpus"/ 2>/dev/null || true
    fi
    dict=()
    [[ -f $repo/fuzz/$name.dict ]] && dict=(-dict="$repo/fuzz/$name.dict")
    log=$build/$name.log
    echo "running $name for ${seconds}s (log $log)"
    started=$build/$name.started
    touch "$started"
    status=0
    "$build/${name}_fuzz" "$corpus" "${dict[@]}" -max_total_time="$seconds" -max_len=4096 \
        -print_final_stats=1 -artifact_prefix="$artifacts" >"$log" 2>&1 || status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    found=$(find "$artifacts" -type f -newer "$started" | wc -l)
    took=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
    inputs=$(find "$corpus" -type f | wc -l)
    echo "  $name: ${runs:-?} runs in ${took:-?} s, corpus $inputs inputs, exit $status," \
         "$found failing input(s)"
    if ((status != 0 || found != 0)); then
        failed=1
        find "$artifacts" -type f -newer "$started" -printf '  failing input: %p\n'
        grep -m3 -E 'ERROR|ini_fuzz:|path_fuzz:|runtime error' "$log" | sed 's/^/  /' || true
    fi
done
exit "$failed"

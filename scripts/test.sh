#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the whole suite, the
# Windows side under Wine, the whole suite again built with AddressSanitizer and
# UndefinedBehaviorSanitizer, and each fuzzer for a short while. KESTROVIN_QUICK=1 runs
# only the first two parts; KESTROVIN_WINDOWS=0 leaves the Windows side out.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
jobs=$(nproc)

build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$jobs"
ctest --test-dir "$build" --output-on-failure -j"$jobs"

# The Windows side, built with mingw-w64 and tested under Wine (build-win/).
[[ "${KESTROVIN_WINDOWS:-1}" == 1 ]] && ./scripts/test-windows.sh

[[ "${KESTROVIN_QUICK:-0}" == 1 ]] && exit 0

asan=${ASAN_BUILD_DIR:-build-asan}
cmake -S . -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTROVIN_SANITIZE=ON >/dev/null
cmake --build "$asan" -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp \
  ctest --test-dir "$asan" --output-on-failure -j"$jobs"

./fuzz/run.sh "${KESTROVIN_FUZZ_SECONDS:-30}"

#!/usr/bin/env bash
# The Windows side builds from a fresh clone with the toolchain file alone, as the README
# says: the repository's files (as git lists them, changes not yet committed included, no
# build directory) copied into a directory of their own, configured with nothing but
# -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake and built without a display. The programs
# must be made, and the build must say why the help is not.
#   windows_fresh_clone_test.sh <source directory> <output directory>
set -euo pipefail
src=$1 out=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v git >/dev/null || fail "git is needed to list the repository's files"
git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1 || fail "$src is no git checkout"

rm -rf "$out"
clone=$out/clone
mkdir -p "$clone"
(cd "$src" && git ls-files -z --cached --others --exclude-standard) |
  while IFS= read -r -d '' file; do
    [[ -e "$src/$file" ]] && printf '%s\0' "$file"
  done | (cd "$src" && xargs -0 cp --parents -t "$clone")
[[ -f "$clone/cmake/mingw-w64.cmake" ]] || fail "the copy has no cmake/mingw-w64.cmake"

build=$out/build
jobs=$(nproc)
((jobs > 8)) && jobs=8
stop_wine() { [[ -d "$build/wineprefix" ]] && "$clone/cmake/wine.sh" "$build/wineprefix" stop; return 0; }
trap stop_wine EXIT
(cd "$clone" && env -u DISPLAY cmake -S . -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake) >"$out/configure.log" 2>&1 ||
  { tail -n 30 "$out/configure.log" >&2; fail "configuring the fresh clone failed ($out/configure.log)"; }
env -u DISPLAY cmake --build "$build" -j "$jobs" >"$out/build.log" 2>&1 ||
  { tail -n 30 "$out/build.log" >&2; fail "building the fresh clone failed ($out/build.log)"; }

for program in KestrovinConfig.exe kestrovin-check.exe; do
  [[ -s "$build/$program" ]] || fail "the fresh clone's build made no $program"
done
grep -q 'kestrovinconfig.chm is not made: no display' "$out/build.log" ||
  fail "the build without a display did not say why it made no help ($out/build.log)"
[[ ! -e "$build/help/kestrovinconfig.chm" ]] || fail "a help was made without the program's screens"
stop_wine
trap - EXIT
rm -rf "$clone" "$build"
echo PASS

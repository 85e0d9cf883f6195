# shellcheck shell=bash
# Sourced by the console tools' tests: a tool run on a terminal (script) over a slow
# share, for its progress line, which shows only on a terminal and only for work past a
# second.
#
#   on_slow_share SHARESIM TREE DELAY_US DIR COMMAND
#
# mounts TREE through SHARESIM (every request DELAY_US late) at DIR/mnt, runs COMMAND (a
# shell text, "$mnt" standing for the mount) on a terminal with its screen kept in
# DIR/typescript, and takes the mount down. Status 1, the reason on standard output, when
# there is no simulator, FUSE or script here, or the share did not mount.
on_slow_share() {
  local sharesim=$1 tree=$2 delay=$3 dir=$4 command=$5
  if [[ -z "$sharesim" || ! -x "$sharesim" || ! -e /dev/fuse ]] || ! command -v script >/dev/null; then
    echo "no share simulator, FUSE or script here"
    return 1
  fi
  local mnt=$dir/mnt sim
  mkdir -p "$mnt"
  "$sharesim" --delay-us "$delay" "$tree" "$mnt" 2>"$dir/sharesim.log" &
  sim=$!
  for _ in $(seq 50); do [[ -e "$mnt/.sharesim" ]] && break; sleep 0.1; done
  if [[ ! -e "$mnt/.sharesim" ]]; then
    kill "$sim" 2>/dev/null || true
    echo "the share simulator did not mount ($(cat "$dir/sharesim.log"))"
    return 1
  fi
  LC_ALL=C.UTF-8 script -qec "${command//\$mnt/$mnt}" "$dir/typescript" >/dev/null 2>&1 || true
  fusermount3 -u "$mnt" 2>/dev/null || true
  wait "$sim" 2>/dev/null || true
}

#!/usr/bin/env bash
# Runs one journey against the built editor under its own Xvfb server:
#   run.sh <journey> <kestrovinconfig> <kestrovin-demo> <output directory>
# Screenshots go to <output directory>/<journey>/.
set -euo pipefail
journey=$1 program=$2 demo=$3 out=$4
work="$out/$journey/work"
rm -rf "$work"
mkdir -p "$work"
"$demo" "$work/demo" >/dev/null
export PROGRAM="$program" WORK="$work" SHOTS="$out/$journey"
exec xvfb-run -a -s "-screen 0 1024x768x24" "$(dirname "$0")/journeys.sh" "$journey"

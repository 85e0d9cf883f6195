#!/usr/bin/env bash
# Checks every shell script of the repository with shellcheck (settings in .shellcheckrc):
# a finding is fixed, or silenced on its line with the reason.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t scripts < <(find . \( -path './build*' -o -path './.git' \) -prune -o \
                            \( -name '*.sh' -o -path './.ci/run' \) -type f -print | sort)
shellcheck "${scripts[@]}"
echo "shellcheck: ${#scripts[@]} scripts clean"

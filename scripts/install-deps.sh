#!/usr/bin/env bash
# Installs everything the project needs to build, test, benchmark and fuzz on
# Debian 12. Idempotent: when every package is present it prints nothing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libgl-dev
  libgtest-dev
  clang libclang-rt-14-dev
  xvfb xauth xdotool x11-utils imagemagick openbox
  fonts-dejavu-core fonts-dejavu-extra
  findutils coreutils util-linux procps jq python3
  fuse3 libfuse3-dev
  samba smbnetfs python3-impacket
  g++-mingw-w64-x86-64-posix googletest wine64 fonts-wine zip unzip
  fp-utils
  shellcheck
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

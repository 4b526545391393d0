#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, run and test, when any is missing.
#   tools/install-deps.sh            to build and play
#   tools/install-deps.sh --package  also what building and checking the Debian package takes
#                                    (test.sh asks for it: the suite checks the package)
set -euo pipefail
packages=(build-essential cmake pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  nlohmann-json3-dev libsndfile1-dev libpng-dev desktop-file-utils libgtest-dev libgmock-dev googletest libbenchmark-dev python3)
if [ "${1:-}" = --package ]; then
  packages+=(debhelper dpkg-dev lintian appstream fonts-dejavu-core man-db)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo_cmd apt-get update -q
$sudo_cmd apt-get install -y -q "${missing[@]}"

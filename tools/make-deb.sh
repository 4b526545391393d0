#!/usr/bin/env bash
# Builds the Debian package (debian/) from this source tree, as Debian builds
# it: a copy of the tree in a folder of its own, dpkg-buildpackage, the .deb
# files left in OUT_DIR. Installs debhelper and the build dependencies when
# missing. PIZZA_JOBS=N builds with N jobs (default: one per core).
#   tools/make-deb.sh [OUT_DIR]        (default: dist/)
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD
out=$(realpath -m "${1:-dist}")
tools/install-deps.sh --package

work=$(mktemp -d "${TMPDIR:-/tmp}/pizza-counter-deb.XXXXXX")
trap 'rm -rf "$work"' EXIT
# The tree as git sees it, uncommitted changes included; build folders are not copied.
mkdir "$work/pizza-counter"
if git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git -C "$src" ls-files -z --cached --others --exclude-standard |
    (cd "$src" && xargs -0 tar -cf - --no-recursion --ignore-failed-read) | tar -xf - -C "$work/pizza-counter"
else
  tar -cf - --exclude='./build*' --exclude=./dist . | tar -xf - -C "$work/pizza-counter"
fi
(cd "$work/pizza-counter" &&
  DEB_BUILD_OPTIONS="parallel=${PIZZA_JOBS:-$(nproc)} ${DEB_BUILD_OPTIONS:-}" \
    dpkg-buildpackage -b -us -uc >"$work/build.log" 2>&1) || { tail -n 40 "$work/build.log" >&2; exit 1; }
mkdir -p "$out"
mv "$work"/*.deb "$out"/
ls "$out"/*.deb

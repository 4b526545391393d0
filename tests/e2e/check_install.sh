#!/usr/bin/env bash
# The game installs like a desktop game: `cmake --install` into a temporary
# prefix, the installed binary starts headless with the installed assets, the
# desktop entry validates, the icons are in place, and `cpack -G DEB` makes a
# package that declares the SDL2 runtime packages.
#   check_install.sh BUILD_DIR WORK_DIR
set -euo pipefail
build=$1 work=$2
rm -rf "$work"
mkdir -p "$work"
prefix="$work/prefix"
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
game="$prefix/bin/pizza-counter"
[ -x "$game" ] || fail "no installed binary at $game"

# Started from the install, away from the source tree's assets.
out=$(cd "$work" && "$game" --headless --autoplay --seed 1 --seconds 5 2>"$work/stderr") || fail "installed game: exit $?"
echo "$out" | tail -n 1 | python3 -c 'import json,sys; s=json.loads(sys.stdin.read()); assert s["scenes"][0]=="1.MainMenu", s' \
  || fail "installed game printed no summary: $out"
"$game" --version | grep -Eq '^pizza-counter [0-9]+\.[0-9]+' || fail "--version: $("$game" --version)"

desktop="$prefix/share/applications/pizza-counter.desktop"
desktop-file-validate "$desktop" || fail "the desktop entry does not validate"
grep -q '^Categories=.*Game;' "$desktop" || fail "the desktop entry is not in the Game category"
[ -f "$prefix/share/icons/hicolor/scalable/apps/pizza-counter.svg" ] || fail "no scalable icon"
for size in 48 64 128 256 512; do
  [ -f "$prefix/share/icons/hicolor/${size}x${size}/apps/pizza-counter.png" ] || fail "no ${size}px icon"
done

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null) || fail "cpack -G DEB"
deb=$(ls "$work"/package/*.deb | head -n 1)
info=$(dpkg-deb -I "$deb")
for dep in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0; do
  echo "$info" | grep -q "Depends:.*$dep" || fail "the package does not declare $dep: $info"
done
files=$(dpkg-deb -c "$deb")
for f in ./usr/bin/pizza-counter ./usr/share/applications/pizza-counter.desktop ./usr/share/pizza-counter/assets/scenes/build.json; do
  echo "$files" | grep -q " $f\$" || fail "the package lacks $f"
done
echo "install, desktop entry and package: ok"

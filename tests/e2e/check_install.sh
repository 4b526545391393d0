#!/usr/bin/env bash
# The game installs like a desktop game: `cmake --install` into a temporary
# prefix, the installed binary starts headless with the installed assets, the
# desktop entry, the software centres' description and the man page are valid,
# the icons are in place. With --package also the Debian package: built as
# Debian builds it (tools/make-deb.sh), lintian finds no error and no warning,
# its Depends are computed, the program is hardened and stripped, and the
# unpacked package plays from its own data with no source tree left (in CI, or
# with PIZZA_PACKAGE_TEST=1: the package is a second build of the whole game).
#   check_install.sh SOURCE_DIR BUILD_DIR WORK_DIR [--package]
set -euo pipefail
src=$1 build=$2 work=$3 package=${4:-}
rm -rf "$work"
mkdir -p "$work"
prefix="$work/prefix"
fail() { echo "FAIL: $*" >&2; exit 1; }

# The tools the checks use, installed where missing (test.sh installs them first).
if [ -n "$package" ]; then "$src/tools/install-deps.sh" --package >/dev/null; fi

# An autoplay of a few seconds; the summary's first scene is the menu.
plays() {
  local game=$1 out
  out=$(cd "$work" && "$game" --headless --autoplay --seed 1 --seconds 5 --settings "$work/settings" 2>"$work/stderr") ||
    fail "$game: exit $?: $(cat "$work/stderr")"
  tail -n 1 <<<"$out" | python3 -c 'import json,sys; s=json.loads(sys.stdin.read()); assert s["scenes"][0]=="1.MainMenu", s' ||
    fail "$game printed no summary: $out"
}

# One version everywhere: the program's, the Debian changelog's, the newest release the software centres show.
version=$("$build/app/pizza-counter" --version | sed -n 's/^pizza-counter \([0-9.]*\).*/\1/p')
[ -n "$version" ] || fail "--version: $("$build/app/pizza-counter" --version)"
head -n 1 "$src/debian/changelog" | grep -q "^pizza-counter ($version)" ||
  fail "debian/changelog is not at version $version: $(head -n 1 "$src/debian/changelog")"
grep -m 1 '<release ' "$src/packaging/org.pizzacounter.PizzaCounter.metainfo.xml" | grep -q "version=\"$version\"" ||
  fail "the metainfo's newest release is not $version"

# ---------------------------------------------------------------- cmake --install
cmake --install "$build" --prefix "$prefix" >/dev/null
game="$prefix/bin/pizza-counter"
[ -x "$game" ] || fail "no installed binary at $game"
plays "$game"

desktop="$prefix/share/applications/pizza-counter.desktop"
desktop-file-validate "$desktop" || fail "the desktop entry does not validate"
grep -q '^Categories=.*Game;' "$desktop" || fail "the desktop entry is not in the Game category"
metainfo="$prefix/share/metainfo/org.pizzacounter.PizzaCounter.metainfo.xml"
appstreamcli validate --no-net "$metainfo" >"$work/appstream" 2>&1 || fail "the metainfo does not validate: $(cat "$work/appstream")"
[ -f "$prefix/share/icons/hicolor/scalable/apps/pizza-counter.svg" ] || fail "no scalable icon"
for size in 16 24 32 48 64 128 256 512; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/pizza-counter.png"
  file "$icon" | grep -q ", $size x $size," || fail "no ${size}px icon: $(file "$icon")"
done
man="$prefix/share/man/man6/pizza-counter.6"
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$man" 2>&1 >/dev/null) ||
  fail "man cannot read the man page"
[ -z "$warnings" ] || fail "the man page has faults: $warnings"
# Every flag of --help is in the man page.
for flag in $("$game" --help | sed -n 's/^  \(--[a-z-]*\).*/\1/p'); do
  grep -q "^\\\\fB${flag//-/\\\\-}\\\\fR" "$man" || fail "the man page lacks $flag"
done
found=$(find "$prefix/share/pizza-counter" -name '*.md')
[ -z "$found" ] || fail "developer notes installed with the game's data: $found"
[ -f "$prefix/share/doc/pizza-counter/LICENSE" ] || fail "no licence installed"

# ---------------------------------------------------------------- a player's desktop
# With no display: one message, exit 2, no window on a driver nobody sees.
err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 "$game" 2>&1 >/dev/null) && status=0 || status=$?
[ "$status" = 2 ] || fail "with no display the game exits $status, not 2: $err"
[ "$(wc -l <<<"$err")" = 1 ] && [[ "$err" == *"no display"* ]] || fail "with no display, not one message: $err"

# A window (SDL's invisible test display) with no sound card (an ALSA with none): one
# warning line, and the game plays on. The settings an earlier version kept in
# ~/.local/share/PizzaCounter/pizza-counter/ move to ~/.config/pizza-counter/, the
# logs go to ~/.local/state/pizza-counter/.
home="$work/home"
old="$home/.local/share/PizzaCounter/pizza-counter"
mkdir -p "$old/logs"
printf '{\n  "IsFirstTime": 1,\n  "Music": 0,\n  "Volume": 0\n}\n' >"$old/settings.json"
echo "an old run" >"$old/logs/pizza-counter.log"
: >"$work/alsa.conf"  # an ALSA that knows of no device
err=$(cd "$work" && env -u XDG_CONFIG_HOME -u XDG_STATE_HOME -u XDG_DATA_HOME HOME="$home" SDL_VIDEODRIVER=dummy \
      SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH="$work/alsa.conf" timeout 60 "$game" --seconds 2 2>&1 >/dev/null) ||
  fail "a window with no sound card: exit $?: $err"
[ "$(wc -l <<<"$err")" = 1 ] && [[ "$err" == *"no sound"*"playing silently"* ]] ||
  fail "with no sound card, not one warning line: $err"
settings="$home/.config/pizza-counter/settings.json"
python3 -c 'import json,sys; s=json.load(open(sys.argv[1])); assert s["Music"]==0 and s["Volume"]==0, s' "$settings" ||
  fail "the old settings were not moved to $settings and kept"
[ ! -e "$old" ] && [ ! -e "$home/.local/share/PizzaCounter" ] || fail "the old settings folder is still there: $(ls -R "$old")"
[ -f "$home/.local/state/pizza-counter/logs/pizza-counter.log" ] || fail "no log in ~/.local/state/pizza-counter/logs/"
grep -qx "an old run" "$home/.local/state/pizza-counter/logs/pizza-counter.log.1" || fail "the old log was not moved with the settings"

[ -n "$package" ] || { echo "install: ok"; exit 0; }
# Building the package is a whole second build of the game, minutes long: CI
# (CI=true) does it at every run, a developer's suite when asked.
if [ "${CI:-}" != true ] && [ "${PIZZA_PACKAGE_TEST:-0}" != 1 ]; then
  echo "install: ok; the Debian package is checked in CI (or with PIZZA_PACKAGE_TEST=1)"
  exit 0
fi

# ---------------------------------------------------------------- the Debian package
PIZZA_JOBS=${PIZZA_JOBS:-2} "$src/tools/make-deb.sh" "$work/dist" >/dev/null || fail "tools/make-deb.sh"
deb=$(ls "$work"/dist/pizza-counter_*.deb)
lintian --fail-on error,warning "$work"/dist/*.deb >"$work/lintian" 2>&1 ||
  fail "lintian: $(cat "$work/lintian")"

control=$(dpkg-deb -f "$deb")
depends=$(dpkg-deb -f "$deb" Depends)
for dep in 'libsdl2-2.0-0 (>= 2.26' 'libsdl2-ttf-2.0-0 (>= 2.20' 'libsdl2-mixer-2.0-0 (>= 2.6' 'libsdl2-image-2.0-0 (>= 2.6' \
           'libc6 (>= ' libgcc-s1 fonts-dejavu-core; do
  [[ "$depends" == *"$dep"* ]] || fail "the package's Depends lack \"$dep\": $depends"
done
grep -q '^Section: games' <<<"$control" || fail "the package is not in the games section"
# Removing the package leaves nothing behind: it has no scripts that make files dpkg does not know of.
scripts=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -E 'preinst|postinst|prerm|postrm' || true)
[ -z "$scripts" ] || fail "the package runs scripts at install or removal: $scripts"

files=$(dpkg-deb -c "$deb")
for f in ./usr/games/pizza-counter ./usr/share/games/pizza-counter/assets/scenes/build.json \
         ./usr/share/applications/pizza-counter.desktop ./usr/share/metainfo/org.pizzacounter.PizzaCounter.metainfo.xml \
         ./usr/share/man/man6/pizza-counter.6.gz ./usr/share/doc/pizza-counter/copyright \
         ./usr/share/icons/hicolor/16x16/apps/pizza-counter.png; do
  grep -q " $f\( ->.*\)\?\$" <<<"$files" || fail "the package lacks $f"
done
grep -q ' ./usr/share/games/pizza-counter/assets/fonts/DejaVuSans-Bold.ttf -> .*fonts/truetype/dejavu/DejaVuSans-Bold.ttf$' <<<"$files" ||
  fail "the package does not use fonts-dejavu-core's DejaVu Sans Bold"

# Hardened: read-only relocations bound at start, a position-independent program, fortified calls.
root="$work/root"
dpkg-deb -x "$deb" "$root"
program="$root/usr/games/pizza-counter"
dynamic=$(readelf -d "$program") segments=$(readelf -lW "$program") header=$(readelf -h "$program")
symbols=$(readelf --dyn-syms -W "$program")
grep -q 'BIND_NOW' <<<"$dynamic" || fail "the program is not linked with -z now"
grep -q 'GNU_RELRO' <<<"$segments" || fail "the program has no read-only relocations"
grep -q 'DYN' <<<"$header" || fail "the program is not position-independent"
grep -q '_chk@' <<<"$symbols" || fail "the program calls no fortified functions"

# Unpacked away from /usr and from any source tree (make-deb's copy is gone), with the
# font its Depends bring: it finds its data from where it is.
mkdir -p "$root/usr/share/fonts/truetype/dejavu"
cp /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf "$root/usr/share/fonts/truetype/dejavu/"
plays "$program"
(cd "$work" && "$program" --headless --seed 1 --seconds 3 --settings "$work/settings" --screenshots "$work/shots" >/dev/null 2>&1) ||
  fail "the unpacked game cannot draw its first scene"
ls "$work"/shots/*.png >/dev/null 2>&1 || fail "the unpacked game drew no screenshot"
echo "install and package: ok"

#!/usr/bin/env bash
# Makes the game's PNG icons (packaging/icons/) from assets/icons/pizza-counter.svg
# with the same SVG reader the game uses. Run after changing the icon; the PNGs
# are committed so that building needs no tool.
#   tools/make_icons.sh [BUILD_DIR]    (default build/; svg2png is built there)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target svg2png >/dev/null
for size in 16 24 32 48 64 128 256 512; do
  "$build/engine/backend/svg2png" assets/icons/pizza-counter.svg "packaging/icons/pizza-counter-$size.png" \
    "$(python3 -c "print($size / 256)")"
done
echo "made packaging/icons/pizza-counter-{16,24,32,48,64,128,256,512}.png"

#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it in a window.
# Extra arguments go to the game (see README: Command line). PIZZA_JOBS=N builds
# with N jobs instead of one per core.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "${PIZZA_JOBS:-$(nproc)}" --target pizza-counter
exec ./build/app/pizza-counter "$@"

#!/usr/bin/env bash
# Builds the web version (tools/build-web.sh: Debian's emscripten, SDL and its
# libraries built for the web from Debian's sources, the game) and serves the
# built folder, a static site, on the loopback address. PIZZA_WEB_PORT=N picks
# the port (8080 unless set); PIZZA_JOBS=N the number of build jobs.
set -euo pipefail
cd "$(dirname "$0")"
tools/build-web.sh
port=${PIZZA_WEB_PORT:-8080}
site=build-web/game/site
echo "Pizza Counter for the browser: http://127.0.0.1:$port/  (the folder $site is the whole site; Ctrl-C stops)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"

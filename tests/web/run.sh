#!/usr/bin/env bash
# The browser tests: installs chromium (Debian) and the DevTools client (npm)
# when missing, then runs them against build-web/game/site (tools/build-web.sh
# builds it). The desktop build in build/ is used for the cross-platform replay.
set -euo pipefail
cd "$(dirname "$0")"
sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
export DEBIAN_FRONTEND=noninteractive
need=()
command -v chromium >/dev/null || need+=(chromium)
command -v npm >/dev/null || need+=(npm)
if [ ${#need[@]} -gt 0 ]; then
  $sudo_cmd apt-get update -q
  $sudo_cmd apt-get install -y -q "${need[@]}"
fi
[ -d node_modules/puppeteer-core ] || npm ci --no-audit --no-fund
exec node --test --test-concurrency=1 "$@"

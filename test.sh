#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite
# (unit and scene tests, the end-to-end autoplay runs). No display or sound card
# is needed. PIZZA_ASAN=1 runs the suite under the address and undefined-behaviour
# sanitizers in a build folder of its own. PIZZA_JOBS=N builds and tests with N
# jobs instead of one per core.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh --package
dir=build
flags=(-DCMAKE_BUILD_TYPE=Release -DPIZZA_TESTS=ON -DPIZZA_BENCH=ON)
if [ "${PIZZA_ASAN:-0}" = 1 ]; then
  # Light optimisation and line tables: quick to build, readable reports.
  dir=build-asan
  flags=(-DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" -DPIZZA_TESTS=ON -DPIZZA_ASAN=ON -DPIZZA_BENCH=OFF)
fi
cmake -S . -B "$dir" "${flags[@]}" >/dev/null
cmake --build "$dir" -j "${PIZZA_JOBS:-$(nproc)}"
cd "$dir"
ctest --output-on-failure -j "${PIZZA_JOBS:-$(nproc)}"

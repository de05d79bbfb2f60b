#!/usr/bin/env bash
# Installs what is missing, builds jdrank and runs a rank search against the built-in demo site:
# in the window when a display is available, else headless with jdrank-cli.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j "$(nproc)"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec build/release/app/gui/jdrank --demo
fi
build/release/app/cli/jdrank-cli --demo

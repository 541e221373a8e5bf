#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
export SDL_AUDIODRIVER=dummy
[[ -n "${DISPLAY:-}" ]] || export SDL_VIDEODRIVER=offscreen
ctest --test-dir build --output-on-failure -j"$(nproc)"

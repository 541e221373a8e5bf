#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
export SDL_AUDIODRIVER=dummy
[[ -n "${DISPLAY:-}" ]] || export SDL_VIDEODRIVER=offscreen
ctest --test-dir build --output-on-failure -j"$(nproc)"

# ---- the browser build, played in headless Chromium ----
bash web/tests/run.sh

# ---- Windows: the cross-compiled zip under Wine, beside the Linux build ----
bash scripts/windows.sh
bash tests/windows_check.sh build-win/dist/midnight-forage-windows-x64.zip build-win build

# ---- hardening: every test again under ASan and UBSan, then each fuzz target over its corpus ----
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMF_SANITIZE=ON -DMF_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j"$(nproc)"
ctest --test-dir build-asan --output-on-failure -j"$(nproc)"  # sanitizer settings come from CMake
bash fuzz/replay.sh

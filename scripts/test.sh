#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless.
#   --quick: only the plain build's unit tests (the GoogleTest cases but the soak), for the inner loop
set -euo pipefail
cd "$(dirname "$0")/.."
[[ $# -eq 0 || "$1" == --quick ]] || { echo "usage: bash scripts/test.sh [--quick]" >&2; exit 2; }
bash scripts/setup.sh test
bash scripts/build.sh -DMF_BUILD_TESTS=ON -DMF_BUILD_BENCH=ON  # scripts/play.sh leaves them off
export SDL_AUDIODRIVER=dummy
[[ -n "${DISPLAY:-}" ]] || export SDL_VIDEODRIVER=offscreen
if [[ "${1:-}" == --quick ]]; then
  ctest --test-dir build --output-on-failure -j"$(nproc)" -L '^unit$'
  exit
fi
ctest --test-dir build --output-on-failure -j"$(nproc)"

# ---- the Debian package: linted, installed into a throwaway root, started, removed ----
bash scripts/deb.sh
bash tests/deb_check.sh build/midnight-forage_*_amd64.deb

# ---- the browser build, played in headless Chromium ----
bash web/tests/run.sh
bash tests/daily_check.sh build/midnight-forage --web build-web/site

# ---- Windows: the cross-compiled zip under Wine, beside the Linux build ----
bash scripts/windows.sh
bash tests/windows_check.sh build-win/dist/midnight-forage-windows-x64.zip build-win build
bash tests/daily_check.sh build/midnight-forage --windows build-win/dist/midnight-forage-windows-x64.zip
bash tests/windows_repro_check.sh build-win/dist/midnight-forage-windows-x64.zip  # the cheap part

# ---- hardening: every test again under ASan and UBSan, then each fuzz target over its corpus and for a minute more ----
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMF_SANITIZE=ON -DMF_BUILD_BENCH=OFF \
  -DMF_WERROR="$([[ "${CI:-}" == true ]] && echo ON || echo OFF)" >/dev/null
cmake --build build-asan -j"$(nproc)"
# Sanitizer settings come from CMake. LeakSanitizer's exit-time check now and then dies in its own
# tracer ("Tracer caught signal 11") while llvmpipe's threads wind down, so a failed test gets one
# more run; a real leak or error fails both.
ctest --test-dir build-asan --output-on-failure -j"$(nproc)" --repeat until-pass:2
bash fuzz/ci.sh  # the corpus, then a minute of fuzzing per target

#!/usr/bin/env bash
# Configures and builds into build/ (Release). Extra arguments go to CMake's configure step.
# In CI (CI=true) warnings are errors.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DMF_WERROR="$([[ "${CI:-}" == true ]] && echo ON || echo OFF)" "$@" >/dev/null
cmake --build build -j"$(nproc)"

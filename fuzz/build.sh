#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ (only the libraries they need).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang-14 \
  -DCMAKE_CXX_COMPILER=clang++-14 -DMF_FUZZ=ON -DMF_BUILD_TESTS=OFF -DMF_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target fuzzers

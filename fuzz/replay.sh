#!/usr/bin/env bash
# Runs every fuzz target once over each input of its committed corpus (no new fuzzing), under
# AddressSanitizer and UBSan; fails on the first crash, leak or failed check.
set -euo pipefail
cd "$(dirname "$0")/.."
bash fuzz/build.sh
export ASAN_OPTIONS="detect_leaks=1" LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$PWD/fuzz/ubsan.supp"
for dir in fuzz/corpus/*/; do
  target="$(basename "$dir")"
  inputs=("$dir"*)
  echo "fuzz_$target: ${#inputs[@]} inputs"
  if ! "build-fuzz/fuzz/fuzz_$target" "${inputs[@]}" >"build-fuzz/replay_$target.log" 2>&1; then
    tail -40 "build-fuzz/replay_$target.log"
    echo "FAIL: fuzz_$target on its corpus" >&2
    exit 1
  fi
done

#!/usr/bin/env bash
# What the test run does with the fuzzers: each target over its committed corpus (fuzz/replay.sh),
# then fuzzed for a bounded time, MF_FUZZ_SECONDS each (default 60; 0 skips it). A crash found is
# copied into fuzz/corpus/TARGET/ under its libFuzzer name and the run fails: commit the file with
# the fix, and from then on the replay tests it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash fuzz/replay.sh
seconds="${MF_FUZZ_SECONDS:-60}"
[[ "$seconds" -gt 0 ]] || exit 0
failed=0
for dir in fuzz/corpus/*/; do
  target="$(basename "$dir")"
  artifacts="build-fuzz/artifacts/$target"
  rm -rf "$artifacts"
  # One process, no forks: a crash stops it and leaves its input in the artifacts folder.
  if ! bash fuzz/run.sh "$target" "$seconds" -- -rss_limit_mb=4096 -timeout=10 \
      >"build-fuzz/fuzz_$target.log" 2>&1; then
    tail -30 "build-fuzz/fuzz_$target.log"
    for found in "$artifacts"/*; do
      [[ -f "$found" ]] || continue
      cp "$found" "fuzz/corpus/$target/found_$(basename "$found")"
      echo "FAIL: fuzz_$target found $(basename "$found"): kept as fuzz/corpus/$target/found_$(basename "$found")" >&2
    done
    failed=1
  else
    echo "fuzz_$target: ${seconds}s, $(grep -o 'stat::number_of_executed_units: [0-9]*' "build-fuzz/fuzz_$target.log" | awk '{print $2}') runs, nothing found"
  fi
done
exit "$failed"

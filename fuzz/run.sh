#!/usr/bin/env bash
# Fuzzes one target for a while: fuzz/run.sh TARGET SECONDS [-- libFuzzer options...]
# TARGET is a corpus folder name (prefs, text_layout, png, audio, launch_options). Builds the
# fuzzers into build-fuzz/ with clang first. New inputs go to build-fuzz/work/TARGET (copy the
# few worth keeping into fuzz/corpus/TARGET); crashes to build-fuzz/artifacts/TARGET/.
set -euo pipefail
cd "$(dirname "$0")/.."
target="$1" seconds="$2"
shift 2
[[ "${1:-}" == "--" ]] && shift
bash fuzz/build.sh
work="build-fuzz/work/$target" artifacts="build-fuzz/artifacts/$target"
mkdir -p "$work" "$artifacts"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$PWD/fuzz/ubsan.supp"
dict=()
[[ -f "fuzz/$target.dict" ]] && dict=(-dict="fuzz/$target.dict")
exec "build-fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" -artifact_prefix="$artifacts/" \
  -print_final_stats=1 "${dict[@]}" "$@" "$work" "fuzz/corpus/$target"

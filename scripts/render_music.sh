#!/usr/bin/env bash
# Builds the music composer, renders the background loop and encodes it to
# assets/Audio/bgm_kitchen_heist.ogg, with its tempo and length in the
# comments so the loop can be checked against whole bars.
# Uses g++ and oggenc (vorbis-tools), from the assets set of scripts/setup.sh. A fixed stream serial keeps the output
# byte-for-byte the same from run to run.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

bash "$root/scripts/setup.sh" assets
mkdir -p "$root/assets/Audio"

g++ -std=c++20 -O2 -Wall -Wextra -o "$work/compose_bgm" "$root/tools/compose_bgm.cpp"
"$work/compose_bgm" "$work/bgm.wav" | tee "$work/report.txt"

bpm=$(awk '/^BPM/ { gsub(",", "", $2); print $2 }' "$work/report.txt")
bars=$(awk '/^BPM/ { print $3 }' "$work/report.txt")
beats=$(awk '/^BPM/ { print $6 }' "$work/report.txt")

oggenc -Q -q 5 -s 7331 \
  -t "Kitchen Heist" -a "Midnight Forage" \
  -c "BPM=$bpm" -c "BARS=$bars" -c "BEATS_PER_BAR=$beats" -c "LOOP=1" \
  -o "$root/assets/Audio/bgm_kitchen_heist.ogg" "$work/bgm.wav"
echo "bgm_kitchen_heist -> assets/Audio/bgm_kitchen_heist.ogg ($(stat -c %s "$root/assets/Audio/bgm_kitchen_heist.ogg") bytes)"

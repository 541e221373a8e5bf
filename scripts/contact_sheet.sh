#!/usr/bin/env bash
# Lays the 19 pictures of the screenshot tour out on one sheet, in tour order, each named.
# Usage: scripts/contact_sheet.sh [SHOTS_DIR] [OUT]
#   SHOTS_DIR  a folder the tour wrote (default: run the tour of build/midnight-forage afresh)
#   OUT        the sheet to write (default: docs/contact_sheet.jpg)
# Developer tool: needs ImageMagick's montage (apt-get install imagemagick).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
shots="${1:-}"
out="${2:-$root/docs/contact_sheet.jpg}"
command -v montage >/dev/null || { echo "montage missing: apt-get install imagemagick" >&2; exit 1; }

if [[ -z "$shots" ]]; then
  game="$root/build/midnight-forage"
  [[ -x "$game" ]] || { echo "no game at $game: run scripts/build.sh first" >&2; exit 1; }
  shots="$(mktemp -d)"
  trap 'rm -rf "$shots"' EXIT
  export SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$shots/data"
  [[ -n "${DISPLAY:-}" ]] || export SDL_VIDEODRIVER=offscreen
  "$game" -shots "$shots" 2>"$shots/tour.log" || { tail -3 "$shots/tour.log" >&2; exit 1; }
fi

names=(01_start 01b_howto 01c_briefing 02_play 03_play 10_pause 04_dash 05_eat 06_clear 07_chase
       08_decoy 09_swat 09b_gameover 09c_timeout 11_level2 11b_sweep 12_level3 13_feast 14_victory)
files=()
for n in "${names[@]}"; do
  [[ -f "$shots/$n.png" ]] || { echo "missing $shots/$n.png" >&2; exit 1; }
  files+=("$shots/$n.png")
done
mkdir -p "$(dirname "$out")"
montage "${files[@]}" -set label '%t' -font DejaVu-Sans -pointsize 15 -tile 4x \
  -geometry 480x270+6+6 -background '#1b1410' -fill '#f0d9b0' -quality 88 "$out"
echo "contact sheet -> $out"

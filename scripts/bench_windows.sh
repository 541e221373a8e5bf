#!/usr/bin/env bash
# The Windows build's figures: the zip's size, and start-up to the first finished frame under Wine
# beside the Linux build's, both drawing through Mesa on one private X server (rough: Wine's own
# start is in its figure). Builds what is missing. RUNS=N sets the start-up runs (default 9).
set -euo pipefail
cd "$(dirname "$0")/.."
RUNS=${RUNS:-9}
zip=build-win/dist/midnight-forage-windows-x64.zip
[[ -f "$zip" && -f build-win/bare_startup.exe ]] || bash scripts/windows.sh -DMF_BUILD_BENCH=ON >/dev/null
[[ -x build/midnight-forage ]] || bash scripts/build.sh
work="$(mktemp -d)"
source tests/support/wine_env.sh
trap 'wine_env_stop; rm -rf "$work"' EXIT
wine_env_start "$work"
# Players have a window manager: it decides when a new window is mapped and focused.
openbox >/dev/null 2>&1 &
wm=$!
trap 'kill "$wm" 2>/dev/null; wine_env_stop; rm -rf "$work"' EXIT
(cd "$work" && unzip -q "$OLDPWD/$zip")
dir="$work/midnight-forage"
cp build/midnight-forage "$dir/"  # the same assets and font for both
cp build-win/bare_startup.exe "$dir/"
[[ -x build/bare_startup ]] || { cmake -S . -B build -DMF_BUILD_BENCH=ON >/dev/null && cmake --build build --target bare_startup >/dev/null; }
export XDG_DATA_HOME="$work/data"

median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
ms() {  # wall milliseconds of one run of the command
  local t0=$EPOCHREALTIME
  MF_EXIT_AFTER_FIRST_FRAME=1 "$@" >/dev/null 2>&1
  awk -v a="$t0" -v b="$EPOCHREALTIME" 'BEGIN {printf "%.1f\n", (b - a) * 1000}'
}
ratio() { awk -v w="$1" -v l="$2" 'BEGIN {printf "%.2fx", w / l}'; }
for _ in 1 2; do ms wine "$dir/midnight-forage.exe" >/dev/null; ms "$dir/midnight-forage" >/dev/null; done  # warm-up
: >"$work/win.txt"; : >"$work/linux.txt"; : >"$work/win-bare.txt"; : >"$work/linux-bare.txt"
: >"$work/win-sdl.txt"; : >"$work/linux-sdl.txt"
for _ in $(seq "$RUNS"); do
  ms wine "$dir/midnight-forage.exe" >>"$work/win.txt"
  ms "$dir/midnight-forage" >>"$work/linux.txt"
  ms wine "$dir/bare_startup.exe" >>"$work/win-sdl.txt"  # bare SDL: window, renderer, one frame
  ms build/bare_startup >>"$work/linux-sdl.txt"
  ms wine "$dir/midnight-forage.exe" --version >>"$work/win-bare.txt"  # the process alone, no SDL
  ms "$dir/midnight-forage" --version >>"$work/linux-bare.txt"
done
win=$(median <"$work/win.txt"); linux=$(median <"$work/linux.txt")
win_bare=$(median <"$work/win-bare.txt"); linux_bare=$(median <"$work/linux-bare.txt")
win_sdl=$(median <"$work/win-sdl.txt"); linux_sdl=$(median <"$work/linux-sdl.txt")
kb() { echo $(( $(stat -c %s "$1") / 1024 )); }
cat <<TABLE

Machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'), $(nproc) cores; $(wine --version); Xvfb with openbox

| Figure | Windows (Wine) | Linux | Ratio |
|---|---|---|---|
| Zip, as downloaded (KB) | $(kb "$zip") | | |
| midnight-forage.exe, unpacked (KB) | $(kb "$dir/midnight-forage.exe") | | |
| Start-up to first frame, median of $RUNS (ms) | $win | $linux | $(ratio "$win" "$linux") |
| Bare SDL start-up to first frame (\`bare_startup\`, ms) | $win_sdl | $linux_sdl | $(ratio "$win_sdl" "$linux_sdl") |
| Process start and exit alone (\`--version\`, ms) | $win_bare | $linux_bare | $(ratio "$win_bare" "$linux_bare") |
TABLE

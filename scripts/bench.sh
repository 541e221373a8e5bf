#!/usr/bin/env bash
# Builds into build-bench/ (Release) and measures the game headless against bare SDL where there is
# a floor to compare with, then prints one table. RUNS=N sets the start-up runs (default 15).
#   start-up    process start to the first finished frame of the start screen, against bare_startup
#   simulation  game seconds per wall second, level 1, chef chasing and ghosts out, drawing off
#   frame       one drawn in-play frame against bare SDL replaying that frame's draw calls
#   allocations heap allocations per steady in-play frame
#   capture     movie frames written per second (-movie DIR -take eat), 1280x720
#   memory      peak resident memory of the whole screenshot tour (-shots DIR)
set -euo pipefail
cd "$(dirname "$0")/.."
RUNS=${RUNS:-15}
B=build-bench
bash scripts/setup.sh
cmake -S . -B "$B" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$B" -j"$(nproc)" --target midnight-forage bare_startup bench_game >/dev/null

export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export XDG_DATA_HOME="$WORK/data"  # fresh progress, never the player's
GAME=$B/midnight-forage

median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
seconds() {  # wall seconds of one run of the command
  local t0=$EPOCHREALTIME
  "$@" >/dev/null 2>&1
  awk -v a="$t0" -v b="$EPOCHREALTIME" 'BEGIN {printf "%.6f\n", b - a}'
}

# ---- start-up: the two in turn, after a warm-up of each
for _ in 1 2; do seconds env MF_EXIT_AFTER_FIRST_FRAME=1 "$GAME" >/dev/null; seconds "$B/bare_startup" >/dev/null; done
: >"$WORK/game.txt"; : >"$WORK/bare.txt"; : >"$WORK/ratio.txt"
for _ in $(seq "$RUNS"); do
  g=$(seconds env MF_EXIT_AFTER_FIRST_FRAME=1 "$GAME")
  b=$(seconds "$B/bare_startup")
  echo "$g" >>"$WORK/game.txt"; echo "$b" >>"$WORK/bare.txt"
  awk -v g="$g" -v b="$b" 'BEGIN {print g / b}' >>"$WORK/ratio.txt"
done
start_game=$(median <"$WORK/game.txt"); start_bare=$(median <"$WORK/bare.txt")
start_ratio=$(median <"$WORK/ratio.txt")

# ---- simulation, frame and allocations: Google Benchmark, counters read from its JSON
"$B/bench_game" --benchmark_out="$WORK/game.json" --benchmark_out_format=json >/dev/null 2>&1
counter() {  # counter NAME from benchmark BENCH
  awk -v bench="\"$1" -v key="\"$2\":" '
    index($0, "\"name\": " bench) { inside = 1 }
    inside && index($0, key) { gsub(/[ ,]/, "", $2); print $2; exit }' "$WORK/game.json"
}
sim_x=$(counter BM_SimulateLevel1 realtime_x)
sim_allocs=$(counter BM_SimulateLevel1 allocs/frame)
pursuit=$(counter BM_SimulateLevel1 pursuit_%)
frame_game=$(counter BM_PlayFrameOverBare game_cpu_us); frame_bare=$(counter BM_PlayFrameOverBare bare_cpu_us)
cpu_ratio=$(counter BM_PlayFrameOverBare cpu_ratio)
main_game=$(counter BM_PlayFrameOverBare game_main_us); main_bare=$(counter BM_PlayFrameOverBare bare_main_us)
main_ratio=$(counter BM_PlayFrameOverBare main_ratio)
wall_game=$(counter BM_PlayFrameOverBare game_wall_us); wall_bare=$(counter BM_PlayFrameOverBare bare_wall_us)
wall_ratio=$(counter BM_PlayFrameOverBare wall_ratio)
frame_allocs=$(counter BM_PlayFrameOverBare allocs/frame)

# ---- capture: frames per second from the first frame file to the last
"$GAME" -movie "$WORK/movie" -take eat >"$WORK/movie.log" 2>&1
frames=$(ls "$WORK/movie" | grep -c '^f[0-9]*\.png$' || true)
first=$(stat -c %.9Y "$WORK/movie/f00000.png")
last=$(stat -c %.9Y "$WORK/movie/$(ls "$WORK/movie" | grep '^f[0-9]*\.png$' | sort | tail -1)")
capture_fps=$(awk -v n="$frames" -v a="$first" -v b="$last" 'BEGIN {printf "%.1f", (n - 1) / (b - a)}')

# ---- memory: the whole screenshot tour
/usr/bin/time -f %M -o "$WORK/tour.kb" "$GAME" -shots "$WORK/shots" >/dev/null 2>&1
tour_mb=$(awk '{printf "%.1f", $1 / 1024}' "$WORK/tour.kb")

cpu=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')
gl=$("$B/bare_startup" --renderer 2>/dev/null || echo unknown)
fmt() { awk -v v="$1" -v s="${2:-1}" -v d="${3:-1}" 'BEGIN {printf "%.*f", d, v * s}'; }
meets() { awk -v v="$1" -v op="$2" -v aim="$3" 'BEGIN {ok = (op == "<=") ? v <= aim : v >= aim; print ok ? "yes" : "no"}'; }

cat <<EOF

Machine: $cpu, $(nproc) cores; $gl; SDL_VIDEODRIVER=offscreen, SDL_AUDIODRIVER=dummy

| Figure | Game | Bare SDL | Ratio | Aim | Met |
|---|---|---|---|---|---|
| Start-up to first frame, median of $RUNS (ms) | $(fmt "$start_game" 1000) | $(fmt "$start_bare" 1000) | $(fmt "$start_ratio" 1 2)x | <= 1.5x | $(meets "$start_ratio" "<=" 1.5) |
| Simulation, level 1 in a chase (game s per wall s) | $(fmt "$sim_x" 1 0)x real time | | | >= 2000x | $(meets "$sim_x" ">=" 2000) |
| In-play frame, CPU of all threads (ms) | $(fmt "$frame_game" 0.001 2) | $(fmt "$frame_bare" 0.001 2) | $(fmt "$cpu_ratio" 1 2)x | <= 1.2x | $(meets "$cpu_ratio" "<=" 1.2) |
| In-play frame, main thread CPU (ms) | $(fmt "$main_game" 0.001 3) | $(fmt "$main_bare" 0.001 3) | $(fmt "$main_ratio" 1 2)x | | |
| In-play frame, wall (ms) | $(fmt "$wall_game" 0.001 2) | $(fmt "$wall_bare" 0.001 2) | $(fmt "$wall_ratio" 1 2)x | | |
| Heap allocations per steady frame, drawn / not drawn | $(fmt "$frame_allocs" 1 2) / $(fmt "$sim_allocs" 1 2) | | | 0 | $(meets "$(awk -v a="$frame_allocs" -v b="$sim_allocs" 'BEGIN {print a + b}')" "<=" 0) |
| Movie capture at 1280x720 (frames per s) | $capture_fps | | | >= 30 | $(meets "$capture_fps" ">=" 30) |
| Peak resident memory, screenshot tour (MB) | $tour_mb | | | < 120 | $(meets "$tour_mb" "<=" 119.99) |

The scripted run spent $(fmt "$pursuit" 1 0)% of its frames chased; the movie take wrote $frames frames.
EOF

#!/usr/bin/env bash
# Builds into build-bench/ (Release) and measures the game headless against bare SDL where there is
# a floor to compare with, then prints one table. RUNS=N sets the start-up runs (default 15).
#   start-up    process start to the first finished frame of the start screen, against bare_startup
#   simulation  game seconds per wall second, level 1, chef chasing and ghosts out, drawing off
#   frame       one drawn in-play frame against bare SDL replaying that frame's draw calls
#   allocations heap allocations per steady in-play frame
#   capture     movie frames written per second (-movie DIR -take eat), 1280x720
#   memory      peak resident memory of the whole screenshot tour (-shots DIR)
#   resize      resident memory before and after 41 window sizes, 1280x720 to 1920x1080, against
#               bare SDL resizing alike (resize_sweep), and the game started at the last size
#   2 cores     start-up, its peak memory, and movie capture, all under taskset -c 0,1
#   idle        CPU seconds per wall second on the start card, against bare SDL presenting a
#               black frame 60 times a second
set -euo pipefail
cd "$(dirname "$0")/.."
RUNS=${RUNS:-15}
B=build-bench
bash scripts/setup.sh test  # the benchmarks and the test libraries CMake asks for
cmake -S . -B "$B" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$B" -j"$(nproc)" --target midnight-forage bare_startup bench_game resize_sweep >/dev/null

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

# ---- start-up: the two in turn, after a warm-up of each; PIN runs them under a command (taskset)
# and keeps each run's peak memory too
startup() {  # startup PREFIX: sets start_game, start_bare, start_ratio, peak_game, peak_bare
  local pin=("$@")
  for _ in 1 2; do seconds "${pin[@]}" env MF_EXIT_AFTER_FIRST_FRAME=1 "$GAME" >/dev/null; seconds "${pin[@]}" "$B/bare_startup" >/dev/null; done
  : >"$WORK/game.txt"; : >"$WORK/bare.txt"; : >"$WORK/ratio.txt"; : >"$WORK/game.kb"; : >"$WORK/bare.kb"
  for _ in $(seq "$RUNS"); do
    g=$(seconds "${pin[@]}" /usr/bin/time -f %M -a -o "$WORK/game.kb" env MF_EXIT_AFTER_FIRST_FRAME=1 "$GAME")
    b=$(seconds "${pin[@]}" /usr/bin/time -f %M -a -o "$WORK/bare.kb" "$B/bare_startup")
    echo "$g" >>"$WORK/game.txt"; echo "$b" >>"$WORK/bare.txt"
    awk -v g="$g" -v b="$b" 'BEGIN {print g / b}' >>"$WORK/ratio.txt"
  done
  start_game=$(median <"$WORK/game.txt"); start_bare=$(median <"$WORK/bare.txt")
  start_ratio=$(median <"$WORK/ratio.txt")
  peak_game=$(median <"$WORK/game.kb"); peak_bare=$(median <"$WORK/bare.kb")
}
startup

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
frame_files() { find "$1" -maxdepth 1 -regex '.*/f[0-9]*\.png' -printf '%f\n'; }
capture() {  # capture DIR [PREFIX...]: prints frames per second
  local dir=$1; shift
  "$@" "$GAME" -movie "$dir" -take eat >"$WORK/movie.log" 2>&1
  local frames first last
  frames=$(frame_files "$dir" | wc -l)
  first=$(stat -c %.9Y "$dir/f00000.png")
  last=$(stat -c %.9Y "$dir/$(frame_files "$dir" | sort | tail -1)")
  awk -v n="$frames" -v a="$first" -v b="$last" 'BEGIN {printf "%.1f", (n - 1) / (b - a)}'
}
capture_fps=$(capture "$WORK/movie")

# ---- memory: the whole screenshot tour
/usr/bin/time -f %M -o "$WORK/tour.kb" "$GAME" -shots "$WORK/shots" >/dev/null 2>&1
tour_mb=$(awk '{printf "%.1f", $1 / 1024}' "$WORK/tour.kb")

# ---- memory across window sizes: the game and bare SDL in turn, three of each, medians
: >"$WORK/sweep_game.txt"; : >"$WORK/sweep_bare.txt"; : >"$WORK/at_last.txt"
for _ in 1 2 3; do
  "$B/resize_sweep" 2>/dev/null >>"$WORK/sweep_game.txt"
  "$B/resize_sweep" --bare 2>/dev/null >>"$WORK/sweep_bare.txt"
  "$B/resize_sweep" --at-last 2>/dev/null >>"$WORK/at_last.txt"
done
col() { awk -v c="$1" '{print $c / 1024}' | median; }
sweep_after=$(col 2 <"$WORK/sweep_game.txt")
sweep_grew=$(awk '{print ($2 - $1) / 1024}' "$WORK/sweep_game.txt" | median)
bare_after=$(col 2 <"$WORK/sweep_bare.txt")
bare_grew=$(awk '{print ($2 - $1) / 1024}' "$WORK/sweep_bare.txt" | median)
at_last=$(col 2 <"$WORK/at_last.txt")

# ---- CPU on a card where nothing moves: the start card, against bare SDL presenting at 60 Hz
idle_cpu() {  # idle_cpu COMMAND...: CPU seconds per wall second over about 6 seconds
  /usr/bin/time -f "%U %S %e" -o "$WORK/idle.txt" timeout -s INT 6 "$@" >/dev/null 2>&1 || true
  tail -1 "$WORK/idle.txt" | awk '{printf "%.3f\n", ($1 + $2) / $3}'  # after time's note of the exit status
}
: >"$WORK/idle_game.txt"; : >"$WORK/idle_bare.txt"
for _ in 1 2 3; do
  idle_cpu "$GAME" >>"$WORK/idle_game.txt"
  idle_cpu "$B/bare_startup" --idle >>"$WORK/idle_bare.txt"
done
idle_game=$(median <"$WORK/idle_game.txt"); idle_bare=$(median <"$WORK/idle_bare.txt")

# ---- two cores: start-up with its peak memory, and capture, pinned to CPUs 0 and 1
capture2_fps=$(capture "$WORK/movie2" taskset -c 0,1)
frames2=$(frame_files "$WORK/movie2" | wc -l)
tour_start_game=$start_game; tour_start_bare=$start_bare; tour_start_ratio=$start_ratio
first_peak_game=$peak_game; first_peak_bare=$peak_bare
startup taskset -c 0,1
start2_game=$start_game; start2_bare=$start_bare; start2_ratio=$start_ratio
peak2_game=$peak_game; peak2_bare=$peak_bare
start_game=$tour_start_game; start_bare=$tour_start_bare; start_ratio=$tour_start_ratio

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
| Peak resident memory at the first frame (MB) | $(fmt "$first_peak_game" 0.0009765625) | $(fmt "$first_peak_bare" 0.0009765625) | $(awk -v g="$first_peak_game" -v b="$first_peak_bare" 'BEGIN {printf "%.2f", g / b}')x | | |
| Resident memory after 41 window sizes, 1280x720 to 1920x1080 (MB) | $(fmt "$sweep_after") | $(fmt "$bare_after") | | | |
| Growth over those 41 sizes (MB) | $(fmt "$sweep_grew") | $(fmt "$bare_grew") | | <= 10 | $(meets "$sweep_grew" "<=" 10) |
| Resident memory started at 1920x1080, same frames (MB) | $(fmt "$at_last") | | | | |
| Start-up on 2 cores, median of $RUNS (ms) | $(fmt "$start2_game" 1000) | $(fmt "$start2_bare" 1000) | $(fmt "$start2_ratio" 1 2)x | <= 1.5x | $(meets "$start2_ratio" "<=" 1.5) |
| Peak resident memory at the first frame, 2 cores (MB) | $(fmt "$peak2_game" 0.0009765625) | $(fmt "$peak2_bare" 0.0009765625) | $(awk -v g="$peak2_game" -v b="$peak2_bare" 'BEGIN {printf "%.2f", g / b}')x | | |
| Movie capture at 1280x720 on 2 cores (frames per s) | $capture2_fps | | | >= 30 | $(meets "$capture2_fps" ">=" 30) |
| CPU on the still start card (CPU s per s) | $(fmt "$idle_game" 1 2) | $(fmt "$idle_bare" 1 2) | | | |

The scripted run spent $(fmt "$pursuit" 1 0)% of its frames chased; the movie take wrote $frames2 frames.
EOF

#!/usr/bin/env bash
# What a player sees when the game cannot go on, on Linux:
#   bash tests/fatal_check.sh GAME
# 1. Without its assets the game ends non-zero with the message (captured in place of the box)
#    naming the problem and the log, and the log in the data folder holds it.
# 2. An uncaught exception and a crash each leave their reason in the log.
# 3. The last three runs' logs are kept.
# 4. With no display, no capture file and no headless driver named, the message still reaches
#    stderr and nothing waits for a click.
# 5. The message speaks the system's language, and -lang's over it.
set -euo pipefail
game="$(realpath "$1")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
export XDG_DATA_HOME="$work/data" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
# Until 5. the system speaks Chinese, whatever this machine's own locale.
export LANG=zh_CN.UTF-8
unset LC_ALL LC_MESSAGES
log="$XDG_DATA_HOME/midnight-forage/log.txt"
mkdir -p "$work/no-assets"

# 1.
rc=0
MF_ASSETS_DIR="$work/no-assets" MF_MESSAGE_BOX_FILE="$work/box.txt" "$game" 2>"$work/stderr" || rc=$?
(( rc != 0 )) || fail "no assets: exit 0"
grep -q "找不到游戏的资源文件夹" "$work/box.txt" || fail "box text: $(cat "$work/box.txt" 2>&1)"
grep -qF "$log" "$work/box.txt" || fail "the box does not name the log: $(cat "$work/box.txt")"
grep -q "^\[fatal\] 找不到游戏的资源文件夹" "$log" || fail "log: $(cat "$log")"
grep -qF "No assets folder found (looked in $work/no-assets)" "$log" || fail "log does not say where it looked"
grep -q "^\[fatal\] 找不到游戏的资源文件夹" "$work/stderr" || fail "stderr: $(cat "$work/stderr")"

# 2. Each crash's exit is the system's own (abort, segmentation fault).
for row in "throw|134|uncaught exception: a test of the crash report" "segv|139|原因：SIGSEGV"; do
  IFS='|' read -r how code reason <<<"$row"
  rc=0
  # In the sanitizer build the sanitizers would stop at the deliberate null write first (UBSan) or
  # take the fault (ASan): the game's own handler is what is tested.
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}handle_segv=0" \
    UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}halt_on_error=0" \
    MF_TEST_CRASH=$how MF_MESSAGE_BOX_FILE="$work/crash.txt" "$game" 2>"$work/stderr" || rc=$?
  (( rc == code )) || fail "$how: exit $rc, wanted $code"
  grep -q "^\[fatal\] 游戏出错.*$reason" "$log" || fail "$how: log: $(cat "$log")"
done
grep -q "uncaught exception" "$work/crash.txt" || fail "the terminate handler wrote no box text"

# 3. Four runs so far: the first one's log is gone.
kept="$(cd "$XDG_DATA_HOME/midnight-forage" && echo log*)"
[[ "$kept" == "log.1.txt log.2.txt log.txt" ]] || fail "logs kept: $kept"
grep -q "uncaught exception" "$XDG_DATA_HOME/midnight-forage/log.1.txt" || fail "log.1.txt is not the run before"
grep -q "资源文件夹" "$XDG_DATA_HOME/midnight-forage/log.2.txt" || fail "log.2.txt is not the run before that"

# 4.
rc=0
env -u SDL_VIDEODRIVER -u DISPLAY -u WAYLAND_DISPLAY MF_ASSETS_DIR="$work/no-assets" timeout 20 "$game" \
  2>"$work/stderr" || rc=$?
(( rc == 1 )) || fail "without a display: exit $rc"
grep -q "^\[fatal\] 找不到游戏的资源文件夹" "$work/stderr" || fail "without a display: $(cat "$work/stderr")"

# 5.
for row in "en_US.UTF-8||assets folder is missing" "C.UTF-8|-lang zh|找不到游戏的资源文件夹" \
  "en_GB.UTF-8|-lang en|assets folder is missing"; do
  IFS='|' read -r locale option told <<<"$row"
  # shellcheck disable=SC2086 # the option and its value are two words
  LANG="$locale" MF_ASSETS_DIR="$work/no-assets" MF_MESSAGE_BOX_FILE="$work/box.txt" "$game" $option \
    2>"$work/stderr" || true
  grep -qF "$told" "$work/box.txt" || fail "LANG=$locale $option: $(cat "$work/box.txt")"
done
echo "fatal check passed"

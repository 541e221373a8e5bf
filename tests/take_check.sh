#!/usr/bin/env bash
# One scripted movie take, headless: it runs to its end, writes exactly the frames it reports, and
# its last log line is that summary. Takes run on a fixed step with a fixed seed, so the frame count
# and the chef's closing state are the same on every machine.
#   take_check.sh GAME TAKE FRAMES CHEF [NOTE...]   each NOTE must be logged, in the order given
set -euo pipefail
game="$1" take="$2" frames="$3" chef="$4"
shift 4
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/data" SDL_AUDIODRIVER=dummy
[[ -n "${DISPLAY:-}" ]] || export SDL_VIDEODRIVER=offscreen
fail() { echo "FAIL: take '$take': $*" >&2; exit 1; }

# A player's profile, which the take must leave byte for byte as it was.
prefs="$XDG_DATA_HOME/midnight-forage/prefs"
mkdir -p "$(dirname "$prefs")"
printf 'midnight-forage prefs 1\r\nsh_best=50\r\nsh_sfx=1\r\nsh_unlocked=1\r\n' >"$prefs"
cp "$prefs" "$work/prefs.before"

"$game" -movie "$work/out" -take "$take" 2>"$work/log" || fail "exited $?: $(tail -3 "$work/log")"
cmp -s "$prefs" "$work/prefs.before" || fail "the take changed the player's prefs: $(cat "$prefs")"
seconds=$(awk -v n="$frames" 'BEGIN { printf "%.2f", n / 30 }')
want="[info] [Movie] take '$take': $frames frames (${seconds}s), chef=$chef"
last=$(grep -v '^$' "$work/log" | tail -1)
[[ "$last" == "$want" ]] || fail "last log line is '$last', want '$want'"
grep -q '^\[warn' "$work/log" && fail "warned: $(grep '^\[warn' "$work/log" | head -3)"
written=$(find "$work/out" -maxdepth 1 -name 'f[0-9][0-9][0-9][0-9][0-9].png' | wc -l)
[[ "$written" -eq "$frames" ]] || fail "wrote $written frame files, reported $frames"
lastfile=$(printf 'f%05d.png' $((frames - 1)))
[[ -s "$work/out/f00000.png" && -s "$work/out/$lastfile" ]] || fail "frames are not numbered f00000 to $lastfile"
# The take's marked moments, in order.
notes=$(sed -n 's/^\[info\] \[Movie\] f[0-9]* ([0-9.]*s): //p' "$work/log")
for note in "$@"; do
  rest=$(printf '%s\n' "$notes" | sed -n "/^$note/,\$p")
  [[ -n "$rest" ]] || fail "no note '$note' after the earlier ones; notes: $(sed -n 's/^\[info\] \[Movie\] f[0-9]* ([0-9.]*s): //p' "$work/log" | tr '\n' ';')"
  notes=$(printf '%s\n' "$rest" | tail -n +2)
done
echo "take '$take' passed: $frames frames, chef=$chef"

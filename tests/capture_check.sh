#!/usr/bin/env bash
# End to end: the screenshot tour and the title take, headless, checked as a user would.
set -euo pipefail
game="$1"
work="$(mktemp -d)"
trap '[[ -z "${second:-}" ]] || kill "$second" 2>/dev/null || true; rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/data" SDL_AUDIODRIVER=dummy
[[ -n "${DISPLAY:-}" ]] || export SDL_VIDEODRIVER=offscreen
fail() { echo "FAIL: $*" >&2; exit 1; }

# PNG width and height from the IHDR chunk.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{printf "%d %d\n", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}'; }

# 1. The tour writes its 19 pictures, each at the window size, all different, then exits 0. It runs
#    on a fixed step with a fixed seed, so a second tour at the same time, on a machine loaded by
#    the first, writes the very same bytes.
#    The first runs on a player's profile and must leave it as it was; the second, with
#    -keep-prefs on a fresh one, stores the tour's progress as the game would.
prefs="$XDG_DATA_HOME/midnight-forage/prefs"
mkdir -p "$(dirname "$prefs")"
printf 'midnight-forage prefs 1\nsh_best=50\nsh_music=1\nsh_unlocked=1\nwin_w=900\n' >"$prefs"
cp "$prefs" "$work/prefs.before"
XDG_DATA_HOME="$work/data2" "$game" -shots "$work/shots2" -keep-prefs 2>"$work/shots2.log" &
second=$!
"$game" -shots "$work/shots" 2>"$work/shots.log" || fail "tour exited $?: $(tail -3 "$work/shots.log")"
wait "$second" || fail "second tour exited $?: $(tail -3 "$work/shots2.log")"
second=
names=(01_start 01b_howto 01c_briefing 02_play 03_play 10_pause 04_dash 05_eat 06_clear 07_chase
       08_decoy 09_swat 09b_gameover 09c_timeout 11_level2 11b_sweep 12_level3 13_feast 14_victory)
for n in "${names[@]}"; do
  f="$work/shots/$n.png"
  [[ -s "$f" ]] || fail "missing $n.png"
  [[ "$(png_size "$f")" == "1280 720" ]] || fail "$n.png is $(png_size "$f"), not 1280 x 720"
  cmp -s "$f" "$work/shots2/$n.png" || fail "two tours of the same build differ from $n.png on"
done
distinct=$(md5sum "$work"/shots/*.png | awk '{print $1}' | sort -u | wc -l)
[[ "$distinct" -eq 19 ]] || fail "only $distinct distinct pictures among 19; alike: $(md5sum "$work"/shots/*.png | sort | uniq -w32 -D | awk '{print $2}' | xargs -n1 basename | tr '\n' ' ')"
grep -q "Missing texture" "$work/shots.log" && fail "the tour logged a missing picture"
cmp -s "$prefs" "$work/prefs.before" || fail "the tour changed the player's prefs: $(cat "$prefs" 2>&1)"
[[ $(ls "$(dirname "$prefs")") == prefs ]] || fail "the tour left files beside the prefs: $(ls "$(dirname "$prefs")")"
# With -keep-prefs the tour wins all three levels into the profile, as a player's run would.
kept="$work/data2/midnight-forage/prefs"
grep -qx "sh_unlocked=3" "$kept" || fail "progress not stored with -keep-prefs: $(cat "$kept" 2>&1)"
grep -q "^sh_best=[1-9]" "$kept" || fail "best score not stored with -keep-prefs"

# 2. The title take: 84 frames, 2.80 s, numbered from f00000; old frames go, other files stay.
mkdir -p "$work/movie"
touch "$work/movie/f00999.png" "$work/movie/family.png" "$work/movie/notes.txt"
"$game" -movie "$work/movie" 2>"$work/movie.log" || fail "movie exited $?"
grep -q "\[Movie\] take 'title': 84 frames (2.80s), chef=-" "$work/movie.log" || fail "title take log: $(grep Movie "$work/movie.log")"
[[ $(find "$work/movie" -maxdepth 1 -regextype posix-extended -regex '.*/f[0-9]{5}\.png' | wc -l) -eq 84 ]] ||
  fail "expected 84 frame files"
[[ -e "$work/movie/f00000.png" && -e "$work/movie/f00083.png" && ! -e "$work/movie/f00999.png" ]] || fail "frame numbering"
[[ -e "$work/movie/family.png" && -e "$work/movie/notes.txt" ]] || fail "a user's file was deleted"

# 3. A folder that cannot be written ends either tool at once with one clear line and exit code 2:
#    one under /proc, and one whose files' paths run past the system's limit (the folder itself fits).
deep="$work/deep"
while (( ${#deep} + 201 < 4080 )); do deep="$deep/$(printf 'd%.0s' {1..200})"; done
deep="$deep/$(printf 'e%.0s' $(seq $(( 4080 - ${#deep} - 1 ))))"
for run in "-shots|/proc/midnight-forage/shots|screenshots|" "-movie|/proc/midnight-forage/movie|movie frames|" \
           "-shots|$deep|screenshots|: File name too long" "-movie|$deep|movie frames|: File name too long"; do
  IFS='|' read -r opt dir what why <<<"$run"
  rc=0; timeout 20 "$game" "$opt" "$dir" 2>"$work/bad.log" || rc=$?
  [[ $rc -eq 2 ]] || fail "$opt into an unwritable folder exited $rc: $(grep -v '^ALSA' "$work/bad.log" | tail -2)"
  grep -qF "midnight-forage: cannot write $what to '$dir'$why" "$work/bad.log" || fail "no clear message for $opt: $(cat "$work/bad.log")"
done
# A frame name the system cannot even look at (a link to itself) is replaced by the frame like any
# old one, never written through; the take goes on whole.
mkdir "$work/loop" && ln -s f00001.png "$work/loop/f00001.png"
rc=0; timeout 60 "$game" -movie "$work/loop" 2>"$work/loop.log" || rc=$?
[[ $rc -eq 0 ]] || fail "a looping link among the frames: exit $rc: $(grep -v '^ALSA' "$work/loop.log" | tail -2)"
grep -q "\[Movie\] take 'title': 84 frames" "$work/loop.log" || fail "looping link: $(grep Movie "$work/loop.log" | tail -2)"
[[ -f "$work/loop/f00001.png" && ! -L "$work/loop/f00001.png" ]] || fail "the looping link is still there"
left=$(find "$work/loop" -mindepth 1 -maxdepth 1 -regextype posix-extended ! -regex '.*/f[0-9]{5}\.png' -printf '%f ')
[[ -z "$left" ]] || fail "left over: $left"

# 4. Each launch plays with a fresh seed and names it; -seed replays one; a bad seed is refused.
launch_seed() { MF_EXIT_AFTER_FIRST_FRAME=1 "$game" "$@" 2>&1 | sed -n 's/.*\[Game\] Seed \([0-9]*\)$/\1/p'; }
a=$(launch_seed); b=$(launch_seed)
[[ -n "$a" && -n "$b" && "$a" != "$b" ]] || fail "two launches did not draw two seeds: '$a' '$b'"
[[ "$(launch_seed -seed 42)" == 42 ]] || fail "-seed 42 was not used"
if "$game" -seed 12x 2>"$work/seed.log"; then fail "a bad seed exited 0"; fi
grep -q "^midnight-forage: -seed wants a whole number from 0 to 4294967295, not '12x'$" "$work/seed.log" ||
  fail "no clear message for a bad seed: $(cat "$work/seed.log")"
# 5. The first frame at a huge window's sizes, where one glyph atlas passes the memory budget (the
#    sanitizer build runs this too: a freed atlas still in use is an error there).
for size in 10240x5760 16384x9216; do
  rc=0; MF_EXIT_AFTER_FIRST_FRAME=1 timeout 120 "$game" -size "$size" 2>"$work/huge.log" || rc=$?
  [[ $rc -eq 0 ]] || fail "first frame at $size: exit $rc: $(grep -v '^ALSA' "$work/huge.log" | head -5)"
done

# 6. A misspelt option or one without its value: one line, the help, exit 2, no game.
for args in "-shots" "-movie out -take" "-shot out" "--sizes 800x600"; do
  read -ra words <<<"$args"  # each case is a few words
  rc=0; timeout 20 "$game" "${words[@]}" >"$work/opt.out" 2>"$work/opt.log" || rc=$?
  [[ $rc -eq 2 ]] || fail "'$args' exited $rc"
  head -1 "$work/opt.log" | grep -q '^midnight-forage: ' || fail "'$args': no reason first: $(head -1 "$work/opt.log")"
  grep -q '^Usage: midnight-forage' "$work/opt.log" || fail "'$args': no help"
  [[ ! -s "$work/opt.out" ]] || fail "'$args' wrote to stdout"
done

# 7. A hang-up or a polite kill ends the run through the frame loop, which saves: a damaged
#    prefs file (a pending save) is kept as prefs.bad and replaced on the way out.
for sig in HUP TERM; do
  data="$work/sig$sig/midnight-forage"
  mkdir -p "$data"
  printf 'not a prefs file\n' >"$data/prefs"
  XDG_DATA_HOME="$work/sig$sig" "$game" 2>"$work/sig.log" &
  pid=$!
  for _ in $(seq 200); do grep -q '\[Game\] Seed' "$work/sig.log" && break; sleep 0.1; done
  kill -"$sig" "$pid"
  rc=0; wait "$pid" || rc=$?
  want=$((128 + $(kill -l "$sig")))
  [[ $rc -eq $want ]] || fail "SIG$sig: exit $rc, want $want: $(tail -2 "$work/sig.log")"
  grep -qx 'not a prefs file' "$data/prefs.bad" || fail "SIG$sig: the pending save was not made: $(ls "$data")"
  head -1 "$data/prefs" | grep -qx 'midnight-forage prefs 1' || fail "SIG$sig: prefs not rewritten"
done
# 8. No thread can be started (a user's process limit already reached): the work runs on the main
#    thread and the first frame comes out. Needs root, to run as a user with no other processes;
#    Mesa's rasteriser is kept on the main thread too (it waits for ever for threads it cannot make).
if [[ $(id -u) -eq 0 ]] && command -v setpriv >/dev/null && id nobody >/dev/null 2>&1; then
  mkdir -p "$work/nproc" && chmod 777 "$work/nproc" && chmod o+x "$work"
  # That user may not reach the build's folder (a clone made with mktemp -d is its owner's alone):
  # the program and its assets are copied where everyone may read them, the assets beside it.
  mkdir -p "$work/nproc/run"
  cp "$game" "$work/nproc/run/" && cp -r "$(cd "$(dirname "$0")/.." && pwd)/assets" "$work/nproc/run/assets"
  chmod -R a+rX "$work/nproc/run"
  rc=0
  timeout 60 setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups env HOME="$work/nproc" \
    XDG_DATA_HOME="$work/nproc" LP_NUM_THREADS=0 MF_EXIT_AFTER_FIRST_FRAME=1 prlimit --nproc=1 \
    "$work/nproc/run/$(basename "$game")" 2>"$work/nproc.log" || rc=$?
  [[ $rc -eq 0 ]] || fail "with no threads to be had: exit $rc: $(grep -v '^ALSA' "$work/nproc.log" | tail -3)"
fi
echo "capture check passed"

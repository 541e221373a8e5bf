#!/usr/bin/env bash
# -replay of a missing or damaged file (another build's is refused alike: test_records): one line on stderr, exit 2, nothing opened.
set -u
game="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$dir/data"
fail() { echo "replay_check: $*" >&2; exit 1; }

printf 'midnight-forage replay 1\nbuild x\n' >"$dir/cut.mfr"
# Whole in form, but not as written: the checksum is wrong.
printf 'midnight-forage replay 1\nbuild 0.1.0+elsewhere Linux\nnight 1\nlevel 1\nspeed 100\nseed 1\nlayout 00000001 00000002 00000003 00000004\nframes 1\nf 3c888889 00000000 00000000 0 0 c 00000001 00000002 00000003 00000004\ncheck 00000000\n' >"$dir/damaged.mfr"

for file in "$dir/missing.mfr" "$dir/cut.mfr" "$dir/damaged.mfr"; do
  err=$("$game" -replay "$file" 2>&1 >/dev/null)
  rc=$?
  [[ $rc -eq 2 ]] || fail "$file: exit $rc, not 2"
  [[ $(printf '%s\n' "$err" | wc -l) -eq 1 ]] || fail "$file: more than one line: $err"
  echo "$(basename "$file"): $err"
done
[[ ! -e "$dir/data/midnight-forage/log.txt" ]] || fail "a refused replay opened the game"
echo "replay_check: ok"

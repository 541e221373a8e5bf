#!/usr/bin/env bash
# An installed copy in a fresh prefix: the files a desktop expects, and the game runs from elsewhere.
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$work/install.log" || fail "install: $(tail -3 "$work/install.log")"
game="$prefix/bin/midnight-forage"
share="$prefix/share"
[[ -x "$game" ]] || fail "no bin/midnight-forage"
[[ -d "$share/midnight-forage/assets/Art" ]] || fail "no assets"
[[ -z "$(find "$share/midnight-forage/assets" -name src)" ]] || fail "asset sources were installed"
[[ -f "$share/midnight-forage/assets/Levels/2-1.night" && -f "$share/midnight-forage/assets/Levels/tutorial.night" ]] ||
  fail "the night files were not installed"
icon="$share/icons/hicolor/256x256/apps/midnight-forage.png"
[[ "$(od -An -tu1 -j16 -N8 "$icon" | tr -s ' ')" == " 0 0 1 0 0 0 1 0" ]] || fail "icon is not a 256 x 256 PNG"
entry="$share/applications/midnight-forage.desktop"
for line in "Name=暗夜觅食记" "Name[en]=Midnight Forage" "Exec=midnight-forage" "Icon=midnight-forage" \
            "Categories=Game;ActionGame;"; do
  grep -qxF "$line" "$entry" || fail "desktop entry lacks '$line'"
done
notices="$share/doc/midnight-forage/THIRD_PARTY_NOTICES.txt"
bash "$(dirname "$0")/notices_check.sh" linux "$notices" "$game" >/dev/null || fail "the installed notices"
"$game" --version | grep -qx "midnight-forage [0-9]*\.[0-9]*\.[0-9]*" || fail "--version: $("$game" --version)"

# From another folder, headless: the installed assets are used and the title take comes out whole.
mkdir "$work/elsewhere"
cd "$work/elsewhere"
export XDG_DATA_HOME="$work/data" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
# A player's remembered window size must not change the size of a take.
mkdir -p "$XDG_DATA_HOME/midnight-forage"
printf 'midnight-forage prefs 1\nwin_w=1000\nwin_h=600\n' >"$XDG_DATA_HOME/midnight-forage/prefs"
"$game" -movie out 2>"$work/movie.log" || fail "movie exited $?: $(tail -3 "$work/movie.log")"
grep -qF "[Resources] Assets from $(realpath "$share/midnight-forage/assets")" "$work/movie.log" \
  || fail "assets not taken from the prefix: $(grep Resources "$work/movie.log")"
grep -qF "[Movie] take 'title': 84 frames (2.80s), chef=-" "$work/movie.log" || fail "title take: $(grep Movie "$work/movie.log")"
grep -q "Missing texture" "$work/movie.log" && fail "a picture is missing"
grep -F "[Levels]" "$work/movie.log" && fail "an installed night did not load"
[[ -s out/f00083.png ]] || fail "no frames in the working folder"
[[ "$(od -An -tu1 -j16 -N8 out/f00000.png | tr -s ' ')" == " 0 0 5 0 0 0 2 208" ]] || fail "frames are not 1280 x 720"
echo "install check passed"

#!/usr/bin/env bash
# The Windows build under Wine, checked as a player would, beside the Linux build:
#   bash tests/windows_check.sh ZIP BUILD_WIN BUILD_LINUX
# The zip unpacks into a folder named in Chinese, and a Windows user named in Chinese plays it.
# 1. The Windows test programs (the suites that hold no pixels) pass.
# 2. --version prints when started from a console.
# 3. The screenshot tour writes its 19 pictures and they match the Linux build's, run from the
#    same unpacked folder with the same bundled font, within a small per-pixel difference.
# 4. The title take logs its 84 frames; after the tour's wins its picture shows the kept progress
#    (as the Linux build's does), and with a damaged prefs file it shows a fresh start.
# 5. Without the bundled font the game takes Microsoft YaHei, else SimHei, from the Windows fonts
#    folder, else its built-in face.
set -euo pipefail
zip="$(realpath "$1")" win_build="$(realpath "$2")" linux_build="$(realpath "$3")"
# Both builds draw through Mesa's llvmpipe (OpenGL through Wine, EGL on Linux) and have differed
# by 1 at most; a little room for rounding: no channel of any pixel may differ by more.
tolerance=2
work="$(mktemp -d)"
source "$(dirname "$0")/support/wine_env.sh"
cleanup() {
  wine_env_stop
  if [[ -n "${MF_KEEP:-}" ]]; then echo "kept $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
wine_env_start "$work"
appdata="$WINEPREFIX/drive_c/users/$USER/AppData/Roaming/midnight-forage"

mkdir -p "$work/游戏"
(cd "$work/游戏" && unzip -q "$zip")
dir="$work/游戏/midnight-forage"
exe="$dir/midnight-forage.exe"
cp "$linux_build/midnight-forage" "$dir/"  # reads the very assets and font the .exe does
winpath() { winepath -w "$1" 2>/dev/null; }
compare() { "$linux_build/png_compare" "$tolerance" "$1" "$2"; }

# 1.
ctest --test-dir "$win_build" --output-on-failure -j2 >"$work/ctest.log" 2>&1 ||
  { tail -40 "$work/ctest.log"; fail "Windows test programs"; }
grep "tests passed" "$work/ctest.log"

# 2.
version="$(wine "$exe" --version | tr -d '\r')"
[[ "$version" == "$("$dir/midnight-forage" --version)" ]] || fail "--version printed '$version'"

# Linux: a fresh title take, the tour, and the title take after the tour's wins.
linux() {
  XDG_DATA_HOME="$work/linux-data" SDL_VIDEODRIVER=offscreen "$dir/midnight-forage" "$@"
}
linux -movie "$work/linux-fresh" 2>"$work/linux.log"
linux -shots "$work/linux-shots" 2>>"$work/linux.log"
linux -movie "$work/linux-won" 2>>"$work/linux.log"

# 3.
pointer_away
wine "$exe" -shots "$(winpath "$work/win-shots")" 2>"$work/shots.log" ||
  fail "tour exited $?: $(tail -3 "$work/shots.log")"
grep -q "Font 'Fonts/NotoSansSC-Regular': Noto Sans CJK SC (.*游戏.*NotoSansSC-Regular.otf" "$work/shots.log" ||
  fail "the bundled font was not used: $(grep Text "$work/shots.log")"
shots=$(find "$work/win-shots" -mindepth 1 -maxdepth 1 | wc -l)
[[ $shots -eq 19 ]] || fail "the tour wrote $shots pictures"
largest=0
for f in "$work"/linux-shots/*.png; do
  n="$(basename "$f")"
  [[ -f "$work/win-shots/$n" ]] || fail "missing $n"
  result="$(compare "$f" "$work/win-shots/$n")" || fail "$n differs from the Linux build's: $result"
  d=$(awk '{print $3}' <<<"$result" | tr -d ,)
  (( d > largest )) && largest=$d
done
grep -qx "sh_unlocked=3" "$appdata/prefs" || fail "progress not stored in $appdata: $(cat "$appdata/prefs" 2>&1)"

# 4. Progress after a restart, then a damaged file.
pointer_away
wine "$exe" -movie "$(winpath "$work/win-won")" 2>"$work/movie.log" || fail "title take exited $?"
grep -q "\[Movie\] take 'title': 84 frames (2.80s)" "$work/movie.log" || fail "title take log: $(grep Movie "$work/movie.log")"
last=f00083.png
compare "$work/linux-won/$last" "$work/linux-fresh/$last" >/dev/null && fail "kept progress does not show on the title"
compare "$work/linux-won/$last" "$work/win-won/$last" >/dev/null || fail "the title after a restart lost the progress"
printf 'midnight-forage prefs 1\nsh_unlocked=\xff\n' >"$appdata/prefs"
pointer_away
wine "$exe" -movie "$(winpath "$work/win-damaged")" 2>"$work/damaged.log" || fail "title take on damaged prefs exited $?"
grep -q "Unreadable settings" "$work/damaged.log" || fail "no warning for the damaged prefs"
compare "$work/linux-fresh/$last" "$work/win-damaged/$last" >/dev/null || fail "damaged prefs did not read as a fresh start"

# 5. Stand-ins for the Windows fonts: any face with the game's characters will do.
rm -r "$dir/assets/Fonts"
fonts="$WINEPREFIX/drive_c/windows/Fonts"
noto=/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc
for installed in "msyh.ttc simhei.ttf:msyh.ttc" "simhei.ttf:simhei.ttf" ":built-in"; do
  rm -f "$fonts/msyh.ttc" "$fonts/simhei.ttf"
  for f in ${installed%%:*}; do ln -s "$noto" "$fonts/$f"; done
  MF_EXIT_AFTER_FIRST_FRAME=1 wine "$exe" 2>"$work/font.log" || fail "start with fonts '${installed%%:*}' exited $?"
  grep -q "\[Text\] Font 'Fonts/NotoSansSC-Regular' missing; using .*${installed#*:}" "$work/font.log" ||
    fail "with fonts '${installed%%:*}': $(grep Text "$work/font.log")"
done
echo "windows check passed (the 19 pictures differ from the Linux build's by at most $largest, allowed $tolerance)"

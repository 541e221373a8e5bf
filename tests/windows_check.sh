#!/usr/bin/env bash
# The Windows build under Wine, checked as a player would, beside the Linux build:
#   bash tests/windows_check.sh ZIP BUILD_WIN BUILD_LINUX
# The zip unpacks into a folder named in Chinese, and a Windows user named in Chinese plays it.
# 1. The Windows test programs (the suites that hold no pixels) pass.
# 2. --version prints when started from a console, /? prints the help, a bad option's exit code
#    reaches the caller (from a prompt too, through the console launcher), and the notices cover
#    every archive the linker took.
# 3. The screenshot tour writes its 19 pictures and they match the Linux build's, run from the
#    same unpacked folder with the same bundled font, within a small per-pixel difference: under
#    OpenGL, and under the renderer SDL picks by default (Direct3D 9, as players get) with a few
#    edge pixels allowed.
# 4. The title take logs its 84 frames; after the tour's wins its picture shows the kept progress
#    (as the Linux build's does), and with a damaged prefs file it shows a fresh start.
# 5. Without the bundled font the game takes Microsoft YaHei, else SimHei, from the Windows fonts
#    folder; with neither it ends with the message that no font shows Chinese.
# 6. The .exe alone, as an archiver unpacks it to run it: the message (captured in place of the
#    box) says to unpack the whole folder and names the log in the data folder, exit 1.
# 7. An uncaught exception and an access violation each end with the message and their reason in
#    the log.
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
wine "$exe" /? | grep -q "^Usage: midnight-forage" || fail "/? printed no help"
rc=0; wine "$exe" -seed abc 2>/dev/null || rc=$?
(( rc == 2 )) || fail "-seed abc exited $rc"
prompt="$(cd "$dir" || exit; wine cmd /c 'midnight-forage -seed abc & echo errorlevel=%errorlevel%' 2>&1 | tr -d '\r')" || true
grep -qx "errorlevel=2" <<<"$prompt" || fail "from a prompt: $prompt"
bash "$(dirname "$0")/notices_check.sh" windows "$dir/THIRD_PARTY_NOTICES.txt" "$win_build/midnight-forage.map"

# Linux: a fresh title take, the tour, and the title take after the tour's wins.
linux() {
  XDG_DATA_HOME="$work/linux-data" SDL_VIDEODRIVER=offscreen "$dir/midnight-forage" "$@"
}
linux -movie "$work/linux-fresh" 2>"$work/linux.log"
linux -shots "$work/linux-shots" -keep-prefs 2>>"$work/linux.log"
linux -movie "$work/linux-won" -keep-prefs 2>>"$work/linux.log"

# 3.
pointer_away
wine "$exe" -shots "$(winpath "$work/win-shots")" -keep-prefs 2>"$work/shots.log" ||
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
grep -q "\[App\] Renderer opengl" "$work/shots.log" || fail "not drawn with OpenGL: $(grep Renderer "$work/shots.log")"
# The default renderer; a tour starts from defaults and leaves the stored progress alone.
pointer_away
env -u SDL_RENDER_DRIVER wine "$exe" -shots "$(winpath "$work/d3d-shots")" 2>"$work/d3d.log" ||
  fail "tour under the default renderer exited $?: $(tail -3 "$work/d3d.log")"
grep -q "\[App\] Renderer direct3d" "$work/d3d.log" || fail "default renderer: $(grep Renderer "$work/d3d.log")"
# Direct3D samples the edges of some stretched pictures differently (single rows along the counter's
# edges: up to 2352 pixels of a picture here); a black read-back, swapped colours, lost pictures or
# wrong blending change far more than 0.5% of it.
largest_d3d=0
for f in "$work"/linux-shots/*.png; do
  n="$(basename "$f")"
  [[ -f "$work/d3d-shots/$n" ]] || fail "Direct3D: missing $n"
  result="$(compare "$f" "$work/d3d-shots/$n" || true)"
  off=$(awk '{print $4}' <<<"$result")
  if [[ -z "$off" ]] || (( off > 921600 / 200 )); then fail "Direct3D: $n differs from the Linux build's: $result"; fi
  (( off > largest_d3d )) && largest_d3d=$off
done
grep -qx "sh_unlocked=3" "$appdata/prefs" || fail "progress not stored in $appdata: $(cat "$appdata/prefs" 2>&1)"

# 4. Progress after a restart, then a damaged file.
pointer_away
wine "$exe" -movie "$(winpath "$work/win-won")" -keep-prefs 2>"$work/movie.log" || fail "title take exited $?"
grep -q "\[Movie\] take 'title': 84 frames (2.80s)" "$work/movie.log" || fail "title take log: $(grep Movie "$work/movie.log")"
last=f00083.png
compare "$work/linux-won/$last" "$work/linux-fresh/$last" >/dev/null && fail "kept progress does not show on the title"
compare "$work/linux-won/$last" "$work/win-won/$last" >/dev/null || fail "the title after a restart lost the progress"
printf 'midnight-forage prefs 1\nsh_unlocked=\xff\n' >"$appdata/prefs"
pointer_away
wine "$exe" -movie "$(winpath "$work/win-damaged")" -keep-prefs 2>"$work/damaged.log" ||
  fail "title take on damaged prefs exited $?"
grep -q "unreadable line" "$work/damaged.log" || fail "no warning for the damaged line"
compare "$work/linux-fresh/$last" "$work/win-damaged/$last" >/dev/null || fail "damaged prefs did not read as a fresh start"

# 5. Stand-ins for the Windows fonts: any face with the game's characters will do.
rm -r "$dir/assets/Fonts"
fonts="$WINEPREFIX/drive_c/windows/Fonts"
noto=/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc
for installed in "msyh.ttc simhei.ttf:msyh.ttc" "simhei.ttf:simhei.ttf"; do
  rm -f "$fonts/msyh.ttc" "$fonts/simhei.ttf"
  for f in ${installed%%:*}; do ln -s "$noto" "$fonts/$f"; done
  MF_EXIT_AFTER_FIRST_FRAME=1 wine "$exe" 2>"$work/font.log" || fail "start with fonts '${installed%%:*}' exited $?"
  grep -q "\[Text\] Font 'Fonts/NotoSansSC-Regular' missing; using .*${installed#*:}" "$work/font.log" ||
    fail "with fonts '${installed%%:*}': $(grep Text "$work/font.log")"
done
rm -f "$fonts/msyh.ttc" "$fonts/simhei.ttf"
rc=0
# The messages are checked in Chinese whatever language the machine speaks.
MF_MESSAGE_BOX_FILE="$(winpath "$work/font-box.txt")" wine "$exe" -lang zh 2>"$work/font.log" || rc=$?
(( rc == 1 )) || fail "with no Chinese font: exit $rc"
grep -q "找不到能显示中文的字体" "$work/font-box.txt" || fail "with no Chinese font: $(cat "$work/font-box.txt" 2>&1)"

# 6.
mkdir "$work/temp"
cp "$exe" "$work/temp/"
rc=0
MF_MESSAGE_BOX_FILE="$(winpath "$work/box.txt")" wine "$work/temp/midnight-forage.exe" -lang zh 2>"$work/alone.log" || rc=$?
(( rc == 1 )) || fail "the .exe alone exited $rc"
grep -q "请把下载的压缩包整个解压" "$work/box.txt" || fail "the .exe alone: $(cat "$work/box.txt" 2>&1)"
grep -q "AppData.Roaming.midnight-forage.log.txt" "$work/box.txt" || fail "the message names no log: $(cat "$work/box.txt")"
grep -q "^\[fatal\] 找不到游戏的资源文件夹" "$appdata/log.txt" || fail "log: $(cat "$appdata/log.txt" 2>&1)"
# 7.
for row in "throw|uncaught exception: a test of the crash report" "segv|unhandled exception"; do
  IFS='|' read -r how reason <<<"$row"
  rm -f "$work/crash.txt"
  MF_TEST_CRASH=$how MF_MESSAGE_BOX_FILE="$(winpath "$work/crash.txt")" wine "$exe" -lang zh 2>/dev/null && fail "$how: exit 0"
  grep -q "原因：$reason" "$work/crash.txt" || fail "$how: $(cat "$work/crash.txt" 2>&1)"
  grep -q "^\[fatal\] 游戏出错.*$reason" "$appdata/log.txt" || fail "$how: log: $(cat "$appdata/log.txt")"
done
echo "windows check passed (the 19 pictures differ from the Linux build's by at most $largest under OpenGL," \
  "allowed $tolerance; under Direct3D at most $largest_d3d pixels of a picture by more than that)"

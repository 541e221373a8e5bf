#!/usr/bin/env bash
# The Debian package as a player gets it:
#   bash tests/deb_check.sh build/midnight-forage_<version>_amd64.deb
# 1. lintian finds no errors in it (its warnings and notes are printed).
# 2. dpkg installs it into a throwaway root with a dpkg database of its own, which holds this
#    machine's records of the packages the package depends on: the Depends line is checked
#    against what is really installed, and nothing of this machine's own database changes.
# 3. The installed game starts headless, from another folder, to its first frame, with the
#    pictures and the font from the package; every asset, the menu entry and the icon at every
#    size are there.
# 4. Purging it leaves the root empty and the database without it.
set -euo pipefail
deb="$(realpath "$1")"
work="$(mktemp -d)"
trap '[[ -n "${MF_KEEP:-}" ]] && echo "kept $work" || rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
field() { dpkg-deb -f "$deb" "$1"; }

# 1.
lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 || { cat "$work/lintian.log"; fail "lintian found errors"; }
grep -E '^[EWI]:' "$work/lintian.log" || true
echo "lintian: $(grep -c '^E:' "$work/lintian.log" || true) errors, $(grep -c '^W:' "$work/lintian.log" || true) warnings"

[[ "$(field Package)" == midnight-forage && "$(field Architecture)" == amd64 ]] || fail "not midnight-forage for amd64"
version="$(field Version)"
[[ "$(basename "$deb")" == "midnight-forage_${version}_amd64.deb" ]] || fail "file name $(basename "$deb") for version $version"
for lib in libc6 libsdl2-2.0-0 libsdl2-ttf-2.0-0 libpng16-16 libfontconfig1; do
  [[ ", $(field Depends)" == *", $lib "* ]] || fail "Depends lacks $lib: $(field Depends)"
done

# 2. The database: a status file with this machine's record of each package named in Depends
#    (of this architecture), and an empty file list for each, so dpkg owns none of their files.
admin="$work/admin" root="$work/root"
mkdir -p "$admin/info" "$admin/updates" "$admin/triggers" "$root"
read -r -a names <<<"$(field Depends | tr ',|' '\n' | sed 's/(.*)//; s/ //g' | sort -u | xargs)"
awk -v names=" ${names[*]} " '
  BEGIN { RS = ""; ORS = "\n\n" }
  { pkg = ""; arch = ""
    if (match($0, /(^|\n)Package: [^\n]*/)) pkg = substr($0, RSTART, RLENGTH)
    if (match($0, /(^|\n)Architecture: [^\n]*/)) arch = substr($0, RSTART, RLENGTH)
    sub(/.*Package: /, "", pkg); sub(/.*Architecture: /, "", arch) }
  index(names, " " pkg " ") && (arch == "amd64" || arch == "all") && /\nStatus: install ok installed/' \
  /var/lib/dpkg/status >"$admin/status"
while read -r pkg multiarch; do
  if [[ "$multiarch" == same ]]; then touch "$admin/info/$pkg:amd64.list"; else touch "$admin/info/$pkg.list"; fi
done < <(dpkg-query --admindir="$admin" -W -f='${Package} ${Multi-Arch}\n')
dpkg=(dpkg --admindir="$admin" --instdir="$root" --log="$work/dpkg.log")
"${dpkg[@]}" -i "$deb" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "dpkg -i"; }
[[ "$(dpkg-query --admindir="$admin" -W -f='${Status} ${Version}' midnight-forage)" == "install ok installed $version" ]] ||
  fail "not installed: $(dpkg-query --admindir="$admin" -W midnight-forage)"

# 3.
game="$root/usr/games/midnight-forage" data="$root/usr/share/games/midnight-forage"
share="$root/usr/share"
[[ -x "$game" ]] || fail "no /usr/games/midnight-forage"
"$game" --version | grep -qx "midnight-forage ${version%-*}" || fail "--version: $("$game" --version)"
grep -qxF "Exec=midnight-forage" "$share/applications/midnight-forage.desktop" || fail "no menu entry"
for px in 16 22 24 32 48 64 128 256 512; do
  icon="$share/icons/hicolor/${px}x$px/apps/midnight-forage.png"
  [[ "$(od -An -tu4 --endian=big -j16 -N8 "$icon" 2>/dev/null | xargs)" == "$px $px" ]] || fail "no $px x $px icon"
done
[[ -f "$share/icons/hicolor/scalable/apps/midnight-forage.svg" ]] || fail "no scalable icon"
# Every asset the game loads (the sources and the Windows icon stay out).
expected="$(cd "$(dirname "$0")/../assets" && find . -type f ! -path './src/*' ! -name characters.txt ! -name '*.ico' | sort)"
[[ "$(cd "$data" && find . -type f | sort)" == "$expected" ]] ||
  fail "assets differ from the tree's: $(diff <(echo "$expected") <(cd "$data" && find . -type f | sort) | head -5 | xargs)"
head -1 "$share/doc/midnight-forage/copyright" | grep -q "copyright-format/1.0" || fail "copyright file is not in Debian's format"

# MF_EXIT_AFTER_FIRST_FRAME: exit 0 once the first frame is drawn and shown.
mkdir "$work/elsewhere"
rc=0
(cd "$work/elsewhere" && XDG_DATA_HOME="$work/data" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
  MF_EXIT_AFTER_FIRST_FRAME=1 "$game" >"$work/game.log" 2>&1) || rc=$?
[[ $rc -eq 0 ]] || { tail -5 "$work/game.log"; fail "the installed game exited $rc before its first frame"; }
grep -qxF "[Resources] Assets from $(realpath "$data")" <(sed 's/^.*\[Resources\]/[Resources]/' "$work/game.log") ||
  fail "assets not from the package: $(grep Resources "$work/game.log")"
grep -qF "[Text] Font 'Fonts/NotoSansSC-Regular': Noto Sans CJK SC ($(realpath "$data")/Fonts/NotoSansSC-Regular.otf" "$work/game.log" ||
  fail "font not from the package: $(grep '\[Text\] Font' "$work/game.log")"
grep -q "Missing texture" "$work/game.log" && fail "a picture is missing"

# 4.
"${dpkg[@]}" --purge midnight-forage >"$work/purge.log" 2>&1 || { cat "$work/purge.log"; fail "dpkg --purge"; }
left="$(cd "$root" && find . -mindepth 1 | head -5)"
[[ -z "$left" ]] || fail "left behind in the root: $left"
[[ -z "$(find "$admin/info" -name 'midnight-forage.*')" ]] || fail "the database still lists its files"
status="$(dpkg-query --admindir="$admin" -W -f='${Status}' midnight-forage 2>/dev/null || true)"
[[ -z "$status" || "$status" == *" not-installed" ]] || fail "still in the database: $status"
echo "deb check passed: $(basename "$deb")"

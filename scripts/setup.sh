#!/usr/bin/env bash
# Installs the Debian packages one purpose needs, and only those.
#
#   bash scripts/setup.sh [SET...]     SET: game, test (the default), assets, video, web, browser,
#   bash scripts/setup.sh --list       windows, deb; --list prints each set's packages
#   bash scripts/setup.sh --update     only refreshes apt's package lists (patiently, as below)
#
# Quick when everything is present: apt is asked only when a package is missing. Uses sudo only
# when not root. Waits for another package manager (an unattended upgrade, say) to let go of apt's
# locks instead of failing.
set -euo pipefail

declare -A SETS
# The font and what cuts it to the game's characters (scripts/font_subset.sh); munkres stands in
# for scipy among fonttools' alternatives, some 370 MB less.
FONT="fonts-noto-cjk python3-fonttools python3-munkres"
# Build and run the game (scripts/play.sh). SDL's offscreen and desktop renderers open Mesa
# through EGL or GLX.
SETS[game]="cmake g++ pkg-config make
  libsdl2-dev libsdl2-ttf-dev libpng-dev libstb-dev libfontconfig-dev
  $FONT libegl1 libgl1-mesa-dri"
# The asset tools: scripts/render_art.sh, scripts/render_music.sh (which compiles the composer).
SETS[assets]="librsvg2-bin optipng vorbis-tools g++"
# Movie takes to video (ffmpeg -i f%05d.png).
SETS[video]="ffmpeg"
# The browser build, scripts/web.sh: emscripten, Debian's library sources (dpkg-dev for
# apt-get source), the cut font, the web-app icons, the web pictures and the packed files.
SETS[web]="cmake make emscripten dpkg-dev $FONT librsvg2-bin pngquant brotli"
# The browser build's tests, web/tests/run.sh: Chromium, and Firefox in a virtual display.
SETS[browser]="chromium firefox-esr xvfb xauth nodejs npm"
# The Windows build, scripts/windows.sh: MinGW-w64 and Debian's library sources.
SETS[windows]="cmake make g++-mingw-w64-x86-64-posix dpkg-dev $FONT zip"
# The Debian package, scripts/deb.sh: dpkg-shlibdeps, icons at every size, lintian.
SETS[deb]="${SETS[game]} dpkg-dev librsvg2-bin lintian"
# Everything scripts/test.sh (and so CI) uses: the sets above but video, plus the test and
# benchmark libraries, desktop checks under Xvfb (fullscreen and focus need a window manager),
# /usr/bin/time for scripts/bench.sh, libFuzzer for fuzz/, Wine for the Windows build, and the
# lint tools.
SETS[test]="${SETS[game]} ${SETS[assets]} ${SETS[web]} ${SETS[browser]} ${SETS[windows]} ${SETS[deb]}
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool openbox time
  clang libclang-rt-14-dev
  wine wine64 unzip
  clang-format clang-tidy shellcheck"

usage() { echo "usage: bash scripts/setup.sh [--list] [game|test|assets|video|web|browser|windows|deb]..." >&2; exit 2; }
[[ $# -gt 0 ]] || set -- test
UPDATE_ONLY=0
if [[ "$1" == "--update" ]]; then
  UPDATE_ONLY=1
elif [[ "$1" == "--list" ]]; then
  for s in game assets video web browser windows deb test; do
    echo "$s: $(tr -s ' \n' ' ' <<<"${SETS[$s]}" | xargs -n1 | sort -u | xargs)"
  done
  exit 0
fi

wanted=()
((UPDATE_ONLY)) && shift
for s in "$@"; do
  [[ -n "${SETS[$s]:-}" ]] || usage
  read -r -d '' -a words <<<"${SETS[$s]}" || true
  wanted+=("${words[@]}")
done
missing=()
for p in $(printf '%s\n' "${wanted[@]}" | sort -u); do
  # A Node.js build from elsewhere carries its own npm (and conflicts with Debian's).
  [[ "$p" == npm ]] && command -v npm >/dev/null && continue
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
((UPDATE_ONLY)) || [[ ${#missing[@]} -gt 0 ]] || exit 0

SUDO=""
if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
WAIT=${MF_APT_WAIT:-600}  # seconds to wait for another package manager

# The process holding one of apt's or dpkg's locks, if any, from /proc/locks (no tool needed, and
# it sees root's locks from a normal user too).
lock_holder() {
  local f dev id
  for f in /var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock /var/cache/apt/archives/lock; do
    [[ -e "$f" ]] || continue
    dev=$(stat -c %d "$f")
    id=$(printf '%02x:%02x:%s' $(((dev >> 8) & 0xfff)) $(((dev & 0xff) | ((dev >> 12) & 0xfff00))) "$(stat -c %i "$f")")
    awk -v id="$id" '$6 == id || $7 == id { print ($6 == id ? $5 : $6); exit }' /proc/locks
  done | head -1
}
wait_for_locks() {
  local pid waited=0
  pid=$(lock_holder)
  [[ -n "$pid" ]] || return 0
  echo "setup: waiting up to ${WAIT}s for another package manager to finish ($(ps -o comm= -p "$pid" 2>/dev/null || echo process) $pid holds apt's lock)"
  while [[ -n "$(lock_holder)" ]]; do
    ((waited < WAIT)) || { echo "setup: apt's lock is still held after ${WAIT}s; try again later" >&2; exit 1; }
    sleep 2
    waited=$((waited + 2))
  done
}
# apt-get waits by itself for dpkg's lock (DPkg::Lock::Timeout) but not for the package lists' lock,
# so every call first waits here; a lock taken in between still gets apt's own wait.
apt() {

  for _ in 1 2 3; do
    wait_for_locks
    $SUDO apt-get -o DPkg::Lock::Timeout="$WAIT" "$@" && return 0
    [[ -n "$(lock_holder)" ]] || return 1  # failed for another reason
  done
  return 1
}

if ((UPDATE_ONLY)); then apt update -qq; exit; fi
echo "Installing: ${missing[*]}"
apt update -qq
apt install -y -qq --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# Installs the Debian packages the game, its tests and its asset tools need.
# Quick when everything is present; uses sudo only when not root.
set -euo pipefail

PACKAGES=(
  cmake g++ pkg-config make
  libsdl2-dev libsdl2-ttf-dev libpng-dev libstb-dev libfontconfig-dev
  fonts-noto-cjk python3-fonttools libegl1 libgl1-mesa-dri  # the font is cut to the game's characters
  libgtest-dev libgmock-dev libbenchmark-dev
  librsvg2-bin optipng vorbis-tools  # asset tools: scripts/render_art.sh, scripts/render_music.sh
  xvfb xdotool openbox  # desktop checks: fullscreen and focus need a window manager under Xvfb
  time  # /usr/bin/time: peak memory in scripts/bench.sh
  clang libclang-rt-14-dev  # fuzz targets (fuzz/): libFuzzer with ASan and UBSan
  emscripten dpkg-dev  # the browser build (scripts/web.sh, scripts/deps.sh)
  chromium nodejs  # browser tests (web/tests)
  g++-mingw-w64-x86-64-posix wine wine64 zip  # the Windows build (scripts/windows.sh), tested under Wine
)
if [[ "${1:-}" == "--assets" ]]; then PACKAGES+=(ffmpeg); fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

SUDO=""
if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"

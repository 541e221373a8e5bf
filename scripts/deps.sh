#!/usr/bin/env bash
# Builds the libraries the game links (zlib, libpng, FreeType, SDL2, SDL2_ttf) for another target
# from Debian's source packages, into a prefix cached outside the clone, and prints that prefix
# as the last line of its output.
#
#   bash scripts/deps.sh TARGET        TARGET: web (emscripten) or windows (MinGW-w64, 64-bit)
#
# The prefix is keyed by the target, the toolchain's version, each source package's version and
# this script's own text, so a change to any of them builds a fresh prefix and an unchanged one
# is reused at once. The cache lives in $MF_DEPS_CACHE, else /var/cache/midnight-forage/deps when
# that is writable, else ${XDG_CACHE_HOME:-~/.cache}/midnight-forage/deps.
#
# A target is a few functions below: what it installs, its toolchain's version, and how it runs
# CMake. Everything else is shared.
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"

usage() { echo "usage: bash scripts/deps.sh web|windows" >&2; exit 2; }
[[ $# -eq 1 ]] || usage
TARGET="$1"
say() { echo "deps: $*" >&2; }
SUDO=""
[[ $(id -u) -eq 0 ]] || SUDO="sudo"

# ---- targets ---------------------------------------------------------------------------------
# <target>_toolchain: one line naming the toolchain and its version (part of the cache key).
# <target>_cmake SRC BUILD ARGS...: configures one library for the target.
# <target>_make BUILD [CMAKE TARGETS...]: builds it (every CMake target when none are named).

web_toolchain() { echo "emscripten $(emcc_web --version | head -1)"; }
emcc_web() { NODE_PATH=/usr/share/nodejs emcc "$@"; }
web_cmake() {
  local src="$1" build="$2"; shift 2
  NODE_PATH=/usr/share/nodejs emcmake cmake -S "$src" -B "$build" "$@"
}
web_make() {
  local build="$1"; shift
  NODE_PATH=/usr/share/nodejs cmake --build "$build" -j"$JOBS" ${1:+--target "$@"}
}

# Windows: MinGW-w64 with POSIX threads (std::thread) through our CMake toolchain file.
WINDOWS_TOOLCHAIN="$HERE/../cmake/mingw-w64-x86_64.cmake"
windows_toolchain() {
  echo "mingw-w64 $(x86_64-w64-mingw32-g++-posix --version | head -1) $(sha256sum <"$WINDOWS_TOOLCHAIN" | cut -c1-16)"
}
windows_cmake() {
  local src="$1" build="$2"; shift 2
  # No folder of this machine in the libraries (their asserts name source files).
  local map
  map="-ffile-prefix-map=$(dirname "$PREFIX")/="
  cmake -S "$src" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$WINDOWS_TOOLCHAIN" -DMF_DEPS_PREFIX="$PREFIX" \
    -DCMAKE_C_FLAGS="$map" -DCMAKE_CXX_FLAGS="$map" "$@"
}
windows_make() {
  local build="$1"; shift
  cmake --build "$build" -j"$JOBS" ${1:+--target "$@"}
}

declare -F "${TARGET}_cmake" >/dev/null || usage

# ---- the libraries, in build order: Debian source package and its CMake options -------------
LIBS=(zlib libpng1.6 freetype libsdl2 libsdl2-ttf)
lib_options() {
  local P="$PREFIX"
  case "$1" in
    zlib) echo "-DBUILD_SHARED_LIBS=OFF -DSKIP_INSTALL_FILES=ON" ;;
    libpng1.6) echo "-DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
        -DZLIB_ROOT=$P -DZLIB_LIBRARY=$P/lib/libz.a -DZLIB_INCLUDE_DIR=$P/include" ;;
    freetype) echo "-DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON
        -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON
        -DZLIB_LIBRARY=$P/lib/libz.a -DZLIB_INCLUDE_DIR=$P/include" ;;
    libsdl2) echo "-DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF" ;;
    libsdl2-ttf) echo "-DBUILD_SHARED_LIBS=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF
        -DSDL2TTF_SAMPLES=OFF -DSDL2_DIR=$P/lib/cmake/SDL2
        -DFREETYPE_LIBRARY=$P/lib/libfreetype.a -DFREETYPE_INCLUDE_DIRS=$P/include/freetype2" ;;
  esac
}
# Fix-ups of an unpacked source tree before it is configured.
prepare_source() {
  case "$1" in
    # Debian's repacked zlib drops win32/, which its CMakeLists still lists: an empty resource
    # file stands in (the version resource is only for a Windows DLL we do not use).
    zlib) mkdir -p "$2/win32" && touch "$2/win32/zlib1.rc" ;;
  esac
}
# Installs one built library. zlib's shared and static targets both make libz.a on some platforms,
# so only the static one is built and its files are copied by hand.
install_lib() {
  local lib="$1" src="$2" build="$3"
  case "$lib" in
    zlib)
      "${TARGET}_make" "$build" zlibstatic
      mkdir -p "$PREFIX/lib" "$PREFIX/include"
      cp "$(find "$build" -maxdepth 1 -name 'lib*.a' | head -1)" "$PREFIX/lib/libz.a"
      cp "$build/zconf.h" "$src/zlib.h" "$PREFIX/include/" ;;
    *)
      "${TARGET}_make" "$build"
      cmake --install "$build" ;;
  esac
}

# ---- shared machinery ------------------------------------------------------------------------
JOBS="${MF_JOBS:-$(( $(nproc) < 8 ? $(nproc) : 8 ))}"

# The target's set in scripts/setup.sh holds its toolchain, dpkg-dev (apt-get source), cmake, make.
install_packages() { bash "$HERE/setup.sh" "$TARGET" >&2; }

# Source packages come from the release's own suites (the security mirror serves no sources here).
ensure_deb_src() {
  local list=/etc/apt/sources.list.d/midnight-forage-src.sources entry
  entry="Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg"
  if [[ "$(cat "$list" 2>/dev/null)" != "$entry" ]]; then
    say "adding Debian's source packages to apt ($list)"
    echo "$entry" | $SUDO tee "$list" >/dev/null
    bash "$HERE/setup.sh" --update >&2
  elif [[ -z "$(apt-cache showsrc zlib 2>/dev/null)" ]]; then
    bash "$HERE/setup.sh" --update >&2
  fi
}

# The version apt would fetch for a source package (the highest listed).
source_version() {
  apt-cache showsrc "$1" | awk '/^Version:/ {print $2}' | sort -V | tail -1
}

cache_root() {
  if [[ -n "${MF_DEPS_CACHE:-}" ]]; then echo "$MF_DEPS_CACHE"; return; fi
  local sys=/var/cache/midnight-forage/deps
  if mkdir -p "$sys" 2>/dev/null && [[ -w "$sys" ]]; then echo "$sys"; return; fi
  echo "${XDG_CACHE_HOME:-$HOME/.cache}/midnight-forage/deps"
}

# Fetches and unpacks one source package (with Debian's patches applied) into $SRCROOT.
fetch_source() {
  local pkg="$1" ver="$2" dir="$SRCROOT/$1-${2//:/_}"  # make cannot take ':' (epochs) in paths
  if [[ ! -f "$dir/.unpacked" ]]; then
    rm -rf "$dir" && mkdir -p "$dir"
    say "fetching the source of $pkg $ver"
    (cd "$dir" && apt-get source -qq "$pkg=$ver" >"$dir.log" 2>&1) || { say "cannot fetch the source of $pkg $ver"; tail -5 "$dir.log" >&2; return 1; }
    touch "$dir/.unpacked"
  fi
  find "$dir" -mindepth 1 -maxdepth 1 -type d | head -1
}

main() {
  install_packages
  ensure_deb_src
  local root key lib
  root="$(cache_root)"
  key="$("${TARGET}_toolchain")"$'\n'"$(sha256sum "$0" | cut -c1-64)"
  declare -A VERSION
  for lib in "${LIBS[@]}"; do
    VERSION[$lib]="$(source_version "$lib")"
    [[ -n "${VERSION[$lib]}" ]] || { echo "deps: no Debian source package $lib" >&2; exit 1; }
    key+=$'\n'"$lib ${VERSION[$lib]}"
  done
  PREFIX="$root/$TARGET-$(echo "$key" | sha256sum | cut -c1-16)"
  SRCROOT="$root/src"
  mkdir -p "$SRCROOT"
  # One build at a time per cache: a second run waits, then reuses what the first built.
  exec 9>"$root/$TARGET.lock"
  flock 9
  if [[ -f "$PREFIX/.complete" ]]; then
    say "reusing $PREFIX"
    echo "$PREFIX"
    return
  fi
  local work="$PREFIX.building"
  rm -rf "$work" "$PREFIX"
  mkdir -p "$work"
  for lib in "${LIBS[@]}"; do
    local src
    src="$(fetch_source "$lib" "${VERSION[$lib]}")" || exit 1
    prepare_source "$lib" "$src"
    say "building $lib ${VERSION[$lib]} for $TARGET"
    # shellcheck disable=SC2046  # the options are words
    "${TARGET}_cmake" "$src" "$work/$lib" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" \
      -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" $(lib_options "$lib") >"$work/$lib.log" 2>&1 ||
      { tail -30 "$work/$lib.log" >&2; exit 1; }
    install_lib "$lib" "$src" "$work/$lib" >>"$work/$lib.log" 2>&1 || { tail -30 "$work/$lib.log" >&2; exit 1; }
  done
  echo "$key" >"$PREFIX/.key"
  touch "$PREFIX/.complete"
  rm -rf "$work"
  say "built $PREFIX"
  echo "$PREFIX"
}
main

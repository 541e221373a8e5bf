#!/usr/bin/env bash
# Writes THIRD_PARTY_NOTICES.txt for one target from the copyright files of the libraries it is
# built with: Debian's installed ones for Linux, the source packages scripts/deps.sh built for the
# others (their trees sit in the cache beside the prefix), plus the bundled font.
#
#   bash scripts/notices.sh linux|windows|web OUT FONT [DEPS_PREFIX]
#
# tests/notices_check.sh fails a build that links a library with no section here.
set -euo pipefail
[[ $# -ge 3 ]] || { echo "usage: bash scripts/notices.sh linux|windows|web OUT FONT [DEPS_PREFIX]" >&2; exit 2; }
target="$1" out="$2" font="$3" prefix="${4:-}"
doc=/usr/share/doc
# The copyright file of one library deps.sh built, from the source tree it was built from.
built() {
  local lib="$1" ver
  ver="$(awk -v l="$lib" '$1 == l {print $2}' "$prefix/.key")"
  [[ -n "$ver" ]] || { echo "notices: $lib is not in $prefix/.key" >&2; exit 1; }
  local f=("$(dirname "$prefix")/src/$lib-${ver//:/_}"/*/debian/copyright)
  [[ -f "${f[0]}" ]] || { echo "notices: no source tree of $lib $ver in the cache" >&2; exit 1; }
  echo "${f[0]}"
}
deps() {  # SDL2, SDL2_ttf, FreeType, libpng, zlib as deps.sh builds them
  echo "SDL2=libsdl2=$(built libsdl2)" "SDL2_ttf=libsdl2-ttf=$(built libsdl2-ttf)" \
    "FreeType=freetype=$(built freetype)" "libpng=libpng1.6=$(built libpng1.6)" "zlib=zlib=$(built zlib)"
}
stb="stb_vorbis, stb_easy_font=libstb=$doc/libstb-dev/copyright"
case "$target" in
  linux)
    specs=("SDL2=libsdl2=$doc/libsdl2-2.0-0/copyright" "SDL2_ttf=libsdl2-ttf=$doc/libsdl2-ttf-2.0-0/copyright"
      "FreeType=freetype=$doc/libfreetype6/copyright" "libpng=libpng1.6=$doc/libpng16-16/copyright"
      "zlib=zlib=$doc/zlib1g/copyright" "fontconfig=fontconfig=$doc/libfontconfig1/copyright" "$stb") ;;
  windows)
    # -static puts winpthreads and the MinGW-w64 runtime into the .exe.
    m="$doc/mingw-w64-common/copyright"
    read -ra specs < <(deps)
    gcc="libstdc++ and libgcc, from GCC 12, are linked under the GCC Runtime Library Exception 3.1,
which lets a program built with them go under terms of its own and asks for no notice."
    specs+=("$stb" "winpthreads=mingw-w64=$m=mingw-w64-libraries/winpthreads/*" "MinGW-w64 runtime=mingw-w64=$m"
      "GCC runtime (libstdc++, libgcc)=gcc-mingw-w64=note=$gcc") ;;
  web)
    read -ra specs < <(deps)
    specs+=("$stb" "Emscripten runtime (musl, libc++)=emscripten=$doc/emscripten/copyright") ;;
  *) echo "notices: unknown target $target" >&2; exit 2 ;;
esac
mkdir -p "$(dirname "$out")"
/usr/bin/python3 "$(dirname "$0")/notices.py" "$out" "$font" "${specs[@]}"

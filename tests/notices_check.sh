#!/usr/bin/env bash
# Every library a build links has its section in the third-party notices, and the font its own:
#   bash tests/notices_check.sh linux   NOTICES GAME      (the libraries the program links: its
#                                                          NEEDED entries, found as ldd finds them)
#   bash tests/notices_check.sh windows NOTICES LINK_MAP  (every archive the linker took members from)
#   bash tests/notices_check.sh web     NOTICES LINK_DIR  (the archives on the link line, from the
#                                                          target's CMakeFiles folder, and
#                                                          Emscripten's runtime, which emcc adds)
# A library is known by its Debian source package: a section reads "(Debian source package P)".
# The system's own C and C++ runtime on Linux (glibc, GCC) ships with the system, not the game.
set -euo pipefail
target="$1" notices="$2" input="$3"
fail() { echo "FAIL: $*" >&2; exit 1; }
[[ -s "$notices" ]] || fail "no notices at $notices"
has() { grep -qF "(Debian source package $1)" "$notices"; }
source_of() {  # the Debian source package that installed a file
  local bin
  bin="$(dpkg -S "$(realpath "$1")" 2>/dev/null | head -1 | cut -d: -f1)" || true
  [[ -n "$bin" ]] || bin="$(dpkg -S "$1" 2>/dev/null | head -1 | cut -d: -f1)" || true
  [[ -n "$bin" ]] || { echo "?$1"; return; }
  dpkg-query -W -f='${source:Package}' "$bin"
}
built() {  # an archive scripts/deps.sh built, by its name
  case "$(basename "$1")" in
    libSDL2.a | libSDL2main.a) echo libsdl2 ;;
    libSDL2_ttf.a) echo libsdl2-ttf ;;
    libpng16.a | libpng.a) echo libpng1.6 ;;
    libfreetype.a) echo freetype ;;
    libz.a) echo zlib ;;
    *) echo "?$1" ;;
  esac
}
packages=()
case "$target" in
  linux)
    ldd "$input" >"${TMPDIR:-/tmp}/notices_ldd.$$"
    while read -r name; do
      path="$(awk -v n="$name" '$1 == n && $3 ~ /^\// {print $3}' "${TMPDIR:-/tmp}/notices_ldd.$$")"
      packages+=("$(source_of "${path:-$name}")")
    done < <(readelf -d "$input" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
    rm -f "${TMPDIR:-/tmp}/notices_ldd.$$"
    ;;
  windows)
    while read -r archive; do
      if [[ "$archive" == /usr/* ]]; then packages+=("$(source_of "$archive")"); else packages+=("$(built "$archive")"); fi
    done < <(grep -oE '^[^ (]+\.a\(' "$input" | sed 's/($//' | sort -u | grep -v -e '^CMakeFiles/' -e '^libmf_')
    ;;
  web)
    while read -r archive; do packages+=("$(built "$archive")"); done < <(cat "$input"/link.txt "$input"/*.rsp 2>/dev/null |
      tr ' ' '\n' | tr -d '"' | grep -E '\.a$' | grep -v '^libmf_' | sort -u)
    packages+=(emscripten)
    ;;
  *) fail "unknown target $target" ;;
esac
(( ${#packages[@]} > 2 )) || fail "found only ${#packages[@]} libraries in $input"
missing=()
for p in $(printf '%s\n' "${packages[@]}" | sort -u); do
  [[ $target == linux && ($p == glibc || $p == gcc-12) ]] && continue
  [[ $p == \?* ]] && { missing+=("${p#\?} (unknown source)"); continue; }
  has "$p" || missing+=("$p")
done
# Built into every target from headers, and shipped beside every one.
has libstb || missing+=("libstb (stb_vorbis)")
grep -q "^== The font: Noto Sans CJK SC" "$notices" || missing+=("the font")
grep -q "Adobe" "$notices" && grep -q "SIL OPEN FONT LICENSE Version 1.1" "$notices" ||
  missing+=("the font's holder (Adobe) and the OFL 1.1 text")
(( ${#missing[@]} == 0 )) || fail "no notice for: ${missing[*]}"
echo "notices check ($target) passed: $(printf '%s\n' "${packages[@]}" | sort -u | tr '\n' ' ')"

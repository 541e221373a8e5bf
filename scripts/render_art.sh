#!/usr/bin/env bash
# Renders the SVG pictures in assets/src/art/ to the PNGs the game loads.
# Each picture is authored in world units (its viewBox is its draw size) and
# rendered at twice that, so it stays sharp on high-DPI windows, and once more at 1x (Art/1x/).
# Each PNG is then stored with the Sub filter on every row: it decodes about twice as fast as the
# adaptive choice (mostly Paeth), which matters for the 2560x1440 backdrop the game waits for.
# Uses rsvg-convert (librsvg2-bin) and optipng, from the assets set of scripts/setup.sh. Usage: scripts/render_art.sh [name...]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
src="$root/assets/src/art"
out="$root/assets/Art"
scale=2

bash "$root/scripts/setup.sh" assets

# Sub filter only, best compression that keeps it; opaque pictures become RGB on the way.
refilter() { optipng -quiet -f1 -zc9 -zm8 -zs0 "$1"; }
mkdir -p "$out" "$out/1x" "$root/assets/Icon"

# Pixel size from the root element's viewBox, times the scale.
pixel_size() {
  local vb
  vb=$(grep -o -m1 'viewBox="[^"]*"' "$1" | cut -d'"' -f2)
  awk -v s="$scale" '{ printf "%d %d\n", $3 * s + 0.5, $4 * s + 0.5 }' <<<"$vb"
}

# A Windows icon holding each PNG as it is (Vista and later read PNG entries).
pack_ico() {
  local out="$1" f w size offset
  shift
  hex16() { printf '\\x%02x\\x%02x' $(($1 & 255)) $((($1 >> 8) & 255)); }
  hex32() { hex16 $(($1 & 65535)); hex16 $((($1 >> 16) & 65535)); }
  offset=$((6 + 16 * $#))
  {
    printf '%b' "$(hex16 0)$(hex16 1)$(hex16 $#)"
    for f in "$@"; do
      w=$(od -An -tu1 -j18 -N2 "$f" | awk '{ print ($1 * 256 + $2) % 256 }')  # 256 is written as 0
      size=$(stat -c %s "$f")
      printf '%b' "$(hex16 $((w * 257)))$(hex16 0)$(hex16 1)$(hex16 32)$(hex32 "$size")$(hex32 "$offset")"
      offset=$((offset + size))
    done
    cat "$@"
  } >"$out"
}

render() {
  local name="$1" svg="$src/$1.svg" w h
  [[ -f "$svg" ]] || { echo "no such picture: $svg" >&2; return 1; }
  if [[ "$name" == icon ]]; then
    rsvg-convert -w 256 -h 256 -o "$root/assets/Icon/midnight-forage.png" "$svg"
    echo "icon -> assets/Icon/midnight-forage.png (256x256)"
    local tmp sizes=(16 20 24 32 40 48 64) pngs=()
    tmp=$(mktemp -d)
    for w in "${sizes[@]}"; do
      rsvg-convert -w "$w" -h "$w" -o "$tmp/$w.png" "$svg"
      pngs+=("$tmp/$w.png")
    done
    pack_ico "$root/assets/Icon/midnight-forage.ico" "${pngs[@]}" "$root/assets/Icon/midnight-forage.png"
    rm -rf "$tmp"
    echo "icon -> assets/Icon/midnight-forage.ico (${sizes[*]} 256)"
    return
  fi
  read -r w h < <(pixel_size "$svg")
  rsvg-convert -w "$w" -h "$h" -o "$out/$name.png" "$svg"
  refilter "$out/$name.png"
  echo "$name -> assets/Art/$name.png (${w}x${h})"
  # The same picture at its drawn size, for outputs up to 720 pixels high: the game decodes a
  # quarter of the pixels there instead of halving the large one. Only exact halves are used.
  rm -f "$out/1x/$name.png"
  if ((w % 2 == 0 && h % 2 == 0)); then
    rsvg-convert -w $((w / 2)) -h $((h / 2)) -o "$out/1x/$name.png" "$svg"
    refilter "$out/1x/$name.png"
    echo "$name -> assets/Art/1x/$name.png ($((w / 2))x$((h / 2)))"
  fi
}

if [[ $# -gt 0 ]]; then
  names=("$@")
else
  names=()
  for f in "$src"/*.svg; do names+=("$(basename "$f" .svg)"); done
fi
for n in "${names[@]}"; do render "$n"; done

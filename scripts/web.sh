#!/usr/bin/env bash
# Builds the browser version into build-web/site/ (a static folder: put it on any web host) and
# serves it on 127.0.0.1, printing the address. Installs what is missing first.
#
#   bash scripts/web.sh [--build-only] [--port N]
#
# The libraries come from scripts/deps.sh (built once, cached outside the clone); the font is the
# game's own subset from scripts/font_subset.sh.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"
BUILD_ONLY=0
PORT=8080
while [[ $# -gt 0 ]]; do
  case "$1" in
    --build-only) BUILD_ONLY=1 ;;
    --port) PORT="$2"; shift ;;
    *) echo "usage: bash scripts/web.sh [--build-only] [--port N]" >&2; exit 2 ;;
  esac
  shift
done

bash scripts/setup.sh web
PREFIX="$(bash scripts/deps.sh web | tail -1)"
export NODE_PATH=/usr/share/nodejs
OUT="$ROOT/build-web"
bash scripts/font_subset.sh "$OUT/fonts"

# What the game loads, as the browser's /assets: the pictures, the music, the icon and the font.
STAGE="$OUT/stage/assets"
rm -rf "$STAGE" && mkdir -p "$STAGE/Fonts"
# No window icon on a page (the tab's comes from the site's own), nor the nights' format notes.
cp -a assets/Art assets/Audio assets/Levels "$STAGE/"
rm -f "$STAGE/Levels/README.md"
# A page fills the browser's window, rarely under 720 pixels high on the screens it runs on; the
# small copies would only lengthen the download.
rm -rf "$STAGE/Art/1x"
# Palette pictures where they look the same: about half the bytes to download.
node web/pictures.mjs "$STAGE/Art" "$OUT/pictures"
cp -a "$OUT/fonts/NotoSansSC-Regular.otf" "$OUT/fonts/NotoSansSC-Bold.otf" "$STAGE/Fonts/"

emcmake cmake -S . -B "$OUT/cmake" -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$PREFIX" \
  -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DMF_WEB_ASSETS="$STAGE" \
  -DMF_WERROR="$([[ "${CI:-}" == true ]] && echo ON || echo OFF)" >"$OUT/configure.log" 2>&1 ||
  { tail -30 "$OUT/configure.log" >&2; exit 1; }
cmake --build "$OUT/cmake" -j"${MF_JOBS:-8}"

SITE="$OUT/site"
rm -rf "$SITE" && mkdir -p "$SITE"
cp "$OUT"/cmake/midnight-forage.{js,wasm,data} "$SITE/"
cp web/index.html web/page.js web/manifest.webmanifest "$SITE/"
cp assets/Icon/midnight-forage.png "$SITE/icon.png"
# The page links it; a byte-order mark tells the browser a plain text file is UTF-8.
bash scripts/notices.sh web "$OUT/THIRD_PARTY_NOTICES.txt" "$OUT/fonts/NotoSansSC-Regular.otf" "$PREFIX"
{ printf '\xef\xbb\xbf'; cat "$OUT/THIRD_PARTY_NOTICES.txt"; } >"$SITE/THIRD_PARTY_NOTICES.txt"
# The tab's icon, small: it is fetched with the first visit. The sizes phones ask a web app for,
# from the icon's source.
rsvg-convert -w 48 -h 48 -o "$SITE/favicon.png" assets/src/art/icon.svg
for px in 192 512; do rsvg-convert -w $px -h $px -o "$SITE/icon-$px.png" assets/src/art/icon.svg; done
# The same inside the middle that launchers cutting their own shape keep (the picture it frames
# must sit beside it).
mkdir -p "$OUT/maskable" && cp web/icon_maskable.svg assets/src/art/icon.svg "$OUT/maskable/"
for px in 192 512; do rsvg-convert -w $px -h $px -o "$SITE/icon-maskable-$px.png" "$OUT/maskable/icon_maskable.svg"; done
bash web/finish_site.sh "$SITE"
echo "web: built $SITE ($(du -sh "$SITE" | cut -f1))"

[[ $BUILD_ONLY -eq 1 ]] && exit 0
echo "web: serving; open the address below (Ctrl+C stops)"
exec /usr/bin/python3 web/serve.py "$SITE" "$PORT"

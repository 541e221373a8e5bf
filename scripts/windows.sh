#!/usr/bin/env bash
# Cross-compiles the game for 64-bit Windows and packs build-win/dist/midnight-forage-windows-x64.zip:
# one folder holding the .exe (it needs no DLLs), its assets, the bundled font and a read-me.
# The libraries come from scripts/deps.sh (built once, then cached). Extra arguments go to CMake.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
build="$root/build-win"
name=midnight-forage
bash scripts/setup.sh windows

prefix="$(bash scripts/deps.sh windows | tail -1)"
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DMF_DEPS_PREFIX="$prefix" \
  -DCMAKE_BUILD_TYPE=Release -DMF_BUILD_BENCH=OFF "$@" >/dev/null
cmake --build "$build" -j"$(( $(nproc) < 8 ? $(nproc) : 8 ))"
bash scripts/font_subset.sh "$build/fonts" >/dev/null

# The folder the player unpacks.
stage="$build/dist/$name"
rm -rf "$build/dist"
mkdir -p "$stage/assets/Fonts"
x86_64-w64-mingw32-strip -o "$stage/$name.exe" "$build/$name.exe"
x86_64-w64-mingw32-strip -o "$stage/$name.com" "$build/$name.com"
cp -r assets/Art assets/Audio assets/Icon "$stage/assets/"
cp "$build"/fonts/NotoSansSC-{Regular,Bold}.otf "$stage/assets/Fonts/"
cp /usr/share/doc/fonts-noto-cjk/copyright "$stage/assets/Fonts/LICENSE.txt"  # SIL Open Font License
version="$(sed -n 's/^project(midnight_forage VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
# Notepad reads UTF-8 with a byte-order mark and Windows line ends.
{ printf '\xef\xbb\xbf'; sed "s/@VERSION@/$version/" dist/windows/README.txt | sed 's/$/\r/'; } >"$stage/README.txt"

zip="$build/dist/$name-windows-x64.zip"
(cd "$build/dist" && zip -q -9 -r -X "$zip" "$name")
echo "$zip ($(( $(stat -c %s "$zip") / 1024 )) KB)"

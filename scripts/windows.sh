#!/usr/bin/env bash
# Cross-compiles the game for 64-bit Windows and packs build-win/dist/midnight-forage-windows-x64.zip:
# one folder holding the .exe (it needs no DLLs), its console launcher (.com), its assets, the
# bundled font, the third-party notices and a read-me. The libraries come from scripts/deps.sh
# (built once, then cached). Extra arguments go to CMake.
# Two runs on one commit give the same zip, byte for byte: no build folder or time goes in (the
# time of every file is the last commit's).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
build="${MF_WINDOWS_BUILD:-$root/build-win}"
name=midnight-forage
bash scripts/setup.sh windows
export SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || echo 0)}"
export TZ=UTC LC_ALL=C

prefix="$(bash scripts/deps.sh windows | tail -1)"
# find_package keeps the folders it found: a new prefix needs a fresh cache, or the old libraries link.
if grep -F "$(dirname "$prefix")/" "$build/CMakeCache.txt" 2>/dev/null | grep -qvF "$prefix"; then
  rm -f "$build/CMakeCache.txt"
fi
# The source tree's assets are for developers' builds: a path of this machine in the .exe.
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DMF_DEPS_PREFIX="$prefix" \
  -DCMAKE_BUILD_TYPE=Release -DMF_BUILD_BENCH=OFF -DMF_FIND_SOURCE_ASSETS=OFF \
  -DMF_WERROR="$([[ "${CI:-}" == true ]] && echo ON || echo OFF)" "$@" >/dev/null
cmake --build "$build" -j"$(( $(nproc) < 8 ? $(nproc) : 8 ))"
bash scripts/font_subset.sh "$build/fonts" >/dev/null

# The folder the player unpacks.
stage="$build/dist/$name"
rm -rf "$build/dist"
mkdir -p "$stage/assets/Fonts"
x86_64-w64-mingw32-strip -o "$stage/$name.exe" "$build/$name.exe"
x86_64-w64-mingw32-strip -o "$stage/$name.com" "$build/$name.com"
cp -r assets/Art assets/Audio assets/Icon assets/Levels "$stage/assets/"
cp "$build"/fonts/NotoSansSC-{Regular,Bold}.otf "$stage/assets/Fonts/"
version="$(sed -n 's/^project(midnight_forage VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
# Notepad reads UTF-8 with a byte-order mark and Windows line ends.
notepad() { { printf '\xef\xbb\xbf'; sed 's/$/\r/' "$1"; } >"$2"; }
sed "s/@VERSION@/$version/" dist/windows/README.txt >"$build/README.txt"
notepad "$build/README.txt" "$stage/README.txt"
bash scripts/notices.sh windows "$build/THIRD_PARTY_NOTICES.txt" "$stage/assets/Fonts/NotoSansSC-Regular.otf" "$prefix"
notepad "$build/THIRD_PARTY_NOTICES.txt" "$stage/THIRD_PARTY_NOTICES.txt"

# Fixed times, modes and order; no owners or other extra fields (-X).
zip="$build/dist/$name-windows-x64.zip"
find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
chmod -R u=rwX,go=rX "$stage"
(cd "$build/dist" && find "$name" | sort | zip -q -9 -X -@ "$zip")
echo "$zip ($(( $(stat -c %s "$zip") / 1024 )) KB)"

#!/usr/bin/env bash
# Builds the Debian package build/midnight-forage_<version>_amd64.deb: the game in /usr/games, its
# assets in /usr/share/games/midnight-forage, the menu entry, the icon at every hicolor size, the
# manual page, the copyright file and the changelog. Depends comes from dpkg-shlibdeps.
#
#   bash scripts/deb.sh          then: sudo apt install ./build/midnight-forage_<version>_amd64.deb
#
# The game is built in build-deb/ with Debian's hardening flags and the Debian layout (build/
# keeps the layout of `cmake --install build --prefix ~/.local`). tests/deb_check.sh lints,
# installs, starts and removes the package.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
bash scripts/setup.sh deb

upstream="$(sed -n 's/^project(midnight_forage VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
version="$upstream-1"
# The changelog's newest entry names the package's version: a new version needs a new entry.
logged="$(sed -n '1s/^midnight-forage (\([^)]*\)).*/\1/p' dist/debian/changelog)"
[[ "$logged" == "$version" ]] || { echo "deb: dist/debian/changelog starts at $logged, the package is $version: add an entry" >&2; exit 1; }

build="$root/build-deb"
# dpkg-shlibdeps expects the tree at debian/<package> under a folder holding debian/control.
pkg="$build/pkg"
stage="$pkg/debian/midnight-forage"
out="$root/build/midnight-forage_${version}_amd64.deb"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DMF_BUILD_TESTS=OFF -DMF_BUILD_BENCH=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr -DMF_INSTALL_BINDIR=games -DMF_INSTALL_ASSETSDIR=share/games/midnight-forage \
  -DMF_FIND_SOURCE_ASSETS=OFF -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$build" -j"$(( $(nproc) < 8 ? $(nproc) : 8 ))"
[[ -f assets/Fonts/NotoSansSC-Regular.otf && -f assets/Fonts/NotoSansSC-Bold.otf ]] ||
  { echo "deb: the cut font is missing (python3-fonttools)" >&2; exit 1; }

rm -rf "$pkg"
mkdir -p "$pkg/debian"
printf 'Source: midnight-forage\n\nPackage: midnight-forage\nArchitecture: amd64\n' >"$pkg/debian/control"
DESTDIR="$stage" cmake --install "$build" --strip >/dev/null
usr="$stage/usr"
strip --remove-section=.comment --remove-section=.note "$usr/games/midnight-forage"  # as dh_strip does
# The Windows icon is of no use here.
rm -f "$usr/share/games/midnight-forage/Icon/midnight-forage.ico"
icons="$usr/share/icons/hicolor"
for px in 16 22 24 32 48 64 128 256 512; do
  mkdir -p "$icons/${px}x$px/apps"
  rsvg-convert -w $px -h $px -o "$icons/${px}x$px/apps/midnight-forage.png" assets/src/art/icon.svg
done
mkdir -p "$icons/scalable/apps" "$usr/share/man/man6" "$usr/share/doc/midnight-forage"
cp assets/src/art/icon.svg "$icons/scalable/apps/midnight-forage.svg"
sed "s/@VERSION@/$upstream/" dist/debian/midnight-forage.6 | gzip -9n >"$usr/share/man/man6/midnight-forage.6.gz"
cp dist/debian/copyright "$usr/share/doc/midnight-forage/copyright"
gzip -9n <dist/debian/changelog >"$usr/share/doc/midnight-forage/changelog.Debian.gz"
find "$stage" -type d -exec chmod 755 {} +
find "$stage" -type f -exec chmod 644 {} +
chmod 755 "$usr/games/midnight-forage"

mkdir -p "$stage/DEBIAN"  # also how dpkg-shlibdeps knows the package's root
depends="$(cd "$pkg" && dpkg-shlibdeps -O debian/midnight-forage/usr/games/midnight-forage | sed -n 's/^shlibs:Depends=//p')"
[[ -n "$depends" ]] || { echo "deb: dpkg-shlibdeps found no libraries" >&2; exit 1; }
# SDL opens EGL and OpenGL at run time, which dpkg-shlibdeps cannot see.
depends="$depends, libegl1, libgl1"

(cd "$stage" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$stage/DEBIAN/md5sums"
size="$(du -sk --apparent-size "$usr" | cut -f1)"
sed -e "s/@VERSION@/$version/" -e "s/@INSTALLED_SIZE@/$size/" -e "s/@DEPENDS@/$depends/" \
  dist/debian/control >"$stage/DEBIAN/control"
chmod 644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"

mkdir -p "$(dirname "$out")"
rm -f "$root"/build/midnight-forage_*_amd64.deb
dpkg-deb --root-owner-group -Zxz --build "$stage" "$out" >/dev/null
echo "$out ($(( $(stat -c %s "$out") / 1024 )) KB)"

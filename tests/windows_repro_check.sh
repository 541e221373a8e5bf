#!/usr/bin/env bash
# The Windows zip carries nothing of the machine or the moment it was built on:
#   bash tests/windows_repro_check.sh ZIP [--rebuild]
# Always (cheap, for CI): no build folder in the programs, no build time in their headers, every
# entry stamped with the last commit's time, entries in sorted order.
# --rebuild: builds the same commit again in another folder and wants the very same zip (a full
# second build: minutes; run by hand before a release, not in CI).
set -euo pipefail
zip="$(realpath "$1")"
root="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
(cd "$work" && unzip -q "$zip")
epoch="$(git -C "$root" log -1 --format=%ct)"
for exe in "$work"/midnight-forage/midnight-forage.{exe,com}; do
  n="$(basename "$exe")"
  leaks="$(strings -a "$exe" | grep -E "$root|/var/cache/|/tmp/|/root/|/home/" || true)"
  [[ -z "$leaks" ]] || fail "$n names build folders: $(head -3 <<<"$leaks")"
  # The header's time: none, or the commit's (ld takes SOURCE_DATE_EPOCH).
  stamp="$(TZ=UTC x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^Time\/Date[[:space:]]*//p')"
  [[ "$stamp" == "Thu Jan  1 00:00:00 1970" || "$stamp" == "$(TZ=UTC date -d "@$epoch" '+%a %b %e %H:%M:%S %Y')" ]] ||
    fail "$n has the time $stamp in its header"
done
times="$(unzip -Z -T "$zip" | awk '/^[-dl][-rwx]/ {print $7}' | sort -u)"
# A zip keeps even seconds: an odd one rounds up.
[[ "$times" == "$(TZ=UTC date -d "@$((epoch + epoch % 2))" '+%Y%m%d.%H%M%S')" ]] ||
  fail "entry times: $times, not the last commit's"
names="$(unzip -Z1 "$zip")"
[[ "$names" == "$(LC_ALL=C sort <<<"$names")" ]] || fail "entries are not in sorted order"
if [[ "${2:-}" == --rebuild ]]; then
  MF_WINDOWS_BUILD="$work/again" bash "$root/scripts/windows.sh" >"$work/again.log" 2>&1 ||
    { tail -20 "$work/again.log"; fail "the second build"; }
  cmp "$zip" "$work/again/dist/midnight-forage-windows-x64.zip" || fail "a second build gave another zip"
  echo "the second build gave the same zip: $(sha256sum <"$zip" | cut -c1-16)"
fi
echo "windows reproducibility check passed"

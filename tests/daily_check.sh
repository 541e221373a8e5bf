#!/usr/bin/env bash
# The daily kitchen of fixed days is one counter on every build: the fingerprints the desktop game
# prints with -daily-layout, checked against the one the unit tests pin, then against the Windows
# build's under Wine and the browser build's in headless Chromium (web/tests/daily.test.mjs).
#   bash tests/daily_check.sh LINUX_GAME [--windows ZIP] [--web SITE]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
linux="$(realpath "$1")"
shift
fail() { echo "FAIL: $*" >&2; exit 1; }
days=(2026-12-26 2027-01-01 2027-06-15 2028-02-29 2030-10-03)
expected="$(for d in "${days[@]}"; do "$linux" -daily-layout "$d" 2>/dev/null; done)"
grep -qx "daily 2026-12-26 d8d91cff37cfde32" <<<"$expected" || fail "the desktop build printed: $expected"
rc=0
"$linux" -daily-layout 2027-02-29 >/dev/null 2>&1 || rc=$?
((rc == 2)) || fail "a day that does not exist exited $rc"
echo "desktop: ${#days[@]} days"

while (($#)); do
  case "$1" in
    --windows)
      zip="$(realpath "$2")"
      shift 2
      work="$(mktemp -d)"
      # shellcheck source=tests/support/wine_env.sh
      source "$here/support/wine_env.sh"
      trap 'wine_env_stop; rm -rf "$work"' EXIT
      wine_env_start "$work"
      (cd "$work" && unzip -q "$zip")
      exe="$work/midnight-forage/midnight-forage.exe"
      got="$(for d in "${days[@]}"; do wine "$exe" -daily-layout "$d" 2>/dev/null | tr -d '\r'; done)"
      [[ "$got" == "$expected" ]] || fail "Windows printed:
$got
the desktop build:
$expected"
      echo "windows: the same ${#days[@]} days"
      ;;
    --web)
      site="$(realpath "$2")"
      shift 2
      (cd "$here/../web/tests" &&
        MF_SITE="$site" MF_DAILY_DAYS="${days[*]}" MF_DAILY_EXPECT="$expected" node --test daily.test.mjs) ||
        fail "the browser build differs"
      echo "browser: the same ${#days[@]} days"
      ;;
    *) fail "unknown option $1" ;;
  esac
done
echo "daily check: SAME"

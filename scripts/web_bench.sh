#!/usr/bin/env bash
# Browser figures (headless Chromium, software WebGL): what the site holds, raw and packed, and
# what a first visit takes on the wire; start-up against a bare SDL page from the same toolchain;
# frames a second on a phone page at ratio 3 with the pixel budget and without; in-play frame work.
# Prints one Markdown table. RUNS=N sets the start-up runs (default 9).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/web.sh --build-only >/dev/null
SITE=build-web/site BARE=build-web/bench-site
NODE_PATH=/usr/share/nodejs cmake --build build-web/cmake -j"${MF_JOBS:-8}" --target bare-page >/dev/null
rm -rf "$BARE" && mkdir -p "$BARE"
cp build-web/cmake/bare-page.{js,wasm} web/bench/bare.html "$BARE/"
(cd web/tests && { cmp -s package-lock.json node_modules/.mf-lock || { npm ci --no-audit --no-fund --loglevel=error && cp package-lock.json node_modules/.mf-lock; }; })

raw=0 packed=0 rows=""
kb() { awk -v v="$1" 'BEGIN {printf "%.1f", v / 1024}'; }
for f in "$SITE"/*; do
  case "$f" in *.gz | *.br) continue ;; esac
  r=$(stat -c %s "$f"); z=$r
  [[ -f "$f.br" ]] && z=$(stat -c %s "$f.br")
  raw=$((raw + r)); packed=$((packed + z))
  rows+="| $(basename "$f") | $(kb "$r") | $(kb "$z") |"$'\n'
done
mb() { awk -v v="$1" 'BEGIN {printf "%.2f", v / 1048576}'; }
echo "| File | Raw (KB) | As sent, brotli where packed (KB) |"
echo "|---|---|---|"
printf "%s" "$rows"
echo
echo "| Figure | Game | Bare SDL | Ratio | Aim | Met |"
echo "|---|---|---|---|---|---|"
echo "| The whole site, raw / packed (MB) | $(mb $raw) / $(mb $packed) | | | | |"
node web/tests/bench.mjs "$SITE" "$BARE" "${RUNS:-9}"

#!/usr/bin/env bash
# Browser figures (headless Chromium, software WebGL): what a first visit downloads, raw and
# gzip-compressed; start-up against a bare SDL page from the same toolchain; in-play frame work.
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
for f in "$SITE"/*; do
  r=$(stat -c %s "$f"); z=$(gzip -9 -c "$f" | wc -c)
  raw=$((raw + r)); packed=$((packed + z))
  rows+="| $(basename "$f") | $(awk -v v="$r" 'BEGIN {printf "%.1f", v / 1024}') | $(awk -v v="$z" 'BEGIN {printf "%.1f", v / 1024}') |"$'\n'
done
mb() { awk -v v="$1" 'BEGIN {printf "%.2f", v / 1048576}'; }
echo "| File | Raw (KB) | gzip -9 (KB) |"
echo "|---|---|---|"
printf "%s" "$rows"
echo
echo "| Figure | Game | Bare SDL | Ratio | Aim | Met |"
echo "|---|---|---|---|---|---|"
echo "| First visit download, raw / gzip -9 (MB) | $(mb $raw) / $(mb $packed) | | | <= 6 MB compressed | $([[ $packed -le 6291456 ]] && echo yes || echo no) |"
node web/tests/bench.mjs "$SITE" "$BARE" "${RUNS:-9}"

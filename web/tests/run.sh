#!/usr/bin/env bash
# Builds the browser version and plays it in headless Chromium, then in Debian's Firefox under
# Xvfb (web/tests/browser.test.mjs; headless Firefox has no WebGL here). puppeteer-core comes
# from npm at the version web/tests/package-lock.json pins.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$ROOT"
bash scripts/web.sh --build-only
bash tests/notices_check.sh web build-web/site/THIRD_PARTY_NOTICES.txt build-web/cmake/CMakeFiles/midnight-forage.dir
grep -q 'href="THIRD_PARTY_NOTICES.txt"' build-web/site/index.html || { echo "FAIL: the page does not link the notices" >&2; exit 1; }
cd web/tests
bash "$ROOT/scripts/setup.sh" browser
# Reinstalled only when the lock file changed since the last install.
if ! cmp -s package-lock.json node_modules/.mf-lock 2>/dev/null; then
  npm ci --no-audit --no-fund --loglevel=error
  cp package-lock.json node_modules/.mf-lock
fi
node --test --test-reporter=spec browser.test.mjs
echo "web tests: again in Firefox"
MF_BROWSER=firefox xvfb-run -a -s "-screen 0 1920x1080x24" node --test --test-reporter=spec browser.test.mjs

#!/usr/bin/env bash
# The last step of the site's build (scripts/web.sh): the list of its files, versioned by their
# content, for the page (build.js) and the offline copy (sw.js); then each file the browser
# fetches compressed beside it, for web/serve.py to send to browsers that take it.
#
#   bash web/finish_site.sh SITE_DIR
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
SITE="$1"
cd "$SITE"
rm -f ./*.gz ./*.br build.js sw.js
mapfile -t files < <(find . -maxdepth 1 -type f -printf '%f\n' | LC_ALL=C sort)
version=$(cat "${files[@]}" | sha256sum | cut -c1-16)
{
  printf 'self.MF_BUILD = {"version": "%s", "files": {' "$version"
  sep=""
  for f in "${files[@]}"; do printf '%s"%s": %s' "$sep" "$f" "$(stat -c %s "$f")"; sep=", "; done
  printf ', "build.js": 0}};\n'
} >build.js
{ cat build.js; cat "$HERE/sw.js"; } >sw.js
# Already compressed (the pictures) or tiny files gain nothing.
for f in "${files[@]}" build.js sw.js; do
  case "$f" in *.png) continue ;; esac
  gzip -9 -n -k -f "$f"
  if command -v brotli >/dev/null; then brotli -q 11 -k -f "$f"; fi
done
echo "site: version $version"

#!/usr/bin/env bash
# Cuts Noto Sans CJK SC (Debian's fonts-noto-cjk) down to the characters the game can show, in
# both weights: every build carries it (the Linux build in assets/Fonts/), the whole system font
# being only the fallback.
#
#   bash scripts/font_subset.sh OUTDIR
#
# Writes OUTDIR/NotoSansSC-Regular.otf and OUTDIR/NotoSansSC-Bold.otf (CFF OpenType, no hinting)
# and OUTDIR/characters.txt (the characters kept). The characters are printable ASCII plus every
# other character in the sources under src/, so a new string is covered by the next build; the
# script then checks that both fonts have a glyph for each of them and fails if one is missing.
# Needs Debian's python3-fonttools (run with /usr/bin/python3) and fonts-noto-cjk. Does nothing when the outputs are newer than the
# sources and this script.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
[[ $# -eq 1 ]] || { echo "usage: bash scripts/font_subset.sh OUTDIR" >&2; exit 2; }
OUT="$1"
mkdir -p "$OUT"
FONTS=/usr/share/fonts/opentype/noto
newest_input="$(find "$ROOT/src" "$0" -type f -newer "$OUT/NotoSansSC-Bold.otf" 2>/dev/null | head -1 || true)"
if [[ -f "$OUT/NotoSansSC-Bold.otf" && -f "$OUT/NotoSansSC-Regular.otf" && -z "$newest_input" ]]; then
  exit 0
fi
/usr/bin/python3 - "$ROOT/src" "$FONTS" "$OUT" <<'PY'
import pathlib, sys
from fontTools import subset
from fontTools.ttLib import TTCollection, TTFont

src, fonts, out = map(pathlib.Path, sys.argv[1:])
chars = {chr(c) for c in range(0x20, 0x7F)}
for f in sorted(src.rglob("*")):
    if f.suffix in (".cpp", ".h", ".c"):
        chars |= {c for c in f.read_text(encoding="utf-8") if ord(c) > 0x7F}
text = "".join(sorted(chars))
(out / "characters.txt").write_text(text, encoding="utf-8")

def sc_face(path):
    """Index of the Simplified Chinese face in a Noto CJK collection."""
    for i, font in enumerate(TTCollection(str(path)).fonts):
        if font["name"].getDebugName(1) == "Noto Sans CJK SC":
            return i
    sys.exit(f"font_subset: no Noto Sans CJK SC face in {path}")

for weight in ("Regular", "Bold"):
    path = fonts / f"NotoSansCJK-{weight}.ttc"
    options = subset.Options()
    options.hinting = False
    options.desubroutinize = True  # larger raw, smaller once compressed
    options.font_number = sc_face(path)
    # Glyphs are drawn one by one from the character map, never shaped: no layout features (their
    # alternates were most of the glyphs kept) and no vertical metrics.
    options.layout_features = []
    options.drop_tables += ["GSUB", "GPOS", "vhea", "vmtx", "VORG"]
    font = subset.load_font(str(path), options)
    sub = subset.Subsetter(options)
    sub.populate(text=text)
    sub.subset(font)
    target = out / f"NotoSansSC-{weight}.otf"
    # Written aside and moved into place once checked: a game starting meanwhile sees the old or
    # the new font, never half of one.
    part = out / f".NotoSansSC-{weight}.otf.part"
    subset.save_font(font, str(part), options)
    cmap = TTFont(str(part)).getBestCmap()
    missing = [c for c in text if ord(c) not in cmap]
    if missing:
        part.unlink()
        sys.exit(f"font_subset: {target.name} has no glyph for {''.join(missing)!r}")
    part.replace(target)
    print(f"font_subset: {target} ({len(text)} characters, {target.stat().st_size // 1024} KB)")
PY

#!/usr/bin/python3
"""Draws the start card's title lettering, one picture a language: assets/src/art/logo_zh.svg and
logo_en.svg, from the glyph outlines of the game's bold font and the title in the text table.

Run by hand when the title, the font or the look changes; its SVGs are committed, and
scripts/render_art.sh logo_zh logo_en then makes the PNGs (so rendering needs no fontTools).

    /usr/bin/python3 scripts/logo_art.py [FONT]

FONT defaults to assets/Fonts/NotoSansSC-Bold.otf, which every build cuts (scripts/font_subset.sh);
the SIL Open Font License lets its outlines be drawn into art like this, and the game's notices
already carry it. Needs Debian's python3-fonttools (scripts/setup.sh game).

Each character is set on its own, tipped and lifted a little for a hand-set bounce, then drawn in
layers: a soft shadow, a dark cut outline round the whole letter and its side, the deep orange side
a few units below, the gold face with a thin dark edge, and a light rim along the face's top edges.
The viewBox is the picture's draw size in card units, trimmed to the ink.
"""
import math
import pathlib
import re
import sys

from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.pens.transformPen import TransformPen
from fontTools.ttLib import TTFont

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "assets" / "src" / "art"

FACE_TOP, FACE, FACE_LOW = "#FFF2B0", "#FFD647", "#F3A521"
SIDE_TOP, SIDE_LOW = "#B4520C", "#7A3406"
INK = "#1A0D05"
OUTLINE = 2.8  # the cut outline's width outside the letter, units
EDGE = 1.3  # the face's own dark edge, outside its shape
DEPTH = 5  # how far the side reaches below the face
SHADOW = (1.5, 3.5, 1.6)  # the shadow's offset below the side, and its blur
RIM = 1.6  # the light rim's depth below the face's top edges
FEELER = 2.2  # the feelers' gold line; their dark edge is thinner than the letters' outline

# Per language: the em size in card units, extra room between characters (units), and each
# character's tilt (degrees, clockwise) and lift (units, up), repeated along the title; where on
# which character's ink box the feelers start (its index, across, and down from its top).
LOOKS = {
    "zh": {"em": 60, "gap": 2, "tilt": [-5, 4, -3, 5, -4], "lift": [0, 3, -1, 2, -1], "feelers": (0, 0.7, 3)},
    "en": {"em": 54, "gap": 0.5, "tilt": [-4, 3, -2, 4, -3, 2, -4, 3], "lift": [0, 2, -1, 1, 2, -1, 1, 0],
           "feelers": (1, 0.5, 2)},  # from the i's dot
}


def titles():
    """The title in each language, as the text table has it."""
    table = (ROOT / "src" / "data" / "text_table.cpp").read_text(encoding="utf-8")
    m = re.search(r'\{"start\.title",\s*"([^"]*)",\s*"([^"]*)"\}', table)
    if not m:
        sys.exit("logo_art: no start.title in src/data/text_table.cpp")
    return {"zh": m.group(1), "en": m.group(2)}


def fmt(v):
    return f"{v:.2f}".rstrip("0").rstrip(".")


def set_glyphs(font, text, look):
    """Each character's outline as SVG path data in card units (y down), placed, tipped and lifted,
    with its ink's bounds (x0, y0, x1, y1); and the bounds of the whole title's ink."""
    glyphs = font.getGlyphSet()
    cmap = font.getBestCmap()
    hmtx = font["hmtx"]
    scale = look["em"] / font["head"].unitsPerEm
    pen_x = 0.0
    placed, bounds = [], [math.inf, math.inf, -math.inf, -math.inf]
    inked = 0
    for ch in text:
        if ord(ch) not in cmap:
            sys.exit(f"logo_art: the font has no glyph for {ch!r}")
        name = cmap[ord(ch)]
        advance = hmtx[name][0] * scale
        box = BoundsPen(glyphs)
        glyphs[name].draw(box)
        if box.bounds is None:  # a space
            pen_x += advance
            continue
        i = inked
        inked += 1
        tilt = math.radians(look["tilt"][i % len(look["tilt"])])
        lift = look["lift"][i % len(look["lift"])]
        # Scaled to card units with y down, tipped about the middle of its ink, then placed:
        # x' = s(cos x + sin y) + dx, y' = s(sin x - cos y) + dy.
        bx0, by0, bx1, by1 = box.bounds
        cx, cy = (bx0 + bx1) / 2, (by0 + by1) / 2
        xx, xy, yx, yy = math.cos(tilt) * scale, math.sin(tilt) * scale, math.sin(tilt) * scale, -math.cos(tilt) * scale
        to_x, to_y = pen_x + cx * scale, -cy * scale - lift
        matrix = (xx, xy, yx, yy, to_x - (xx * cx + yx * cy), to_y - (xy * cx + yy * cy))
        svg = SVGPathPen(glyphs, ntos=fmt)
        glyphs[name].draw(TransformPen(svg, matrix))
        ink = BoundsPen(glyphs)
        glyphs[name].draw(TransformPen(ink, matrix))
        x0, y0, x1, y1 = ink.bounds
        bounds = [min(bounds[0], x0), min(bounds[1], y0), max(bounds[2], x1), max(bounds[3], y1)]
        placed.append((svg.getCommands(), ink.bounds))
        pen_x += advance + look["gap"]
    return placed, bounds


def antennae(placed, look):
    """Two feelers, the roach's own, rising from a solid stroke at one character's top and curling
    outwards: each a cubic curve's four points, in card units."""
    which, fx, fy = look["feelers"]
    x0, y0, x1, _ = placed[which][1]
    x, y = x0 + (x1 - x0) * fx, y0 + fy
    k = look["em"] / 56  # drawn for a 56-unit em
    curve = lambda *pts: [(x + k * px, y + k * py) for px, py in pts]
    return [curve((-1, 0), (-3, -9), (-10, -15), (-17, -13)), curve((1, 0), (3, -9), (9, -16), (16, -16))]


def draw(font, text, look):
    """The picture's SVG text and its size in card units."""
    placed, (x0, y0, x1, y1) = set_glyphs(font, text, look)
    curves = antennae(placed, look)
    feeler_top = min(py for c in curves for _, py in c)  # the control points hold the curve
    feelers = [f"M{fmt(c[0][0])} {fmt(c[0][1])} C" + " ".join(f"{fmt(px)} {fmt(py)}" for px, py in c[1:]) for c in curves]
    # Room round the ink for the outline, the side, the shadow and the feelers.
    pad = OUTLINE + 0.6
    left, top = x0 - pad, min(y0 - pad, feeler_top - FEELER)
    right = x1 + pad + SHADOW[0] + SHADOW[2]
    bottom = y1 + DEPTH + pad + SHADOW[1] + SHADOW[2]
    w, h = math.ceil(right - left), math.ceil(bottom - top)
    shift = f"translate({fmt(-left + (w - (right - left)) / 2)} {fmt(-top + (h - (bottom - top)) / 2)})"
    face_top, face_low = y0, y1

    out = [
        f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
        f'viewBox="0 0 {w} {h}" width="{w}" height="{h}">',
        f"  <!-- The start card's title lettering ({text}); made by scripts/logo_art.py. -->",
        "  <defs>",
    ]
    for i, (d, _) in enumerate(placed):
        out.append(f'    <path id="g{i}" d="{d}"/>')
    out.append('    <g id="word">' + "".join(f'<use xlink:href="#g{i}"/>' for i in range(len(placed))) + "</g>")
    out += [
        f'    <linearGradient id="face" gradientUnits="userSpaceOnUse" x1="0" y1="{fmt(face_top)}" x2="0" '
        f'y2="{fmt(face_low)}">',
        f'      <stop offset="0" stop-color="{FACE_TOP}"/><stop offset="0.42" stop-color="{FACE}"/>'
        f'<stop offset="1" stop-color="{FACE_LOW}"/>',
        "    </linearGradient>",
        f'    <linearGradient id="side" gradientUnits="userSpaceOnUse" x1="0" y1="{fmt(face_top + DEPTH)}" x2="0" '
        f'y2="{fmt(face_low + DEPTH)}">',
        f'      <stop offset="0" stop-color="{SIDE_TOP}"/><stop offset="1" stop-color="{SIDE_LOW}"/>',
        "    </linearGradient>",
        # The rim: the face less itself moved down, so only the top edges are left.
        f'    <mask id="rim" maskUnits="userSpaceOnUse" x="{fmt(left)}" y="{fmt(top)}" width="{w}" height="{h}">',
        '      <use xlink:href="#word" fill="#fff"/>',
        f'      <use xlink:href="#word" fill="#000" transform="translate(0 {RIM})"/>',
        "    </mask>",
        f'    <filter id="soft" filterUnits="userSpaceOnUse" x="{fmt(left)}" y="{fmt(top)}" width="{w}" height="{h}">',
        f'      <feGaussianBlur stdDeviation="{SHADOW[2]}"/>',
        "    </filter>",
        "  </defs>",
        f'  <g transform="{shift}" stroke-linejoin="round" stroke-linecap="round">',
    ]
    # The side as copies of the word half a unit apart, each stroked a little past itself, so its
    # slanting edges show no steps.
    below = [fmt(i / 2) for i in range(2 * DEPTH + 1)]
    # Shadow and cut outline round the letters with their sides, and round the feelers.
    feeler_ink = "".join(f'<path d="{d}"/>' for d in feelers)
    out.append(f'    <g filter="url(#soft)" opacity="0.55" fill="#000" stroke="#000" stroke-width="{2 * OUTLINE}">')
    out.append(
        f'      <use xlink:href="#word" transform="translate({SHADOW[0]} {DEPTH + SHADOW[1]})"/>'
        f'<g fill="none" transform="translate({SHADOW[0]} {SHADOW[1]})">{feeler_ink}</g>'
    )
    out.append("    </g>")
    out.append(f'    <g fill="none" stroke="{INK}" stroke-width="{fmt(FEELER + 2 * OUTLINE * 0.6)}">{feeler_ink}</g>')
    out.append(f'    <g fill="none" stroke="{FACE}" stroke-width="{FEELER}">{feeler_ink}</g>')
    out.append(f'    <g fill="{INK}" stroke="{INK}" stroke-width="{2 * OUTLINE}">')
    out.append("      " + "".join(f'<use xlink:href="#word" transform="translate(0 {d})"/>' for d in below))
    out.append("    </g>")
    out.append('    <g fill="url(#side)" stroke="url(#side)" stroke-width="0.8">')
    out.append("      " + "".join(f'<use xlink:href="#word" transform="translate(0 {d})"/>' for d in below[1:]))
    out.append("    </g>")
    out.append(
        f'    <use xlink:href="#word" fill="url(#face)" stroke="{INK}" stroke-width="{2 * EDGE}" paint-order="stroke"/>'
    )
    out.append(
        f'    <rect x="{fmt(left)}" y="{fmt(top)}" width="{w}" height="{h}" fill="#FFFBE6" opacity="0.8" mask="url(#rim)"/>'
    )
    out += ["  </g>", "</svg>", ""]
    return "\n".join(out), (w, h)


def main():
    font_path = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "assets" / "Fonts" / "NotoSansSC-Bold.otf"
    if not font_path.exists():
        sys.exit(f"logo_art: no {font_path}; build the game first (it cuts the font) or name a font")
    font = TTFont(str(font_path))
    for lang, text in titles().items():
        svg, (w, h) = draw(font, text, LOOKS[lang])
        target = OUT / f"logo_{lang}.svg"
        target.write_text(svg, encoding="utf-8")
        print(f"logo_art: {target.relative_to(ROOT)} ({w} x {h} units)")


if __name__ == "__main__":
    main()

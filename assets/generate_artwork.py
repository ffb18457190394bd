#!/usr/bin/python3
"""Writes the editor's eight SVG documents into this folder.

Run with Debian's interpreter and python3-fonttools:

    /usr/bin/python3 assets/generate_artwork.py

All lettering is turned into outlines from the glyphs of Nunito-Bold.ttf (kerned with the font's
own pair table), so the documents hold only groups, paths, rectangles and circles, styled inline.
Positions are the editor's layout positions: the background is drawn in 1024 x 432 layout units
inside a group that stretches it to the 437-unit drawing, so that the editor's squeeze back to 432
puts every caption exactly where the layout wants it and keeps the letters' proportions; the
fold-out panel does the same for its 392-unit drawing shown 394 wide.
"""

import math
import os

from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.pens.transformPen import TransformPen
from fontTools.ttLib import TTFont

HERE = os.path.dirname(os.path.abspath(__file__))

ACCENT = "rgb(255,124,124)"
BLUE = "rgb(69,91,136)"
KNOB_BODY = "rgb(193,123,121)"
KNOB_EDGE = "rgb(89,89,89)"
POINTER = "rgb(212,212,212)"
POINTER_EDGE = "rgb(214,212,211)"
GREY = "rgb(163,163,163)"
WHITE = "white"


def num(v):
    """Shortest text for a coordinate: two decimals at most, no trailing zeros."""
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def pt(x, y):
    return f"{num(x)} {num(y)}"


def polar(cx, cy, r, clock_deg):
    """Point at radius r from (cx, cy), clock angle in degrees: 0 straight up, growing clockwise."""
    a = math.radians(clock_deg)
    return cx + r * math.sin(a), cy - r * math.cos(a)


def arc_path(cx, cy, r, from_deg, to_deg):
    """Circular arc, clockwise from from_deg to to_deg (clock angles)."""
    x0, y0 = polar(cx, cy, r, from_deg)
    x1, y1 = polar(cx, cy, r, to_deg)
    large = 1 if (to_deg - from_deg) % 360 > 180 else 0
    return f"M{pt(x0, y0)}A{num(r)} {num(r)} 0 {large} 1 {pt(x1, y1)}"


# ---------------------------------------------------------------------------------------------
# Lettering


class Lettering:
    """Nunito Bold glyph outlines as SVG path data."""

    def __init__(self, path):
        self.font = TTFont(path)
        self.glyphs = self.font.getGlyphSet()
        self.cmap = self.font.getBestCmap()
        self.hmtx = self.font["hmtx"]
        self.upem = self.font["head"].unitsPerEm
        self.cap_height = self.font["OS/2"].sCapHeight
        self.pairs, self.class_pairs = self._read_kerning()

    def _read_kerning(self):
        pairs = {}
        class_pairs = []
        gpos = self.font["GPOS"].table
        lookups = set()
        for record in gpos.FeatureList.FeatureRecord:
            if record.FeatureTag == "kern":
                lookups.update(record.Feature.LookupListIndex)
        for index in sorted(lookups):
            lookup = gpos.LookupList.Lookup[index]
            for sub in lookup.SubTable:
                if lookup.LookupType == 9:
                    sub = sub.ExtSubTable
                if getattr(sub, "LookupType", 2) != 2:
                    continue
                if sub.Format == 1:
                    for first, pair_set in zip(sub.Coverage.glyphs, sub.PairSet):
                        for rec in pair_set.PairValueRecord:
                            v = getattr(rec.Value1, "XAdvance", 0) if rec.Value1 else 0
                            pairs.setdefault((first, rec.SecondGlyph), v)
                elif sub.Format == 2:
                    class_pairs.append(sub)
        return pairs, class_pairs

    def kern(self, left, right):
        if (left, right) in self.pairs:
            return self.pairs[(left, right)]
        for sub in self.class_pairs:
            if left not in sub.Coverage.glyphs:
                continue
            c1 = sub.ClassDef1.classDefs.get(left, 0)
            c2 = sub.ClassDef2.classDefs.get(right, 0)
            rec = sub.Class1Record[c1].Class2Record[c2]
            return getattr(rec.Value1, "XAdvance", 0) if rec.Value1 else 0
        return 0

    def layout(self, text, size, tracking=0.0):
        """[(glyph, x, advance)] in pixels at the given size, and the total advance."""
        k = size / self.upem
        out = []
        x = 0.0
        previous = None
        for ch in text:
            name = self.cmap[ord(ch)]
            if previous is not None:
                x += self.kern(previous, name) * k + tracking
            advance = self.hmtx[name][0] * k
            out.append((name, x, advance))
            x += advance
            previous = name
        return out, x

    def glyph(self, name, size, transform):
        """Outline of one glyph; transform maps pixel units (y down, origin on the baseline)."""
        k = size / self.upem
        a, b, c, d, e, f = transform
        # Font units are y-up: fold the scale and the flip into the transform.
        t = (a * k, b * k, -c * k, -d * k, e, f)
        pen = SVGPathPen(self.glyphs, ntos=num)
        self.glyphs[name].draw(TransformPen(pen, t))
        return pen.getCommands()

    def line(self, text, size, x, y, align="left", angle=0.0, tracking=0.0, middle=False):
        """A line of text with its baseline through (x, y), turned by angle (degrees, clockwise).

        With middle, y is the height of the capitals' middle instead of the baseline."""
        glyphs, width = self.layout(text, size, tracking)
        start = {"left": 0.0, "centre": -width / 2, "right": -width}[align]
        lift = self.cap_height * size / self.upem / 2 if middle else 0.0
        ca, sa = math.cos(math.radians(angle)), math.sin(math.radians(angle))
        parts = []
        for name, gx, _ in glyphs:
            lx, ly = start + gx, lift
            parts.append(self.glyph(name, size, (ca, sa, -sa, ca, x + lx * ca - ly * sa, y + lx * sa + ly * ca)))
        return "".join(parts)

    def width(self, text, size, tracking=0.0):
        return self.layout(text, size, tracking)[1]

    def arc(self, text, size, cx, cy, radius, centre_deg, tracking=0.0):
        """Text reading clockwise along a circle, the capitals' middle on radius, centred at
        clock angle centre_deg. Returns the path data and the angular span (degrees) it covers."""
        glyphs, width = self.layout(text, size, tracking)
        baseline = radius - self.cap_height * size / self.upem / 2
        parts = []
        for name, gx, advance in glyphs:
            s = gx + advance / 2 - width / 2
            deg = centre_deg + math.degrees(s / radius)
            a = math.radians(deg)
            px, py = polar(cx, cy, baseline, deg)
            ca, sa = math.cos(a), math.sin(a)
            ox = -advance / 2
            parts.append(self.glyph(name, size, (ca, sa, -sa, ca, px + ox * ca, py + ox * sa)))
        return "".join(parts), math.degrees(width / radius)


# ---------------------------------------------------------------------------------------------
# Documents


def style(fill=None, stroke=None, width=None, cap=None, join=None, evenodd=False):
    items = [f"fill:{fill or 'none'}"]
    if evenodd:
        items.append("fill-rule:evenodd")
    if stroke:
        items += [f"stroke:{stroke}", f"stroke-width:{num(width)}"]
        if cap:
            items.append(f"stroke-linecap:{cap}")
        if join:
            items.append(f"stroke-linejoin:{join}")
    return ";".join(items)


def path(d, **kw):
    return f'<path d="{d}" style="{style(**kw)}"/>'


def circle(cx, cy, r, **kw):
    return f'<circle cx="{num(cx)}" cy="{num(cy)}" r="{num(r)}" style="{style(**kw)}"/>'


def rect(x, y, w, h, **kw):
    return f'<rect x="{num(x)}" y="{num(y)}" width="{num(w)}" height="{num(h)}" style="{style(**kw)}"/>'


def group(children, matrix=None):
    head = f'<g transform="matrix({" ".join(f"{v:.8g}" for v in matrix)})">' if matrix else "<g>"
    return head + "\n" + "\n".join(children) + "\n</g>"


def document(width, height, children, comment):
    """A complete SVG 1.1 document whose drawing area is exactly 0 0 width height."""
    return (
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        f"<!-- {comment} Generated by generate_artwork.py. -->\n"
        '<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="100%" height="100%" '
        f'viewBox="0 0 {width} {height}">\n'
        # An unpainted rectangle over the whole area, so that the framework's bounds of the
        # drawing are the drawing area whatever the artwork reaches.
        + rect(0, 0, width, height)
        + "\n"
        + "\n".join(children)
        + "\n</svg>\n"
    )


def write(name, text):
    with open(os.path.join(HERE, name), "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


# ---------------------------------------------------------------------------------------------
# End-of-travel symbols, each centred on (x, y), about 9 units across


def sym_open(x, y, s=1.0):
    return [circle(x, y, 3.1 * s, stroke=ACCENT, width=1.5 * s)]


def sym_filled(x, y, s=1.0):
    return [circle(x, y, 3.85 * s, fill=ACCENT)]


def _wave(x, y, periods, s):
    w, h = 11.0 * s, 2.8 * s
    step = w / (periods * 2)
    d = f"M{pt(x - w / 2, y)}"
    for i in range(periods * 2):
        sign = -1 if i % 2 == 0 else 1
        x0 = x - w / 2 + i * step
        # Half a sine as one quadratic: control point at twice the peak height.
        d += f"Q{pt(x0 + step / 2, y + sign * 2 * h)} {pt(x0 + step, y)}"
    return [path(d, stroke=ACCENT, width=1.4 * s, cap="round", join="round")]


def sym_slow(x, y, s=1.0):
    return _wave(x, y, 1, s)


def sym_fast(x, y, s=1.0):
    return _wave(x, y, 2, s)


def sym_triangle(x, y, s=1.0):
    w, h = 10.0 * s, 3.2 * s
    d = (
        f"M{pt(x - w / 2, y + h)}L{pt(x - w / 4, y - h)}L{pt(x, y + h)}"
        f"L{pt(x + w / 4, y - h)}L{pt(x + w / 2, y + h)}"
    )
    return [path(d, stroke=ACCENT, width=1.4 * s, cap="round", join="round")]


def sym_square(x, y, s=1.0):
    w, h = 10.0 * s, 3.2 * s
    d = (
        f"M{pt(x - w / 2, y + h)}L{pt(x - w / 2, y - h)}L{pt(x, y - h)}L{pt(x, y + h)}"
        f"L{pt(x + w / 2, y + h)}L{pt(x + w / 2, y - h)}"
    )
    return [path(d, stroke=ACCENT, width=1.4 * s, cap="round", join="round")]


def sym_steps(x, y, s=1.0):
    w, h = 10.0 * s, 3.2 * s
    q = w / 3
    d = (
        f"M{pt(x - w / 2, y + h)}L{pt(x - w / 2 + q, y + h)}L{pt(x - w / 2 + q, y - h)}"
        f"L{pt(x - w / 2 + 2 * q, y - h)}L{pt(x - w / 2 + 2 * q, y + h * 0.2)}L{pt(x + w / 2, y + h * 0.2)}"
    )
    return [path(d, stroke=ACCENT, width=1.4 * s, cap="round", join="round")]


def sym_smooth(x, y, s=1.0):
    w, h = 10.0 * s, 3.2 * s
    d = (
        f"M{pt(x - w / 2, y + h)}C{pt(x - w / 6, y + h)} {pt(x - w / 6, y - h)} {pt(x + w / 6, y - h)}"
        f"S{pt(x + w / 2, y + h * 0.2)} {pt(x + w / 2, y + h * 0.2)}"
    )
    return [path(d, stroke=ACCENT, width=1.4 * s, cap="round", join="round")]


def _arrow(x, y, horizontal, s):
    L, head = 5.0 * s, 2.4 * s
    if horizontal:
        d = (
            f"M{pt(x - L, y)}L{pt(x + L, y)}"
            f"M{pt(x - L + head, y - head)}L{pt(x - L, y)}L{pt(x - L + head, y + head)}"
            f"M{pt(x + L - head, y - head)}L{pt(x + L, y)}L{pt(x + L - head, y + head)}"
        )
    else:
        d = (
            f"M{pt(x, y - L)}L{pt(x, y + L)}"
            f"M{pt(x - head, y - L + head)}L{pt(x, y - L)}L{pt(x + head, y - L + head)}"
            f"M{pt(x - head, y + L - head)}L{pt(x, y + L)}L{pt(x + head, y + L - head)}"
        )
    return [path(d, stroke=ACCENT, width=1.4 * s, cap="round", join="round")]


def sym_rate(x, y, s=1.0):
    return _arrow(x, y, True, s)


def sym_depth(x, y, s=1.0):
    return _arrow(x, y, False, s)


def sym_text(text, size=9.0, align="centre"):
    """A word at an end of travel; wide words grow away from the knob (align left or right)."""

    def make(x, y, s=1.0):
        inset = {"left": -4.0 * s, "right": 4.0 * s, "centre": 0.0}[align]
        return [path(LETTERS.line(text, size * s, x + inset, y, align=align, middle=True), fill=ACCENT)]

    return make


# ---------------------------------------------------------------------------------------------
# Knob surroundings: caption on an arc round the upper left, a travel arc, end symbols


def knob_face(cx, cy, knob_radius, caption, low, high, big=False, small=False):
    if small:
        size, gap, sym_scale, stroke = 10.5, 7.5, 0.8, 1.0
    elif big:
        size, gap, sym_scale, stroke = 15.0, 11.0, 1.25, 1.5
    else:
        size, gap, sym_scale, stroke = 12.5, 9.0, 1.0, 1.25
    r = knob_radius + gap
    centre = -52.0
    text, span = LETTERS.arc(caption, size, cx, cy, r, centre, tracking=0.6 if not small else 0.3)
    out = [path(text, fill=ACCENT)]
    # The travel arc, broken where the caption and the end symbols stand.
    pad_text = math.degrees((4.5 if not small else 3.0) / r)
    pad_sym = math.degrees((7.5 * sym_scale) / r)
    first = (-135.0 + pad_sym, centre - span / 2 - pad_text)
    second = (centre + span / 2 + pad_text, 135.0 - pad_sym)
    for a, b in (first, second):
        if b - a > 2:
            out.append(path(arc_path(cx, cy, r, a, b), stroke=ACCENT, width=stroke, cap="round"))
    lx, ly = polar(cx, cy, r, -135.0)
    hx, hy = polar(cx, cy, r, 135.0)
    out += low(lx, ly, sym_scale)
    out += high(hx, hy, sym_scale)
    return out


# ---------------------------------------------------------------------------------------------
# Background, drawn in layout units (1024 x 432)

LAYOUT_H = 432.0
DRAWING_H = 437.0

# Centres and radii of the content's knobs (its knob bounds), with the caption and the symbols at
# the low and the high end of the travel.
KNOBS = [
    # centre x, centre y, radius, caption, low symbol, high symbol
    (80, 98, 45, "Speed", sym_slow, sym_fast),
    (80, 225, 45, "Shape", sym_triangle, sym_square),
    (80, 352, 45, "Width", sym_open, sym_filled),
    (237, 98, 45, "Speed", sym_slow, sym_fast),
    (237, 225, 45, "Shape", sym_steps, sym_smooth),
    (237, 352, 45, "Env To", sym_rate, sym_depth),
    (395, 98, 45, "Speed", sym_slow, sym_fast),
    (395, 225, 45, "Sens", sym_open, sym_filled),
    (553, 98, 45, "Color", sym_open, sym_filled),
    (553, 225, 45, "Slope", sym_text("6"), sym_text("24")),
    (395, 365, 45, "LFO", sym_open, sym_filled),
    (553, 365, 45, "RND", sym_open, sym_filled),
]

BIG_KNOBS = [
    (740, 142, 72, "Mix", sym_text("DRY", 8.0, "right"), sym_text("WET", 8.0, "left")),
    (919, 142, 72, "Lag", sym_open, sym_filled),
]

TITLE_SIZE = 19.0
TITLE_MIDDLE = 21.5  # the lamps' middle height


def title(text, x, align="left"):
    return path(LETTERS.line(text, TITLE_SIZE, x, TITLE_MIDDLE, align=align, tracking=1.5, middle=True), fill=ACCENT)


def blade(root, tip, up, down):
    """A crescent from root to tip whose upper edge bows out by up and lower edge by down."""
    (x0, y0), (x1, y1) = root, tip
    dx, dy = x1 - x0, y1 - y0
    length = math.hypot(dx, dy)
    nx, ny = dy / length, -dx / length  # normal to the upper left
    return (
        f"M{pt(x0, y0)}"
        # The upper edge rises late, so that the lettering above the blades stays clear.
        f"C{pt(x0 + dx * 0.25 + nx * up * 0.45, y0 + dy * 0.25 + ny * up * 0.45)} "
        f"{pt(x0 + dx * 0.7 + nx * up, y0 + dy * 0.7 + ny * up)} {pt(x1, y1)}"
        f"C{pt(x0 + dx * 0.7 + nx * down, y0 + dy * 0.7 + ny * down)} "
        f"{pt(x0 + dx * 0.3 + nx * down, y0 + dy * 0.3 + ny * down)} {pt(x0, y0)}Z"
    )


def swept_shapes():
    """Three overlapping swept blades rising to the upper right, the back one first."""
    blades = [
        ((660, 380), (1014, 240), 84, 22),
        ((704, 398), (1014, 292), 70, 16),
        ((750, 408), (1014, 344), 56, 10),
    ]
    return [path(blade(*b), fill=BLUE, stroke=ACCENT, width=1.6, join="round") for b in blades]


def background():
    inner = []
    # Dividers between the six sections.
    line = dict(stroke=ACCENT, width=2.0, cap="round")
    inner.append(path(f"M{pt(159, 12)}L{pt(159, 420)}", **line))
    inner.append(path(f"M{pt(316, 12)}L{pt(316, 420)}", **line))
    inner.append(path(f"M{pt(474, 12)}L{pt(474, 291)}", **line))
    inner.append(path(f"M{pt(316, 291)}L{pt(632, 291)}", cap="butt", stroke=ACCENT, width=2.0))
    inner.append(path(f"M{pt(632, 12)}L{pt(632, 420)}", **line))

    # Section titles, right of the lamps (x 35, 189, 348, 656) or where a lamp would stand.
    inner.append(title("LFO", 58))
    inner.append(title("RND", 212))
    inner.append(title("ENV", 371))
    inner.append(title("TONE", 508))
    inner.append(title("MAIN", 679))
    inner.append(path(LETTERS.line("MOD", TITLE_SIZE, 474, 305, align="centre", tracking=1.5, middle=True), fill=ACCENT))

    for cx, cy, r, caption, low, high in KNOBS:
        inner += knob_face(cx, cy, r, caption, low, high)
    for cx, cy, r, caption, low, high in BIG_KNOBS:
        inner += knob_face(cx, cy, r, caption, low, high, big=True)

    # Name and subtitle over the swept shapes, lower right of MAIN.
    inner += swept_shapes()
    angle = -19.0
    inner.append(path(LETTERS.line("Brevanto", 42, 664, 311, angle=angle, tracking=0.5), fill=ACCENT))
    inner.append(path(LETTERS.line("SKARVEL", 13, 994, 268, align="right", angle=-21.6, tracking=4.5), fill=ACCENT))

    children = [rect(0, 0, 1024, DRAWING_H, fill=BLUE), group(inner, (1, 0, 0, DRAWING_H / LAYOUT_H, 0, 0))]
    return document(1024, 437, children, "Editor background: six sections, titles, knob captions and name.")


# ---------------------------------------------------------------------------------------------
# Fold-out panel, drawn in panel units (394 x 206) inside a group that narrows it to 392


def sym_open_small(x, y, s=1.0):
    return [circle(x, y, 2.3, stroke=ACCENT, width=1.2)]


def sym_filled_small(x, y, s=1.0):
    return [circle(x, y, 2.9, fill=ACCENT)]


def hidden_panel():
    sx = 392.0 / 394.0
    inner = []
    # Captions above the faders (x 50 and 90, 18 wide, from y 68).
    inner.append(path(LETTERS.line("Input", 10.5, 59, 54, align="centre", tracking=0.2, middle=True), fill=ACCENT))
    inner.append(path(LETTERS.line("Output", 10.5, 99, 54, align="centre", tracking=0.2, middle=True), fill=ACCENT))
    # Small tone knobs (165, 66 and 165, 133, 36 across).
    inner += knob_face(183, 84, 18, "Freq", sym_open_small, sym_filled_small, small=True)
    inner += knob_face(183, 151, 18, "Reso", sym_open_small, sym_filled_small, small=True)
    # Switch labels end at x 314 of the drawing; the switches' middles are at y 76 + 19 k.
    end = 314.0 / sx
    for k, label in enumerate(("LFO Sync", "RND Sync", "RND Bounce", "TONE Pre", "TONE Dry")):
        inner.append(path(LETTERS.line(label, 11.5, end, 76 + 19 * k, align="right", tracking=0.4, middle=True), fill=ACCENT))
    # Ring and disc over the switch column: open (off end) and filled (on end).
    inner.append(circle(331 / sx, 50, 5.0, stroke=ACCENT, width=2.0))
    inner.append(circle(353 / sx, 50, 6.0, fill=ACCENT))

    children = [
        rect(0, 0, 392, 206, fill=BLUE),
        # The frame is a filled band rather than a stroke, so that it ends exactly at the edges.
        path("M0 0H392V206H0ZM2 2V204H390V2Z", fill=ACCENT, evenodd=True),
        group(inner, (sx, 0, 0, 1, 0, 0)),
    ]
    return document(392, 206, children, "Fold-out panel: captions of the faders, tone knobs and switches.")


# ---------------------------------------------------------------------------------------------
# About: the maker's wordmark "Quilva" as grey line art


def about():
    sw = 14.0
    xh = 96.0  # x-height
    asc = 150.0  # ascender and cap height
    line = dict(stroke=GREY, width=sw, cap="round", join="round")
    qr = asc / 2 - sw / 2
    orbit = qr + 24.0
    ur = 40.0
    ar = xh / 2 + 1.0  # the bowl overshoots the x-height and the baseline a little
    # Advance of each letter's left edge, so that the word can be centred before it is drawn.
    gap = 40.0
    q_w = 2 * qr
    u_x = q_w + gap + 34.0
    i_x = u_x + 2 * ur + gap
    l_x = i_x + 34.0
    v_x = l_x + gap - 8.0
    a_x = v_x + 88.0 + gap - 12.0
    # Centre the ink: across from the Q's left edge to the a's stem, down from the top of the
    # orbit to the end of the tail.
    x = (770.0 - (a_x + 2 * ar - 4.0)) / 2
    qcy = 531.0 / 2 + (orbit - qr * 1.28 * math.cos(math.radians(45))) / 2
    base = qcy + asc / 2
    out = []
    # Q: the one circle, a tail and an orbit over its upper right (the logo's motif).
    qcx = x + qr
    out.append(circle(qcx, qcy, qr, **line))
    tx0, ty0 = polar(qcx, qcy, qr * 0.42, 135)
    tx1, ty1 = polar(qcx, qcy, qr * 1.28, 135)
    out.append(path(f"M{pt(tx0, ty0)}L{pt(tx1, ty1)}", **line))
    out.append(path(arc_path(qcx + qr * 0.15, qcy, orbit, 10, 112), **line))
    # u
    ux = x + u_x
    out.append(
        path(
            f"M{pt(ux, base - xh)}L{pt(ux, base - ur)}A{num(ur)} {num(ur)} 0 0 0 {pt(ux + 2 * ur, base - ur)}"
            f"L{pt(ux + 2 * ur, base - xh)}M{pt(ux + 2 * ur, base - ur)}L{pt(ux + 2 * ur, base)}",
            **line,
        )
    )
    # i, with its dot as a stroke too short to see as a line
    ix = x + i_x
    out.append(path(f"M{pt(ix, base - xh)}L{pt(ix, base)}M{pt(ix, base - xh - 34)}L{pt(ix, base - xh - 33)}", **line))
    # l
    lx = x + l_x
    out.append(path(f"M{pt(lx, base - asc)}L{pt(lx, base)}", **line))
    # v
    vx = x + v_x
    out.append(path(f"M{pt(vx, base - xh)}L{pt(vx + 44, base)}L{pt(vx + 88, base - xh)}", **line))
    # a: an open bowl against its stem
    acx, acy = x + a_x + ar, base - xh / 2
    out.append(path(arc_path(acx - 4, acy, ar, 93, 447), **line))
    out.append(path(f"M{pt(acx + ar - 4, base - xh)}L{pt(acx + ar - 4, base)}", **line))
    return document(770, 531, out, "About artwork: the maker's wordmark.")


# ---------------------------------------------------------------------------------------------
# Knob images, pointer straight up, each exactly as large as its knob


def knob_image(size):
    s = size / 90.0
    c = size / 2.0
    out = [circle(c, c, c, fill=KNOB_BODY)]
    # Kept a hair inside the rim, so that the stroke never widens the image's bounds.
    out.append(circle(c, c, c - 0.8 * s, stroke=ACCENT, width=1.5 * s))
    # Seven-sided body with outward-curved sides.
    body_r = 36.5 * s
    corners = [polar(c, c, body_r, 360.0 * k / 7) for k in range(7)]
    side_r = body_r * 1.45
    d = f"M{pt(*corners[0])}"
    for k in range(1, 8):
        d += f"A{num(side_r)} {num(side_r)} 0 0 1 {pt(*corners[k % 7])}"
    out.append(path(d + "Z", fill=KNOB_BODY, stroke=KNOB_EDGE, width=1.5 * s, join="round"))
    # Pointer bar from the centre straight up to near the top edge.
    w = 5.0 * s
    out.append(
        f'<rect x="{num(c - w / 2)}" y="{num(6.0 * s)}" width="{num(w)}" height="{num(c - 6.0 * s)}" '
        f'rx="{num(w / 2)}" style="{style(fill=POINTER, stroke=POINTER_EDGE, width=0.75 * s)}"/>'
    )
    return document(size, size, out, f"Knob image, {size} units, pointer up.")


def small_knob_image():
    c = 18.0
    out = [circle(c, c, c, fill=BLUE), circle(c, c, c - 3.0, fill=ACCENT)]
    # Twelve-cornered body: corners on a circle, the edges between them pulled slightly in.
    outer, inner = 12.6, 11.4
    d = ""
    for k in range(12):
        x0, y0 = polar(c, c, outer, 30.0 * k)
        xm, ym = polar(c, c, inner, 30.0 * k + 15.0)
        x1, y1 = polar(c, c, outer, 30.0 * (k + 1))
        d += (f"M{pt(x0, y0)}" if k == 0 else "") + f"Q{pt(xm, ym)} {pt(x1, y1)}"
    out.append(path(d + "Z", fill=ACCENT, stroke=BLUE, width=1.2, join="round"))
    out.append(path(f"M{pt(c, 6)}L{pt(c, 15)}", stroke=WHITE, width=2.2, cap="round"))
    return document(36, 36, out, "Small knob image, pointer up.")


# ---------------------------------------------------------------------------------------------
# Logo: a ring with an orbit sweeping over its upper right


def logo(colour):
    cx = cy = 9.45
    out = [circle(cx, cy, 7.75, stroke=colour, width=1.6, cap="round")]
    # The ring reaches the top of the drawing, so the orbit leaves it at about one o'clock, runs
    # through the upper right corner and ends past three, as the about wordmark's orbit does.
    out.append(path(arc_path(12.2, 9.8, 9.2, 15, 110), stroke=colour, width=1.6, cap="round"))
    return document(23, 19, out, "Logo icon.")


LETTERS = Lettering(os.path.join(HERE, "Nunito-Bold.ttf"))


def main():
    write("background.svg", background())
    write("hidden-panel.svg", hidden_panel())
    write("about.svg", about())
    write("big-knob.svg", knob_image(144))
    write("knob.svg", knob_image(90))
    write("small-knob.svg", small_knob_image())
    write("logo.svg", logo(ACCENT))
    write("logo-hover.svg", logo(WHITE))


if __name__ == "__main__":
    main()

# Small helpers that write the game's SVG drawings: colours, the night-sky
# house style, the five block shapes and the pill-shaped word buttons.
# Used by art/draw/sprites.py, which holds one drawing per sprite.

import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))

# House colours of the night sky and its panels.
NIGHT_TOP = "#060818"
NIGHT_MID = "#141a46"
NIGHT_LOW = "#2c1c56"
PANEL = "#141a44"
PANEL_DEEP = "#0b0f2c"
RIM = "#a9b8ff"
GOLD = "#ffd36e"
INK = "#0a0d24"  # the dark outline that keeps small marks apart from any block
FONT = "DejaVu Sans"


def read_palette():
    """Returns [(name, '#rrggbb', shape)] from art/palette.txt, in file order."""
    out = []
    with open(os.path.join(HERE, "..", "palette.txt")) as fh:
        for line in fh:
            w = line.split()
            if len(w) >= 3 and not w[0].startswith("#"):
                out.append((w[0], w[1], w[2]))
    return out


def rgb(hexs):
    return tuple(int(hexs[i:i + 2], 16) for i in (1, 3, 5))


def mix(a, b, t):
    """Blend colour a towards b by t (0..1)."""
    ca, cb = rgb(a), rgb(b)
    return "#%02x%02x%02x" % tuple(round(ca[i] + (cb[i] - ca[i]) * t) for i in range(3))


def lighter(c, t):
    return mix(c, "#ffffff", t)


def darker(c, t):
    return mix(c, "#000000", t)


def f(x):
    """Short number text, so the drawings stay small and stable."""
    s = "%.2f" % x
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


class Lcg:
    """A fixed pseudo-random sequence, so every run draws the same sky."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.state / 4294967296.0

    def uniform(self, a, b):
        return a + (b - a) * self.next()


def document(width, height, body, defs=""):
    return (
        '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
        "<defs>%s</defs>\n%s\n</svg>\n" % (width, height, width, height, defs, body)
    )


def strip(width, height, frames, draw_frame, defs=""):
    """Frames side by side; draw_frame(i) returns the body of frame i in a width x height box."""
    parts = []
    for i in range(frames):
        parts.append('<g transform="translate(%d,0)">%s</g>' % (i * width, draw_frame(i)))
    return document(width * frames, height, "\n".join(parts), defs)


def linear(id_, stops, x1=0, y1=0, x2=0, y2=1):
    s = "".join('<stop offset="%s" stop-color="%s"%s/>' % (
        f(o), c, (' stop-opacity="%s"' % f(a)) if a < 1 else "") for o, c, a in stops)
    return '<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s">%s</linearGradient>' % (
        id_, f(x1), f(y1), f(x2), f(y2), s)


def radial(id_, stops, cx=0.5, cy=0.5, r=0.5):
    s = "".join('<stop offset="%s" stop-color="%s"%s/>' % (
        f(o), c, (' stop-opacity="%s"' % f(a)) if a < 1 else "") for o, c, a in stops)
    return '<radialGradient id="%s" cx="%s" cy="%s" r="%s">%s</radialGradient>' % (
        id_, f(cx), f(cy), f(r), s)


def polygon(points):
    return " ".join("%s,%s" % (f(x), f(y)) for x, y in points)


def star_points(cx, cy, outer, inner, points=5, turn=-90):
    pts = []
    for k in range(points * 2):
        r = outer if k % 2 == 0 else inner
        a = math.radians(turn + k * 180.0 / points)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def shape(kind, cx, cy, r, attrs):
    """One of the five block shapes, centred on (cx, cy), about r from centre to edge."""
    if kind == "circle":
        return '<circle cx="%s" cy="%s" r="%s" %s/>' % (f(cx), f(cy), f(r * 0.86), attrs)
    if kind == "star":
        return '<polygon points="%s" %s/>' % (polygon(star_points(cx, cy + r * 0.06, r * 1.05, r * 0.46)), attrs)
    if kind == "diamond":
        return '<polygon points="%s" %s/>' % (polygon([(cx, cy - r), (cx + r, cy), (cx, cy + r), (cx - r, cy)]), attrs)
    if kind == "cross":
        a, w = r * 0.92, r * 0.34
        pts = [(cx - w, cy - a), (cx + w, cy - a), (cx + w, cy - w), (cx + a, cy - w), (cx + a, cy + w),
               (cx + w, cy + w), (cx + w, cy + a), (cx - w, cy + a), (cx - w, cy + w), (cx - a, cy + w),
               (cx - a, cy - w), (cx - w, cy - w)]
        return '<polygon points="%s" %s/>' % (polygon(pts), attrs)
    if kind == "triangle":
        ty = cy + r * 0.16  # the eye puts a triangle's centre lower than its centroid
        pts = [(cx + r * 1.08 * math.cos(math.radians(a)), ty + r * 1.08 * math.sin(math.radians(a)))
               for a in (-90, 30, 150)]
        return '<polygon points="%s" %s/>' % (polygon(pts), attrs)
    raise ValueError("unknown shape " + kind)


def text(x, y, size, word, fill="#ffffff", weight="bold", anchor="middle", extra=""):
    return ('<text x="%s" y="%s" font-family="%s" font-weight="%s" font-size="%s" '
            'text-anchor="%s" fill="%s"%s>%s</text>' % (f(x), f(y), FONT, weight, f(size), anchor, fill, extra, word))


def word_button(id_, width, height, word, accent=RIM):
    """A pill with a word: the game's navigation controls all share this look."""
    size = min(height * 0.42, (width - 34) / (0.66 * len(word)))
    r = height / 2 - 4
    defs = linear(id_ + "f", [(0, lighter(PANEL, 0.18), 1), (1, PANEL_DEEP, 1)])
    defs += linear(id_ + "g", [(0, "#ffffff", 0.28), (1, "#ffffff", 0)])
    body = (
        '<rect x="4" y="4" width="%s" height="%s" rx="%s" fill="url(#%sf)" stroke="%s" stroke-width="3"/>'
        '<rect x="10" y="8" width="%s" height="%s" rx="%s" fill="url(#%sg)"/>'
        % (f(width - 8), f(height - 8), f(r), id_, accent, f(width - 20), f(height * 0.38), f(height * 0.19), id_)
    )
    body += text(width / 2, height / 2 + size * 0.36, size, word)
    return document(width, height, body, defs)

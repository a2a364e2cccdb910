#!/usr/bin/env python3
# Writes the game's icon, a 2 x 2 board on the night sky: three blocks and
# the empty cell they slide into. One drawing for every size; small sizes
# drop nothing but stay readable because the shapes are bold.
# Run by scripts/make-assets: python3 art/draw/icon.py FILE.svg

import sys

from svg import (GOLD, NIGHT_LOW, NIGHT_MID, NIGHT_TOP, RIM, darker, document, f, lighter, linear, polygon,
                 read_palette, shape, star_points)


def tile(i, colour, kind, x, y):
    defs = linear("t%d" % i, [(0, lighter(colour, 0.28), 1), (0.55, colour, 1), (1, darker(colour, 0.22), 1)])
    body = ('<rect x="%s" y="%s" width="92" height="92" rx="16" fill="url(#t%d)" stroke="%s" stroke-width="3"/>'
            % (f(x), f(y), i, darker(colour, 0.5)))
    body += shape(kind, x + 46, y + 47, 26, 'fill="none" stroke="#ffffff" stroke-width="9" stroke-linejoin="round"')
    return defs, body


def icon():
    colours = dict((n, (c, k)) for n, c, k in read_palette())
    defs = linear("sky", [(0, NIGHT_TOP, 1), (0.6, NIGHT_MID, 1), (1, NIGHT_LOW, 1)])
    body = '<rect x="8" y="8" width="240" height="240" rx="44" fill="url(#sky)" stroke="%s" stroke-width="4"/>' % RIM
    cells = [("blue", 26, 26), ("yellow", 138, 26), ("red", 26, 138)]
    for i, (name, x, y) in enumerate(cells):
        d, b = tile(i, *colours[name], x, y)
        defs += d
        body += b
    # The empty cell, as the game marks it.
    body += ('<rect x="142" y="142" width="84" height="84" rx="14" fill="#ffffff" fill-opacity="0.18" '
             'stroke="#ffffff" stroke-opacity="0.7" stroke-width="5" stroke-dasharray="10 8"/>')
    body += '<polygon points="%s" fill="%s"/>' % (polygon(star_points(184, 184, 20, 7, points=4)), GOLD)
    return document(256, 256, body, defs)


def main(argv):
    with open(argv[1], "w") as fh:
        fh.write(icon())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

# Drawings of the board: the five blocks, the solved block, the empty-cell
# marker, the goal marks and miniature cells, the small yellow decoration, and
# the editor's cell and wall.
# Called by art/draw/sprites.py.

from svg import (INK, GOLD, document, linear, radial, shape, lighter, darker, star_points, polygon, f)


def block(colour, kind):
    """100 x 100 tile; its shape is an open outline, so a goal mark fits inside it."""
    defs = linear("b", [(0, lighter(colour, 0.28), 1), (0.55, colour, 1), (1, darker(colour, 0.22), 1)])
    defs += linear("g", [(0, "#ffffff", 0.35), (1, "#ffffff", 0)])
    body = (
        '<rect x="5" y="5" width="90" height="90" rx="16" fill="url(#b)" stroke="%s" stroke-width="2.5"/>'
        '<rect x="11" y="9" width="78" height="34" rx="12" fill="url(#g)"/>' % darker(colour, 0.5)
    )
    body += shape(kind, 50, 51, 29, 'fill="none" stroke="%s" stroke-width="12" stroke-linejoin="round" '
                  'stroke-opacity="0.55"' % darker(colour, 0.65))
    body += shape(kind, 50, 51, 29, 'fill="none" stroke="#ffffff" stroke-width="6.5" stroke-linejoin="round"')
    return document(100, 100, body, defs)


def solved_block():
    """Every block takes this look once its level is solved: a pale starlit tile."""
    defs = linear("b", [(0, "#fbfcff", 1), (1, "#aeb8ee", 1)])
    defs += radial("s", [(0, GOLD, 0.9), (1, GOLD, 0)])
    body = ('<rect x="5" y="5" width="90" height="90" rx="16" fill="url(#b)" stroke="#6d78c4" stroke-width="2.5"/>'
            '<circle cx="50" cy="50" r="34" fill="url(#s)"/>')
    body += '<polygon points="%s" fill="#fff6d0" stroke="#c98f1c" stroke-width="2.5" stroke-linejoin="round"/>' % (
        polygon(star_points(50, 50, 30, 9, points=4)))
    return document(100, 100, body, defs)


def empty_marker():
    """The game draws the marker at 20 % opacity, so it is drawn bright here."""
    body = ('<rect x="8" y="8" width="84" height="84" rx="14" fill="#ffffff" fill-opacity="0.55" '
            'stroke="#ffffff" stroke-width="7"/>'
            '<rect x="24" y="24" width="52" height="52" rx="8" fill="none" stroke="#ffffff" stroke-width="4" '
            'stroke-dasharray="8 6"/>')
    return document(100, 100, body)


def goal_mark(colour, kind):
    """About 28 x 28, drawn over the block that stands on a goal cell: the goal's
    shape in its colour, with a dark and a light edge so it reads on any block."""
    body = shape(kind, 14, 14, 10.5, 'fill="none" stroke="#ffffff" stroke-width="6" stroke-linejoin="round"')
    body += shape(kind, 14, 14, 10.5, 'fill="%s" stroke="%s" stroke-width="2.6" stroke-linejoin="round"' % (colour, INK))
    return document(28, 28, body)


def goal_mark_lit(colour, kind):
    """44 x 44, the goal mark once a block of its colour covers its cell: the same
    shape, larger, on a bright round badge with a gold rim, so "met" reads by brightness and
    outline as well as by colour."""
    defs = radial("l", [(0, "#ffffff", 1), (0.7, "#fff6d0", 0.95), (1, GOLD, 0.9)])
    body = '<circle cx="22" cy="22" r="20" fill="url(#l)" stroke="%s" stroke-width="3"/>' % darker(GOLD, 0.35)
    body += shape(kind, 22, 22, 13, 'fill="%s" stroke="%s" stroke-width="3" stroke-linejoin="round"' % (colour, INK))
    return document(44, 44, body, defs)


def mini(colour, kind):
    """A 20 x 20 cell of the goal miniature: the colour with its shape."""
    body = '<rect x="1" y="1" width="18" height="18" rx="3.5" fill="%s" stroke="%s" stroke-width="1"/>' % (
        colour, darker(colour, 0.55))
    body += shape(kind, 10, 10, 5.6, 'fill="#ffffff" stroke="%s" stroke-width="0.8" stroke-linejoin="round"' % (
        darker(colour, 0.55)))
    return document(20, 20, body)


def mini_frame():
    body = ('<rect x="1.5" y="1.5" width="17" height="17" rx="3.5" fill="#ffffff" fill-opacity="0.08" '
            'stroke="#c9d3ff" stroke-opacity="0.75" stroke-width="1.5"/>')
    return document(20, 20, body)


def yellow_decoration(colour):
    defs = radial("h", [(0, colour, 0.7), (1, colour, 0)])
    body = '<circle cx="20" cy="20" r="20" fill="url(#h)"/>'
    body += '<polygon points="%s" fill="%s" stroke="%s" stroke-width="1.5" stroke-linejoin="round"/>' % (
        polygon(star_points(20, 21, 15, 6.5)), lighter(colour, 0.25), darker(colour, 0.45))
    return document(40, 40, body, defs)


def editor_cell():
    """80 x 80, a place of the editor's board: a faint square that shows the
    board's size even where nothing is painted yet."""
    body = ('<rect x="3" y="3" width="74" height="74" rx="12" fill="#ffffff" fill-opacity="0.06" '
            'stroke="#c9d3ff" stroke-opacity="0.45" stroke-width="2"/>')
    return document(80, 80, body)


def wall():
    """100 x 100, a place that is no cell of the board (drawn smaller in the
    editor): dark stone crossed by hatching, so it differs from every block and
    from the empty cell by pattern as well as by lightness."""
    defs = linear("w", [(0, "#3a3f62", 1), (1, "#1c2040", 1)])
    hatch = "".join('<line x1="%s" y1="95" x2="%s" y2="5" stroke="#6a7096" stroke-width="5" '
                    'stroke-linecap="round"/>' % (f(x), f(x + 90)) for x in (-60, -30, 0, 30, 60))
    body = ('<clipPath id="c"><rect x="5" y="5" width="90" height="90" rx="16"/></clipPath>'
            '<rect x="5" y="5" width="90" height="90" rx="16" fill="url(#w)" stroke="%s" stroke-width="2.5"/>'
            '<g clip-path="url(#c)">%s</g>' % (INK, hatch))
    return document(100, 100, body, defs)

# Drawings of the menus and controls: level and group medallions with their
# current and completed looks, the word buttons, the timer and time plaques
# and the two leaderboard panels. Called by art/draw/sprites.py.

import math

from svg import (PANEL, PANEL_DEEP, RIM, GOLD, INK, document, strip, linear, radial, text, word_button,
                 lighter, darker, star_points, polygon, f)

# The middle of every medallion stays this dark, so the white number on it reads.
CORE = "#10143a"


def _medallion(ring_top, ring_low, extra="", glow=None, glow_opacity=0.0, glow_r=78):
    """A round 160 x 160 button with a calm dark core for the number."""
    defs = linear("r", [(0, ring_top, 1), (1, ring_low, 1)])
    defs += radial("c", [(0, lighter(CORE, 0.08), 1), (1, CORE, 1)])
    body = ""
    if glow:
        defs += radial("h", [(0.55, glow, 0.9), (1, glow, 0)])
        body += '<circle cx="80" cy="80" r="%s" fill="url(#h)" opacity="%s"/>' % (f(glow_r), f(glow_opacity))
    body += ('<circle cx="80" cy="80" r="62" fill="url(#r)" stroke="%s" stroke-width="2"/>'
             '<circle cx="80" cy="80" r="47" fill="url(#c)" stroke="%s" stroke-width="2"/>'
             '<path d="M36,62 A46,46 0 0 1 124,62" fill="none" stroke="#ffffff" stroke-opacity="0.35" '
             'stroke-width="3" stroke-linecap="round"/>' % (INK, darker(ring_low, 0.4)))
    return defs, body + extra


def _dots(colour, count, radius, size):
    out = ""
    for k in range(count):
        a = math.radians(-90 + k * 360.0 / count)
        out += '<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (
            f(80 + radius * math.cos(a)), f(80 + radius * math.sin(a)), f(size), colour)
    return out


def level_button():
    """Default look of a level button: a slate ring set with twelve small studs."""
    defs, body = _medallion("#5a64a8", "#2c336e", _dots("#c6ceff", 12, 55, 2.6))
    return document(160, 160, body, defs)


def group_button():
    """Default look of a group button: a planet ring around the medallion."""
    ring = 'fill="none" stroke-width="4" transform="rotate(-18 80 80)"'
    back = '<ellipse cx="80" cy="80" rx="76" ry="18" stroke="#8e9ae0" stroke-opacity="0.5" %s/>' % ring
    front = ('<path d="M4,80 A76,18 0 0 0 156,80" stroke="#c6ceff" stroke-opacity="0.85" '
             'stroke-linecap="round" %s/>' % ring)
    defs, body = _medallion("#6a5aa8", "#33296e", front)
    return document(160, 160, back + body, defs)


def current_button(frames):
    """`red_s`: the level or group to play now. A warm ring whose glow breathes
    over the frames (one cycle, so the animation loops without a jump)."""
    def frame(i):
        pulse = 0.5 + 0.5 * math.cos(2 * math.pi * i / frames)
        arrow = '<polygon points="%s" fill="#ffe2b0" stroke="%s" stroke-width="1.5" stroke-linejoin="round"/>' % (
            polygon([(68, 139 - 3 * pulse), (92, 139 - 3 * pulse), (80, 128 - 3 * pulse)]), INK)
        _, body = _medallion("#ff9a4a", "#c23d00", _dots("#ffe2b0", 12, 55, 2.2 + 1.0 * pulse) + arrow,
                             glow="#ffb347", glow_opacity=0.35 + 0.65 * pulse, glow_r=70 + 8 * pulse)
        return body
    defs, _ = _medallion("#ff9a4a", "#c23d00", glow="#ffb347")
    return strip(160, 160, frames, frame, defs)


def completed_button():
    """`blue_s`: a completed level or group: a cool ring with a check at its foot."""
    check = ('<circle cx="80" cy="136" r="15" fill="#2a9be0" stroke="%s" stroke-width="2.5"/>'
             '<path d="M72,136 L78,142 L89,130" fill="none" stroke="#ffffff" stroke-width="4" '
             'stroke-linecap="round" stroke-linejoin="round"/>' % INK)
    defs, body = _medallion("#7cc8ff", "#1f63b8", _dots("#e4f3ff", 12, 55, 2.4) + check)
    return document(160, 160, body, defs)


def timer_plaque():
    """Behind the level's seconds: the number hangs 10 below the top, centred
    10 right of the middle; an hourglass stands at the left."""
    defs = linear("p", [(0, lighter(PANEL, 0.15), 1), (1, PANEL_DEEP, 1)])
    body = ('<rect x="3" y="3" width="134" height="64" rx="18" fill="url(#p)" fill-opacity="0.92" '
            'stroke="%s" stroke-width="3"/>' % RIM)
    body += _hourglass(22, 35, 1.0)
    return document(140, 70, body, defs)


def _hourglass(cx, cy, s):
    pts = [(cx - 8 * s, cy - 13 * s), (cx + 8 * s, cy - 13 * s), (cx, cy), (cx + 8 * s, cy + 13 * s),
           (cx - 8 * s, cy + 13 * s), (cx, cy)]
    sand = [(cx - 5 * s, cy + 10.5 * s), (cx + 5 * s, cy + 10.5 * s), (cx, cy + 4 * s)]
    return ('<polygon points="%s" fill="none" stroke="%s" stroke-width="2.5" stroke-linejoin="round"/>'
            '<polygon points="%s" fill="%s"/>' % (polygon(pts), GOLD, polygon(sand), GOLD))


def time_label():
    """Behind a total-time text that hangs 10 below the top, centred."""
    defs = linear("p", [(0, lighter(PANEL, 0.15), 1), (1, PANEL_DEEP, 1)])
    body = ('<rect x="3" y="3" width="214" height="64" rx="20" fill="url(#p)" fill-opacity="0.92" '
            'stroke="%s" stroke-width="3"/>' % RIM)
    body += _hourglass(26, 35, 0.95)
    return document(220, 70, body, defs)


def skip_button():
    """Skip, with a double chevron; pressed at once, so it looks like a control."""
    svg = word_button("s", 150, 70, "Skip", accent=GOLD)
    chevrons = ('<path d="M112,25 L122,35 L112,45 M124,25 L134,35 L124,45" fill="none" stroke="%s" '
                'stroke-width="4" stroke-linecap="round" stroke-linejoin="round"/>' % GOLD)
    svg = svg.replace('x="75" y=', 'x="62" y=', 1)
    return svg.replace("</svg>", chevrons + "\n</svg>")


def leaderboard_panel(own):
    """600 x 760 panel behind the header and ten rows of the leaderboard.
    Drawn at (25, 180): header at local y 40, rows at local y 120 + 60k, the
    name column from local x 45 and the time column from local x 375."""
    accent = GOLD if own else RIM
    defs = linear("p", [(0, lighter(PANEL, 0.1), 1), (1, PANEL_DEEP, 1)])
    defs += linear("h", [(0, lighter(accent, 0.0), 0.45), (1, accent, 0.12)])
    body = ('<rect x="4" y="4" width="592" height="752" rx="28" fill="url(#p)" fill-opacity="0.9" '
            'stroke="%s" stroke-width="4"/>' % accent)
    body += '<rect x="22" y="26" width="556" height="66" rx="16" fill="url(#h)"/>'
    for k in range(10):
        y = 112 + 60 * k
        if k % 2 == 0:
            body += '<rect x="22" y="%d" width="556" height="56" rx="12" fill="#ffffff" fill-opacity="0.06"/>' % y
    body += ('<line x1="360" y1="112" x2="360" y2="712" stroke="%s" stroke-opacity="0.35" '
             'stroke-width="2"/>' % accent)
    if own:
        # a star: this list places the player's own time
        body += '<polygon points="%s" fill="%s" stroke="%s" stroke-width="2" stroke-linejoin="round"/>' % (
            polygon(star_points(548, 60, 20, 8.5)), GOLD, INK)
    else:
        # a globe: the list everybody shares
        body += ('<g fill="none" stroke="%s" stroke-width="2.5"><circle cx="548" cy="59" r="18"/>'
                 '<ellipse cx="548" cy="59" rx="8" ry="18"/><line x1="530" y1="59" x2="566" y2="59"/>'
                 '<path d="M533,49 H563 M533,69 H563"/></g>' % RIM)
    body += '<path d="M60,736 H540" stroke="%s" stroke-opacity="0.4" stroke-width="2"/>' % accent
    return document(600, 760, body, defs)


def word(width, height, label, accent=RIM):
    return word_button("w", width, height, label, accent)


__all__ = ["level_button", "group_button", "current_button", "completed_button", "timer_plaque",
           "time_label", "skip_button", "leaderboard_panel", "word", "CORE", "text"]


def word_frames(width, height, words, accent=RIM):
    """A word button with one frame per word (a switch that shows its state)."""
    def frame(i):
        svg = word_button("w%d" % i, width, height, words[i], accent)
        return svg[svg.index("<defs>"):svg.rindex("</svg>")]
    return strip(width, height, len(words), frame)


def rating_star(frames=2):
    """`rating_s`: frame 0 a star not earned (a dim outline), frame 1 one
    earned (filled gold with a dark rim): they differ in fill, not only hue."""
    def frame(i):
        pts = polygon(star_points(24, 25.5, 21, 9))
        if i == 0:
            return ('<polygon points="%s" fill="#ffffff" fill-opacity="0.08" stroke="#c6ceff" '
                    'stroke-opacity="0.7" stroke-width="2.5" stroke-linejoin="round"/>' % pts)
        return ('<polygon points="%s" fill="%s" stroke="%s" stroke-width="2.5" stroke-linejoin="round"/>'
                '<polygon points="%s" fill="#ffffff" fill-opacity="0.45"/>'
                % (pts, GOLD, INK, polygon(star_points(21, 20, 7, 3))))
    return strip(48, 48, frames, frame)


def hint_mark():
    """`hint_mark_s`: a bright ring around the block to slide, with an arrow
    pointing right (the game turns it to the slide). White with a dark rim
    reads on every block colour."""
    ring = ('<rect x="5" y="5" width="90" height="90" rx="16" fill="none" stroke="%s" stroke-width="8"/>'
            '<rect x="5" y="5" width="90" height="90" rx="16" fill="none" stroke="#ffffff" stroke-width="4" '
            'stroke-dasharray="14 8"/>' % INK)
    arrow = polygon([(58, 36), (84, 50), (58, 64), (58, 56), (30, 56), (30, 44), (58, 44)])
    return document(100, 100, ring + '<polygon points="%s" fill="#ffffff" stroke="%s" stroke-width="3" '
                    'stroke-linejoin="round"/>' % (arrow, INK))


def focus_ring():
    """`focus_s`: drawn around the control that has the keyboard focus,
    scaled to its size: a gold line inside a dark one."""
    return document(100, 100, '<rect x="2" y="2" width="96" height="96" rx="14" fill="none" stroke="%s" '
                    'stroke-width="4"/><rect x="5" y="5" width="90" height="90" rx="12" fill="none" '
                    'stroke="%s" stroke-width="3"/>' % (INK, GOLD))


def pause_panel():
    """`pause_panel_s`: covers the board (y 100 to 1100) while the game is
    paused, so the board cannot be studied for free; the top row with the
    timer stays in view. The word "Paused" is the game's own text."""
    defs = linear("p", [(0, lighter(PANEL, 0.1), 1), (1, PANEL_DEEP, 1)])
    body = ('<rect x="0" y="0" width="650" height="1200" fill="#000000" fill-opacity="0.01"/>'
            '<rect x="10" y="100" width="630" height="1000" rx="28" fill="url(#p)" stroke="%s" stroke-width="4"/>'
            '<rect x="265" y="380" width="40" height="110" rx="10" fill="%s"/>'
            '<rect x="345" y="380" width="40" height="110" rx="10" fill="%s"/>' % (RIM, RIM, RIM))
    body += text(325, 640, 30, "Tap or press a key to go on", fill="#c6ceff")
    return document(650, 1200, body, defs)


def calendar_day(frames=3):
    """`calendar_day_s`: a day of the calendar, 80 x 80, the number drawn by
    the game in its top half and the stars under it. Frame 0 a past day not
    solved (dim), 1 a solved day (brighter, with a gold rim), 2 today (a
    bright rim): they differ in brightness and outline, not only hue."""
    looks = [(lighter(PANEL, 0.05), RIM, 0.35, 2),
             (lighter(PANEL, 0.3), GOLD, 1, 3),
             (lighter(PANEL, 0.15), "#ffffff", 1, 4)]
    def frame(i):
        fill, rim, rim_opacity, width = looks[i]
        return ('<rect x="4" y="4" width="72" height="72" rx="14" fill="%s" stroke="%s" stroke-opacity="%s" '
                'stroke-width="%s"/>' % (fill, rim, f(rim_opacity), width))
    return strip(80, 80, frames, frame)


def row_band():
    """`row_band_s`: behind a ranking's row that can be watched, 600 x 48."""
    return document(600, 48, '<rect x="2" y="2" width="596" height="44" rx="12" fill="#ffffff" '
                    'fill-opacity="0.07" stroke="%s" stroke-opacity="0.45" stroke-width="2"/>' % RIM)


def tool_pick():
    """`tool_pick_s`, 80 x 80: drawn around the editor's chosen tool, a white
    line inside a gold one (the keyboard focus is gold inside dark)."""
    return document(80, 80, '<rect x="2" y="2" width="76" height="76" rx="14" fill="none" stroke="%s" '
                    'stroke-width="4"/><rect x="6" y="6" width="68" height="68" rx="11" fill="none" '
                    'stroke="#ffffff" stroke-width="3"/>' % GOLD)


def level_row():
    """`level_row_s`, 560 x 84: one level of "My levels", a dark plate for two
    lines of text and a row of stars on the right."""
    defs = linear("p", [(0, lighter(PANEL, 0.14), 1), (1, PANEL_DEEP, 1)])
    body = '<rect x="3" y="3" width="554" height="78" rx="18" fill="url(#p)" stroke="%s" stroke-width="3"/>' % RIM
    return document(560, 84, body, defs)

# Drawings of the night sky: the screen backgrounds, the turning backdrops of
# the won, lost and closing screens, the star, the planets, the fireworks and
# the black fade. Called by art/draw/sprites.py.

import math

from svg import (NIGHT_TOP, NIGHT_MID, NIGHT_LOW, GOLD, RIM, INK, Lcg, document, strip, linear, radial, text,
                 lighter, darker, mix, star_points, polygon, f)

W, H = 650, 1200


def _static_stars(seed, count, top=0, bottom=H):
    """Small fixed stars; the twinkling ones are game objects drawn over them."""
    rnd = Lcg(seed)
    out = []
    for _ in range(count):
        x, y = rnd.uniform(4, W - 4), rnd.uniform(top, bottom)
        r = 0.6 + 1.1 * rnd.next() ** 3
        a = 0.35 + 0.55 * rnd.next()
        out.append('<circle cx="%s" cy="%s" r="%s" fill="#ffffff" fill-opacity="%s"/>' % (f(x), f(y), f(r), f(a)))
    return "".join(out)


def _hills(colour, base, seed, amp):
    """A dark horizon of soft hills along the bottom of the screen."""
    rnd = Lcg(seed)
    pts = []
    for k in range(0, 14):
        x = k * W / 12.0 - 27
        pts.append((x, base - amp * (0.4 + 0.6 * rnd.next())))
    d = "M-30,%s " % f(H + 2) + " ".join("L%s,%s" % (f(x), f(y)) for x, y in pts) + " L%s,%s Z" % (f(W + 30), f(H + 2))
    return '<path d="%s" fill="%s"/>' % (d, colour)


def background(kind):
    """650 x 1200, one per kind of screen; a vertical gradient with a few quiet shapes."""
    tint = {
        "start": "#3a1f6e", "menu": "#26306e", "select": "#1f3a6a", "level": "#141a40",
        "result": "#40245e", "final": "#4a2a50", "hiscore": "#1c2c5a",
    }[kind]
    defs = linear("sky", [(0, NIGHT_TOP, 1), (0.55, NIGHT_MID, 1), (1, tint, 1)])
    body = '<rect width="%d" height="%d" fill="url(#sky)"/>' % (W, H)
    seed = sum(ord(c) for c in kind)
    body += _static_stars(seed, 70 if kind != "level" else 45)
    if kind == "start":
        defs += radial("glow", [(0, "#8f6cff", 0.45), (1, "#8f6cff", 0)])
        body += '<circle cx="325" cy="520" r="300" fill="url(#glow)"/>'
        body += _ringed_planet(325, 520, 90, "#f2b36b", "#9a4f7a")
        body += text(325, 760, 84, "Zorvanta", extra=' letter-spacing="3"')
        body += text(325, 810, 26, "a puzzle among the stars", fill="#c9d3ff", weight="normal")
        body += _hills(darker(tint, 0.55), 1140, seed, 70)
    elif kind == "menu":
        body += _ringed_planet(560, 1010, 60, "#7fb0ff", "#3a4ca8")
        body += _hills(darker(tint, 0.6), 1150, seed, 80)
    elif kind == "select":
        body += _moon(90, 1030, 44)
        body += _hills(darker(tint, 0.6), 1150, seed, 70)
    elif kind == "level":
        # The board stands on a calm field; only a faint horizon at the foot.
        body += _hills(darker(tint, 0.4), 1170, seed, 50)
    elif kind == "result":
        body += _hills(darker(tint, 0.6), 1150, seed, 90)
    elif kind == "final":
        defs += radial("glow", [(0, GOLD, 0.25), (1, GOLD, 0)])
        body += '<circle cx="325" cy="1200" r="420" fill="url(#glow)"/>'
        body += _hills(darker(tint, 0.6), 1150, seed, 90)
    elif kind == "hiscore":
        body += _hills(darker(tint, 0.6), 1160, seed, 60)
    return document(W, H, body, defs)


def _ringed_planet(cx, cy, r, light, dark):
    gid = "pl%d%d" % (cx, cy)
    defs = radial(gid, [(0, light, 1), (1, dark, 1)], cx=0.35, cy=0.3, r=0.8)
    ring = 'fill="none" stroke="%s" stroke-width="%s" transform="rotate(-20 %s %s)"' % (
        lighter(light, 0.3), f(r * 0.09), f(cx), f(cy))
    return ('<defs>%s</defs>'
            '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" stroke-opacity="0.5" %s/>'
            '<circle cx="%s" cy="%s" r="%s" fill="url(#%s)"/>'
            '<path d="M%s,%s A%s,%s 0 0 0 %s,%s" stroke-linecap="round" %s/>' % (
                defs, f(cx), f(cy), f(r * 1.8), f(r * 0.42), ring, f(cx), f(cy), f(r), gid,
                f(cx - r * 1.8), f(cy), f(r * 1.8), f(r * 0.42), f(cx + r * 1.8), f(cy), ring))


def _moon(cx, cy, r):
    return ('<circle cx="%s" cy="%s" r="%s" fill="#f4ecd2"/>'
            '<circle cx="%s" cy="%s" r="%s" fill="#e2d6b2"/>'
            '<circle cx="%s" cy="%s" r="%s" fill="#e2d6b2"/>' % (
                f(cx), f(cy), f(r), f(cx - r * 0.3), f(cy - r * 0.2), f(r * 0.22),
                f(cx + r * 0.35), f(cy + r * 0.3), f(r * 0.14)))


def win_backdrop():
    """Won screen: a golden sunburst; drawn at 40 % and slowly turning."""
    defs = radial("core", [(0, "#fff3c4", 1), (0.45, GOLD, 0.85), (1, GOLD, 0)])
    defs += linear("ray", [(0, GOLD, 0.9), (1, GOLD, 0)], 0, 0, 1, 0)
    rays = []
    for k in range(16):
        a = k * 22.5
        long_ = 290 if k % 2 == 0 else 230
        rays.append('<polygon points="0,-12 %d,-3 %d,3 0,12" fill="url(#ray)" transform="translate(300,300) '
                    'rotate(%s)"/>' % (long_, long_, f(a)))
    body = "".join(rays) + '<circle cx="300" cy="300" r="120" fill="url(#core)"/>'
    for k in range(8):
        a = math.radians(k * 45 + 22.5)
        body += '<polygon points="%s" fill="#fff6d8"/>' % polygon(
            star_points(300 + 175 * math.cos(a), 300 + 175 * math.sin(a), 14, 5, points=4))
    return document(600, 600, body, defs)


def lose_backdrop():
    """Lost screen: a pale crescent moon in a ring of drifting clouds."""
    defs = radial("halo", [(0.4, "#9fb4ff", 0.5), (1, "#9fb4ff", 0)])
    body = '<circle cx="300" cy="300" r="290" fill="url(#halo)"/>'
    body += ('<mask id="cut"><rect width="600" height="600" fill="#fff"/>'
             '<circle cx="350" cy="260" r="130" fill="#000"/></mask>'
             '<circle cx="300" cy="300" r="150" fill="#dfe6ff" mask="url(#cut)"/>')
    for k in range(6):
        a = math.radians(k * 60)
        cx, cy = 300 + 230 * math.cos(a), 300 + 230 * math.sin(a)
        body += ('<g fill="#b8c4f0" fill-opacity="0.8"><circle cx="%s" cy="%s" r="26"/>'
                 '<circle cx="%s" cy="%s" r="34"/><circle cx="%s" cy="%s" r="24"/></g>' % (
                     f(cx - 30), f(cy + 6), f(cx), f(cy - 6), f(cx + 32), f(cy + 6)))
    return document(600, 600, body, defs)


def final_title():
    """Closing screen: a wreath of stars and orbits around a dark, calm middle
    where the title and the congratulations stand."""
    defs = radial("dark", [(0, "#0c1030", 0.85), (0.7, "#0c1030", 0.6), (1, "#0c1030", 0)])
    defs += radial("glow", [(0.6, GOLD, 0), (0.85, GOLD, 0.35), (1, GOLD, 0)])
    body = '<circle cx="280" cy="280" r="280" fill="url(#glow)"/>'
    body += '<circle cx="280" cy="280" r="215" fill="url(#dark)"/>'
    body += ('<g fill="none" stroke="%s"><circle cx="280" cy="280" r="236" stroke-width="3" stroke-opacity="0.8"/>'
             '<circle cx="280" cy="280" r="252" stroke-width="1.5" stroke-dasharray="4 10" stroke-opacity="0.7"/>'
             '</g>' % GOLD)
    for k in range(12):
        a = math.radians(k * 30)
        big = k % 3 == 0
        body += '<polygon points="%s" fill="%s" stroke="%s" stroke-width="1.5" stroke-linejoin="round"/>' % (
            polygon(star_points(280 + 236 * math.cos(a), 280 + 236 * math.sin(a), 20 if big else 11,
                                8 if big else 4.5)), "#fff1c2" if big else GOLD, INK)
    return document(560, 560, body, defs)


def star():
    """The twinkling star: white four-point sparkle in a pale halo."""
    defs = radial("h", [(0, "#ffffff", 0.8), (0.35, "#dfe8ff", 0.35), (1, "#dfe8ff", 0)])
    body = '<circle cx="32" cy="32" r="32" fill="url(#h)"/>'
    body += '<polygon points="%s" fill="#ffffff"/>' % polygon(star_points(32, 32, 30, 5, points=4))
    body += '<polygon points="%s" fill="#ffffff" fill-opacity="0.6"/>' % polygon(
        star_points(32, 32, 15, 3.5, points=4, turn=-45))
    return document(64, 64, body, defs)


def planets():
    """A ringed planet with two moons; a fixed decoration."""
    body = _ringed_planet(170, 160, 70, "#ffb07a", "#8a3a6a")
    defs = radial("m1", [(0, "#c9f0ff", 1), (1, "#3b7bbf", 1)], cx=0.35, cy=0.3, r=0.8)
    defs += radial("m2", [(0, "#e9ffd0", 1), (1, "#3f8a6a", 1)], cx=0.35, cy=0.3, r=0.8)
    body += '<circle cx="52" cy="58" r="26" fill="url(#m1)"/><circle cx="250" cy="258" r="16" fill="url(#m2)"/>'
    return document(300, 300, body, defs)


def black():
    return document(7, 12, '<rect width="7" height="12" fill="#000000"/>')


def rocket(frames, colour):
    """A spark rising to the middle of its 160 x 160 box with a fading trail;
    its last frame, which the firework holds, is the flash just before it bursts."""
    defs = radial("s", [(0, "#ffffff", 1), (0.3, colour, 0.9), (1, colour, 0)])

    def frame(i):
        t = i / (frames - 1)
        y = 150 - 70 * (1 - (1 - t) ** 2)
        sway = 6 * math.sin(t * math.pi * 1.5)
        out = ""
        for k in range(1, 7):
            ty = y + k * 9
            if ty > 160:
                break
            out += '<circle cx="%s" cy="%s" r="%s" fill="%s" fill-opacity="%s"/>' % (
                f(80 + sway * (1 - k / 8)), f(ty), f(3.2 - 0.4 * k), colour, f(0.85 - 0.13 * k))
        size = 9 + (16 if i == frames - 1 else 0)
        out += '<circle cx="%s" cy="%s" r="%s" fill="url(#s)"/>' % (f(80 + sway), f(y), f(size))
        return out
    return strip(160, 160, frames, frame, defs)


def burst(frames):
    """`saadat_2`: a ring of sparks in three colours that widens and fades."""
    colours = [GOLD, "#ff8ab8", "#7fd8ff"]

    def frame(i):
        t = (i + 1) / frames
        radius = 12 + 78 * (1 - (1 - t) ** 2)
        fade = max(0.0, 1 - t ** 1.6)
        out = ""
        if i < 3:
            out += '<circle cx="100" cy="100" r="%s" fill="#fff6d8" fill-opacity="%s"/>' % (
                f(26 - 6 * i), f(0.7 - 0.2 * i))
        for k in range(24):
            a = math.radians(k * 15 + (7.5 if k % 2 else 0))
            c = colours[k % 3]
            r = radius * (1.0 if k % 2 == 0 else 0.78)
            x, y = 100 + r * math.cos(a), 100 + r * math.sin(a) + 10 * t * t  # sparks sink a little
            tail = r - 14 * (1 - t) - 4
            x0, y0 = 100 + tail * math.cos(a), 100 + tail * math.sin(a) + 10 * t * t
            out += ('<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="%s" stroke-width="%s" stroke-linecap="round" '
                    'stroke-opacity="%s"/>' % (f(x0), f(y0), f(x), f(y), c, f(4.4 - 2.2 * t), f(0.65 * fade)))
            out += '<circle cx="%s" cy="%s" r="%s" fill="%s" fill-opacity="%s"/>' % (
                f(x), f(y), f(4.6 - 2.4 * t), lighter(c, 0.4), f(fade))
        return out
    return strip(200, 200, frames, frame)

#!/usr/bin/python3
# bundle-art: the web build's pictures as their vector drawings. Writes
# OUT/art.json with every sprite of assets/sprites.txt (size, origin, frame
# count) and the sound and font files of the lists, with the SVG drawings
# (from art/sprites, which the browser draws at the screen's own resolution)
# of the first two screens' pictures (FIRST_LIST, one name a line); the other
# drawings go to OUT/more.json, which the page fetches after its first frame.
# OUT/start.svg is the start-up screen as the page shows it before the game
# runs (index.html carries it, and the game takes its backdrop from there).
# Text in a drawing becomes outlines of its DejaVu face here, because a
# picture drawn by the browser cannot use the page's fonts. Run by scripts/web:
#   bundle_art.py ASSET_DIR SVG_DIR OUT_DIR FIRST_LIST
import json
import re
import sys
import xml.etree.ElementTree as ET

from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.ttLib import TTFont

SVG = "http://www.w3.org/2000/svg"
FACES = {
    "bold": "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "normal": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
}
_fonts = {}


def face(weight):
    path = FACES["bold" if weight == "bold" else "normal"]
    if path not in _fonts:
        font = TTFont(path)
        _fonts[path] = (font, font.getGlyphSet(), font.getBestCmap(), font["head"].unitsPerEm)
    return _fonts[path]


def outline(text_el):
    """A <g> of glyph outlines in place of one <text> element."""
    font, glyphs, cmap, upem = face(text_el.get("font-weight", "normal"))
    size = float(text_el.get("font-size"))
    spacing = float(text_el.get("letter-spacing", "0"))
    scale = size / upem
    names = [cmap.get(ord(c), ".notdef") for c in (text_el.text or "")]
    advances = [font["hmtx"][n][0] * scale + spacing for n in names]
    width = sum(advances) - (spacing if names else 0)
    x = float(text_el.get("x", "0"))
    y = float(text_el.get("y", "0"))
    anchor = text_el.get("text-anchor", "start")
    x -= width / 2 if anchor == "middle" else width if anchor == "end" else 0
    group = ET.Element("g", {"fill": text_el.get("fill", "#000")})
    for attr in ("fill-opacity", "opacity"):
        if text_el.get(attr):
            group.set(attr, text_el.get(attr))
    for name, advance in zip(names, advances):
        pen = SVGPathPen(glyphs)
        glyphs[name].draw(pen)
        d = pen.getCommands()
        if d:
            ET.SubElement(group, "path", {
                "d": d,
                "transform": "matrix(%g 0 0 %g %g %g)" % (scale, -scale, round(x, 3), y),
            })
        x += advance
    return group


def drawing(path):
    ET.register_namespace("", SVG)
    tree = ET.parse(path)
    for parent in tree.iter():
        for i, child in enumerate(list(parent)):
            if child.tag == "{%s}text" % SVG:
                parent.remove(child)
                parent.insert(i, outline(child))
    text = ET.tostring(tree.getroot(), encoding="unicode")
    return re.sub(r">\s+<", "><", text)


def rows(path):
    with open(path, encoding="utf-8") as f:
        for line in f:
            words = line.split("#", 1)[0].split()
            if words:
                yield words


def screen_rows(path, screen):
    """The placements of one screen of screens.txt: (kind, x, y, look or None)."""
    inside = False
    for words in rows(path):
        if words[0].startswith("["):
            inside = words[0] == "[%s]" % screen
        elif inside and len(words) >= 3:
            yield words[0], float(words[1]), float(words[2]), words[3] if len(words) > 3 else None


# The start-up screen's backdrop: the page shows it at once and the game
# takes its drawing from the page, so it is sent once.
START_SCREEN = "goto_room"


def start_picture(sprites, layout):
    """The start-up screen as one SVG of the screen's size: its backdrop and the
    still decorations whose look is named after their kind (yloo_mini_s)."""
    by_name = {s["name"]: s for s in sprites}
    parts = []
    backdrop = None
    for kind, x, y, look in layout:
        sprite = by_name.get(look or kind + "_s")
        if not sprite or sprite["frames"] != 1:
            continue
        if look and backdrop is None:
            backdrop = sprite["name"]
        body = re.sub(r"^<svg", '<svg x="%g" y="%g"' % (x - sprite["ox"], y - sprite["oy"]), sprite["svg"])
        body = re.sub(r'(<svg[^>]*?) width="[^"]*"', r'\1 width="%g"' % sprite["w"], body, count=1)
        body = re.sub(r'(<svg[^>]*?) height="[^"]*"', r'\1 height="%g"' % sprite["h"], body, count=1)
        if sprite["name"] == backdrop:
            body = body.replace("<svg", '<svg id="zv-start-backdrop"', 1)
        parts.append(body)
    return backdrop, ('<svg xmlns="http://www.w3.org/2000/svg" id="start-picture" viewBox="0 0 650 1200" '
                      'preserveAspectRatio="xMidYMid meet" aria-hidden="true">%s</svg>' % "".join(parts))


def main():
    assets, svgs, out, first_list = sys.argv[1:5]
    first = {words[0] for words in rows(first_list)}
    sprites = []
    for name, _file, frames, w, h, ox, oy, *_rest in rows(assets + "/sprites.txt"):
        sprites.append({
            "name": name, "frames": int(frames), "w": float(w), "h": float(h),
            "ox": float(ox), "oy": float(oy), "svg": drawing("%s/%s.svg" % (svgs, name)),
        })
    backdrop, start = start_picture(sprites, list(screen_rows(assets + "/screens.txt", START_SCREEN)))
    with open(out + "/start.svg", "w", encoding="utf-8") as f:
        f.write(start)
    more = {}
    for i, sprite in enumerate(sprites):
        if sprite["name"] == backdrop:
            sprite["svg"] = None
            sprite["page"] = "zv-start-backdrop"
        elif sprite["name"] not in first:
            more[i] = sprite.pop("svg")
    sounds = [{"name": r[0], "file": r[1]} for r in rows(assets + "/sounds.txt")]
    # The page loads each font as a WOFF2 cut to the letters the game shows (scripts/web).
    # (its plain letters; NAME-more.woff2 the rest, which comes after the first frame)
    fonts = [{"name": r[0], "file": re.sub(r"\.[ot]tf$", ".woff2", r[1]),
              "more": re.sub(r"\.[ot]tf$", "-more.woff2", r[1]), "size": int(r[2])}
             for r in rows(assets + "/fonts.txt")]
    with open(out + "/art.json", "w", encoding="utf-8") as f:
        json.dump({"sprites": sprites, "sounds": sounds, "fonts": fonts, "more": "art/more.json"}, f,
                  separators=(",", ":"))
        f.write("\n")
    with open(out + "/more.json", "w", encoding="utf-8") as f:
        json.dump({"svg": more}, f, separators=(",", ":"))
        f.write("\n")


if __name__ == "__main__":
    main()

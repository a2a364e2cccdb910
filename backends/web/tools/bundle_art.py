#!/usr/bin/python3
# bundle-art: the web build's pictures as their vector drawings. Writes
# OUT/art.json with every sprite of assets/sprites.txt (size, origin, frame
# count and its SVG from art/sprites, which the browser draws at the screen's
# own resolution), and the sound and font files of the lists. Text in a
# drawing becomes outlines of its DejaVu face here, because a picture drawn by
# the browser cannot use the page's fonts. Run by scripts/web:
#   bundle_art.py ASSET_DIR SVG_DIR OUT_DIR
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


def main():
    assets, svgs, out = sys.argv[1:4]
    sprites = []
    for name, _file, frames, w, h, ox, oy, *_rest in rows(assets + "/sprites.txt"):
        sprites.append({
            "name": name, "frames": int(frames), "w": float(w), "h": float(h),
            "ox": float(ox), "oy": float(oy), "svg": drawing("%s/%s.svg" % (svgs, name)),
        })
    sounds = [{"name": r[0], "file": r[1]} for r in rows(assets + "/sounds.txt")]
    # The page loads each font as a WOFF2 cut to the letters the game shows (scripts/web).
    fonts = [{"name": r[0], "file": re.sub(r"\.[ot]tf$", ".woff2", r[1]), "size": int(r[2])}
             for r in rows(assets + "/fonts.txt")]
    with open(out + "/art.json", "w", encoding="utf-8") as f:
        json.dump({"sprites": sprites, "sounds": sounds, "fonts": fonts}, f, separators=(",", ":"))
        f.write("\n")


if __name__ == "__main__":
    main()

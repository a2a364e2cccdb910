#!/usr/bin/env python3
# Reads the PNG screenshots the desktop tests take (8-bit RGB or RGBA, not
# interlaced) without any library, and compares two of them.
#   pictures.py worst A.png B.png [LEFT TOP RIGHT BOTTOM]
# prints the largest mean difference (0-255) of any 10 x 10 block of the two
# pictures, within the box when one is given.
import struct
import sys
import zlib


def rows(path):
    """(rows of bytes, width, height, bytes per pixel)."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", f"{path}: not a PNG"
    pos, idat = 8, b""
    while pos < len(data):
        size, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + size]
        if kind == b"IHDR":
            w, h, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + size
    assert depth == 8 and ctype in (2, 6) and interlace == 0, f"{path}: unexpected PNG kind"
    bpp = 3 if ctype == 2 else 4
    raw, stride = zlib.decompress(idat), w * bpp
    out, prev, i = [], bytearray(stride), 0
    for _ in range(h):
        f, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b, c = prev[x], prev[x - bpp] if x >= bpp else 0
            if f == 1: line[x] = (line[x] + a) & 255
            elif f == 2: line[x] = (line[x] + b) & 255
            elif f == 3: line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        out.append(bytes(line))
        prev = line
    return out, w, h, bpp


def worst_block(a, b, box=None, size=10):
    (ra, w, h, pa), (rb, wb, hb, pb) = a, b
    assert (w, h) == (wb, hb), "the pictures differ in size"
    left, top, right, bottom = box or (0, 0, w, h)
    worst = 0.0
    for by in range(top, bottom, size):
        for bx in range(left, right, size):
            total = count = 0
            for y in range(by, min(by + size, bottom)):
                la, lb = ra[y], rb[y]
                for x in range(bx, min(bx + size, right)):
                    for k in range(3):
                        total += abs(la[x * pa + k] - lb[x * pb + k])
                    count += 3
            worst = max(worst, total / count)
    return worst


if __name__ == "__main__" and len(sys.argv) >= 4 and sys.argv[1] == "worst":
    box = tuple(int(v) for v in sys.argv[4:8]) if len(sys.argv) >= 8 else None
    print(f"{worst_block(rows(sys.argv[2]), rows(sys.argv[3]), box):.1f}")

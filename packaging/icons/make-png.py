#!/usr/bin/env python3
"""Draws velmora.svg's picture as velmora-64.png with the standard library only
(4x4 supersampling per pixel), so the icon needs no image tools to rebuild."""
import math, struct, zlib, sys

SIZE = 64
SCALE = SIZE / 128.0

def inside_star(x, y):
    pts = [(92, 30), (95, 38), (103, 41), (95, 44), (92, 52), (89, 44), (81, 41), (89, 38)]
    n, c = len(pts), False
    for i in range(n):
        (x1, y1), (x2, y2) = pts[i], pts[(i + 1) % n]
        if (y1 > y) != (y2 > y) and x < (x2 - x1) * (y - y1) / (y2 - y1) + x1:
            c = not c
    return c

def colour(x, y):
    """Colour (r, g, b, a) of the picture at (x, y) in the 128-unit frame."""
    d = math.hypot(x - 64, y - 64)
    if d > 61:
        return (0, 0, 0, 0)
    moon = math.hypot(x - 60, y - 66) <= 34 and math.hypot(x - 76, y - 54) > 30
    if moon or inside_star(x, y):
        return (0xf4, 0xe7, 0xa1, 255)
    if d > 59:
        return (0x08, 0x18, 0x4a, 255)
    t = min(1.0, math.hypot(x - 48.6, y - 43.5) / 96.0)
    a, b = (0x3f, 0x6f, 0xd8), (0x0d, 0x2a, 0x78)
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(3)) + (255,)

def main(path):
    rows = []
    for py in range(SIZE):
        row = bytearray([0])
        for px in range(SIZE):
            acc = [0, 0, 0, 0]
            for sy in range(4):
                for sx in range(4):
                    r, g, b, a = colour((px + (sx + 0.5) / 4) / SCALE, (py + (sy + 0.5) / 4) / SCALE)
                    acc[0] += r * a; acc[1] += g * a; acc[2] += b * a; acc[3] += a
            alpha = acc[3] / 16
            rgb = [int(c / acc[3]) if acc[3] else 0 for c in acc[:3]]
            row += bytes(rgb + [int(alpha)])
        rows.append(bytes(row))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)

if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "velmora-64.png")

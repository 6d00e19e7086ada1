#!/usr/bin/env python3
"""Draws the bitmaps of the shared controls into resources/bitmaps/ as PNG files.

Texture tiles (seamless 64 x 64 backgrounds), the check mark of picture menu items (with alpha) and the
16 x 16 button pictures (magenta is the transparent key colour). Standard library only; run it again after
a change and commit its outputs.
"""
import math
import os

import pictures

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "bitmaps")
KEY = (255, 0, 255)




class Noise:
    """A small linear congruential generator, so every run draws the same tiles."""

    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return self.state / 0x7FFFFFFF


def clamp(v):
    return max(0, min(255, int(round(v))))


def tile(base, shade):
    size = 64
    return [[tuple(clamp(c + shade(x, y, size)) for c in base) for x in range(size)] for y in range(size)]


def linen():
    n = Noise(7)
    rows = [n.next() for _ in range(64)]
    cols = [n.next() for _ in range(64)]
    return tile((226, 222, 212), lambda x, y, s: (rows[y] - 0.5) * 10 + (cols[x] - 0.5) * 10)


def paper():
    n = Noise(11)
    grain = [[n.next() for _ in range(64)] for _ in range(64)]
    return tile((238, 236, 230), lambda x, y, s: (grain[y][x] - 0.5) * 8)


def wood():
    def shade(x, y, s):
        ring = math.sin(2 * math.pi * (y / s * 3 + 0.15 * math.sin(2 * math.pi * x / s)))
        return ring * 9
    return tile((196, 160, 118), shade)


def canvas():
    def shade(x, y, s):
        weave = 6 if (x // 2 + y // 2) % 2 == 0 else -6
        return weave + 3 * math.sin(2 * math.pi * x / s * 4)
    return tile((200, 206, 214), shade)


def check_mark():
    size = 16
    pts = [(3.0, 8.5), (6.5, 12.0), (13.0, 4.0)]
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            px, py = x + 0.5, y + 0.5
            d = min(segment_distance(px, py, pts[0], pts[1]), segment_distance(px, py, pts[1], pts[2]))
            a = clamp((2.2 - d) * 160)
            row.append((20, 120, 40, a))
        rows.append(row)
    return rows


def segment_distance(px, py, a, b):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    cx, cy = ax + t * dx, ay + t * dy
    return math.hypot(px - cx, py - cy)


def icon(paint):
    rows = [[KEY for _ in range(16)] for _ in range(16)]
    paint(rows)
    return rows


def fill(rows, x0, y0, x1, y1, colour):
    for y in range(y0, y1):
        for x in range(x0, x1):
            rows[y][x] = colour


def outline(rows, x0, y0, x1, y1, colour):
    for x in range(x0, x1):
        rows[y0][x] = colour
        rows[y1 - 1][x] = colour
    for y in range(y0, y1):
        rows[y][x0] = colour
        rows[y][x1 - 1] = colour


def folder(rows):
    dark = (150, 110, 20)
    fill(rows, 1, 3, 7, 5, (232, 190, 70))
    outline(rows, 1, 3, 7, 5, dark)
    fill(rows, 1, 4, 15, 14, (246, 206, 86))
    outline(rows, 1, 4, 15, 14, dark)
    fill(rows, 2, 7, 14, 13, (252, 222, 120))


def disk(rows):
    fill(rows, 1, 1, 15, 15, (50, 90, 160))
    outline(rows, 1, 1, 15, 15, (20, 40, 90))
    fill(rows, 4, 2, 12, 7, (235, 238, 244))
    fill(rows, 9, 3, 11, 6, (50, 90, 160))
    fill(rows, 3, 9, 13, 14, (210, 216, 228))


def printer(rows):
    fill(rows, 4, 1, 12, 6, (250, 250, 250))
    outline(rows, 4, 1, 12, 6, (90, 90, 90))
    fill(rows, 1, 6, 15, 12, (150, 156, 166))
    outline(rows, 1, 6, 15, 12, (60, 64, 72))
    fill(rows, 12, 7, 14, 8, (60, 200, 80))
    fill(rows, 4, 10, 12, 15, (250, 250, 250))
    outline(rows, 4, 10, 12, 15, (90, 90, 90))


def star(rows):
    cx, cy = 7.5, 8.0
    for y in range(16):
        for x in range(16):
            ang = math.atan2(y + 0.5 - cy, x + 0.5 - cx)
            r = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
            limit = 4.0 + 3.5 * (0.5 + 0.5 * math.cos(5 * (ang + math.pi / 2)))
            if r <= limit:
                rows[y][x] = (240, 170, 20) if r < limit - 1 else (170, 100, 0)


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, pixels in [("texture-linen.png", linen()), ("texture-paper.png", paper()),
                         ("texture-wood.png", wood()), ("texture-canvas.png", canvas())]:
        pictures.write_png(os.path.join(OUT, name), pixels, alpha=False)
    pictures.write_png(os.path.join(OUT, "menu-check.png"), check_mark())
    for name, paint in [("button-folder.png", folder), ("button-disk.png", disk),
                        ("button-printer.png", printer), ("button-star.png", star)]:
        pictures.write_png(os.path.join(OUT, name), icon(paint), alpha=False)


if __name__ == "__main__":
    main()

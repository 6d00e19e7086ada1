#!/usr/bin/env python3
"""Draws the batch editor page's own button pictures (16 x 16 on the magenta key colour) into
bitmaps/batch/button-<id>.png: 153 the size presets (a picture with a double arrow along its long side),
154 the aspect-ratio presets (two nested frames of other proportions) and 237 removing the selected photos
(a list with a red cross). The page's other buttons share the editor's and viewer's pictures. Standard
library only; run it again after a change and commit its outputs.
"""
import math
import os

from pictures import keyed, write_png

HERE = os.path.dirname(os.path.abspath(__file__))
SIZE = 16

BLUE = (38, 110, 200)
DARK = (40, 48, 60)
GREY = (130, 138, 150)
WHITE = (250, 250, 250)
GREEN = (60, 160, 80)
RED = (210, 60, 60)
SKY = (120, 180, 235)


def box(x, y, l, t, r, b):
    return l <= x < r and t <= y < b


def ring_box(x, y, l, t, r, b, w=1):
    return box(x, y, l, t, r, b) and not box(x, y, l + w, t + w, r - w, b - w)


def seg_dist(x, y, x1, y1, x2, y2):
    dx, dy = x2 - x1, y2 - y1
    n = dx * dx + dy * dy
    t = 0 if n == 0 else max(0.0, min(1.0, ((x - x1) * dx + (y - y1) * dy) / n))
    return math.hypot(x - (x1 + t * dx), y - (y1 + t * dy))


def line(x, y, x1, y1, x2, y2, w=1.0):
    return seg_dist(x, y, x1, y1, x2, y2) <= w / 2


def size_presets(x, y):
    # a landscape picture with a double arrow under it, end to end
    if ring_box(x, y, 1, 2, 15, 11):
        return DARK
    if box(x, y, 2, 3, 14, 10):
        return SKY if y < 7 + (x - 8) * 0.2 else GREEN
    if line(x, y, 2, 13.5, 14, 13.5, 1.2):
        return BLUE
    for tip, back in ((1.0, 4.5), (15.0, 11.5)):
        if abs(y - 13.5) <= abs(x - tip) * 0.75 and min(tip, back) <= x <= max(tip, back):
            return BLUE
    return None


def aspect_presets(x, y):
    # a wide frame over a tall one, both outlined
    if ring_box(x, y, 1, 4, 15, 12, 1):
        return BLUE
    if ring_box(x, y, 5, 1, 11, 15, 1):
        return DARK
    if box(x, y, 2, 5, 14, 11):
        return WHITE
    return None


def remove_selected(x, y):
    # three list rows, the middle one selected, with a red cross at the bottom right
    cross = line(x, y, 9.5, 9.5, 14.5, 14.5, 2.4) or line(x, y, 14.5, 9.5, 9.5, 14.5, 2.4)
    if cross:
        return RED
    for row, colour in ((2, GREY), (6, BLUE), (10, GREY)):
        if box(x, y, 1, row, 13 if row != 10 else 8, row + 3):
            return colour
    return None


PICTURES = {153: size_presets, 154: aspect_presets, 237: remove_selected}


def main():
    folder = os.path.join(HERE, "bitmaps", "batch")
    os.makedirs(folder, exist_ok=True)
    for ident, picture in sorted(PICTURES.items()):
        shape = (lambda p: lambda u, v: p(u * SIZE, v * SIZE))(picture)
        write_png(os.path.join(folder, "button-%d.png" % ident), keyed(SIZE, SIZE, shape), alpha=False)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Draws the batch editor's decorations into resources/decorations/: PNGs with alpha that the decoration step
stretches over a whole photo (turned a quarter onto a portrait photo). The file titles are the names
batch/Decorations.cpp lists, in its order.

Standard library only; run it again after a change and commit its outputs.
"""
import math
import os

import pictures

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "decorations")
WIDTH, HEIGHT = 600, 400


def clamp(v):
    return max(0, min(255, int(round(v))))


def smooth(t):
    t = max(0.0, min(1.0, t))
    return t * t * (3 - 2 * t)


def rounded_corners(x, y):
    """White corners cut round, as a print with rounded corners."""
    r = 44.0
    cx = min(max(x + 0.5, r), WIDTH - r)
    cy = min(max(y + 0.5, r), HEIGHT - r)
    d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
    return (255, 255, 255, 255 * smooth(d - r + 0.5))


def soft_edges(x, y):
    """The photo fading into white towards its edges."""
    u = (x + 0.5) / WIDTH * 2 - 1
    v = (y + 0.5) / HEIGHT * 2 - 1
    d = max(abs(u) ** 6 + abs(v) ** 6, 0) ** (1 / 6)
    return (255, 255, 255, 255 * smooth((d - 0.8) / 0.2))


def dark_edges(x, y):
    """Burnt, uneven dark edges like an old print."""
    u = (x + 0.5) / WIDTH * 2 - 1
    v = (y + 0.5) / HEIGHT * 2 - 1
    wobble = 0.02 * math.sin(u * 9.0 + 1.3) + 0.015 * math.sin(v * 13.0 + 0.4)
    d = max(abs(u) ** 6 + abs(v) ** 6, 0) ** (1 / 6) + wobble
    return (28, 16, 8, 245 * smooth((d - 0.84) / 0.16))


def film_strip(x, y):
    """Black bands at the top and bottom with the sprocket holes of a film strip."""
    band = 34
    yy = y + 0.5
    if band <= yy <= HEIGHT - band:
        return (0, 0, 0, 0)
    hole_w, hole_h, pitch = 14.0, 12.0, 30.0
    hx = (x + 0.5) % pitch - pitch / 2
    hy = yy - band / 2 if yy < band else yy - (HEIGHT - band / 2)
    in_hole = abs(hx) < hole_w / 2 and abs(hy) < hole_h / 2
    if in_hole:
        return (250, 250, 245, 235)
    return (12, 12, 12, 255)


def corner_ornaments(x, y):
    """Gold brackets in the four corners with a small diamond at each."""
    px, py = x + 0.5, y + 0.5
    cx = px if px < WIDTH / 2 else WIDTH - px
    cy = py if py < HEIGHT / 2 else HEIGHT - py
    inset, length, width = 16.0, 110.0, 6.0
    on_h = inset <= cy <= inset + width and inset <= cx <= inset + length
    on_v = inset <= cx <= inset + width and inset <= cy <= inset + length
    diamond = abs(cx - inset - 24) + abs(cy - inset - 24) <= 10
    if on_h or on_v or diamond:
        shade = 0.85 + 0.15 * math.sin((cx + cy) * 0.15)
        return (clamp(212 * shade), clamp(170 * shade), clamp(64 * shade), 240)
    return (0, 0, 0, 0)


def stamp_edge(x, y):
    """A white postage-stamp border with a row of perforations round it."""
    px, py = x + 0.5, y + 0.5
    edge = min(px, py, WIDTH - px, HEIGHT - py)
    border = 26.0
    if edge > border:
        return (0, 0, 0, 0)
    pitch, radius = 20.0, 6.0
    # Perforation centres on the outer edge, spaced along each side.
    if px < border or WIDTH - px < border:
        along, across = py, min(px, WIDTH - px)
    else:
        along, across = px, min(py, HEIGHT - py)
    d = math.hypot((along % pitch) - pitch / 2, across)
    if d < radius:
        return (0, 0, 0, 0)
    return (252, 251, 246, 255)


DECORATIONS = [
    ("rounded-corners", rounded_corners),
    ("soft-edges", soft_edges),
    ("dark-edges", dark_edges),
    ("film-strip", film_strip),
    ("corner-ornaments", corner_ornaments),
    ("stamp-edge", stamp_edge),
]


def main():
    os.makedirs(OUT, exist_ok=True)
    for title, pixel in DECORATIONS:
        rows = [[tuple(clamp(c) for c in pixel(x, y)) for x in range(WIDTH)] for y in range(HEIGHT)]
        pictures.write_png(os.path.join(OUT, title + ".png"), rows)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Draws the home page's own banner picture, bitmaps/home/banner-default.png (300 x 300, the banner's size),
shown until a banner has been received: three photo cards fanned over a pale blue field, in the colours of
the home page's other pictures. No text, so it suits every language. Standard library only; run it again
after a change and commit its output.
"""
import math
import os

from pictures import in_round_rect, render, write_png

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "bitmaps", "home")
SIZE = 300

BLUE = (38, 110, 200, 255)
WHITE = (252, 252, 252, 255)
GREEN = (60, 160, 80, 255)
HILL = (40, 130, 70, 255)
ORANGE = (235, 140, 40, 255)
SKY = (120, 180, 235, 255)
YELLOW = (245, 200, 60, 255)
SHADOW = (28, 72, 150, 40)


def landscape(x, y):
    """Sky, a sun and two hills over the unit square."""
    if math.hypot(x - 0.72, y - 0.3) < 0.12:
        return YELLOW
    if y > 0.62 - 0.35 * math.exp(-((x - 0.3) ** 2) / 0.05):
        return GREEN
    if y > 0.78 - 0.25 * math.exp(-((x - 0.75) ** 2) / 0.04):
        return HILL
    return SKY


def turned(u, v, cx, cy, degrees):
    """(u, v) turned about (cx, cy) by -degrees, so that a shape drawn upright comes out turned by degrees."""
    a = math.radians(degrees)
    du, dv = u - cx, v - cy
    return cx + du * math.cos(a) + dv * math.sin(a), cy - du * math.sin(a) + dv * math.cos(a)


def card(u, v, inner):
    """A 0.5 x 0.4 photo card centred on (0.5, 0.5) with a white border; inner(x, y) paints its picture."""
    l, t, r, b = 0.25, 0.3, 0.75, 0.7
    if not in_round_rect(u, v, l, t, r, b, 0.02):
        return None
    m = 0.025
    if l + m <= u <= r - m and t + m <= v <= b - m:
        return inner((u - l - m) / (r - l - 2 * m), (v - t - m) / (b - t - 2 * m))
    return WHITE


def field(u, v):
    # the pale blue field, lighter towards the top
    if not in_round_rect(u, v, 0.0, 0.0, 1.0, 1.0, 0.04):
        return None
    k = 0.55 + 0.45 * (1 - v)
    return (int(232 + 16 * k), int(240 + 10 * k), 252, 255)


def banner(u, v):
    # the front card, tilted a little, over two coloured cards fanned behind it
    x, y = turned(u, v, 0.5, 0.52, -4)
    front = card(x, y, landscape)
    if front:
        return front
    # a soft shadow under the front card
    sx, sy = turned(u - 0.012, v - 0.018, 0.5, 0.52, -4)
    if in_round_rect(sx, sy, 0.25, 0.3, 0.75, 0.7, 0.02):
        return blend(SHADOW, field(u, v))
    for degrees, colour, du, dv in ((-16, ORANGE, -0.1, -0.04), (14, BLUE, 0.1, -0.06)):
        x, y = turned(u - du, v - dv, 0.5, 0.52, degrees)
        behind = card(x, y, lambda px, py, c=colour: c)
        if behind:
            return behind
    return field(u, v)


def blend(top, below):
    a = top[3] / 255.0
    return tuple(int(top[i] * a + below[i] * (1 - a) + 0.5) for i in range(3)) + (255,)


def main():
    os.makedirs(OUT, exist_ok=True)
    write_png(os.path.join(OUT, "banner-default.png"), render(SIZE, SIZE, banner, samples=3))


if __name__ == "__main__":
    main()

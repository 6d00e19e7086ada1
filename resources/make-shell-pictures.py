#!/usr/bin/env python3
"""Draws the main window's pictures: the nine tab pictures (16 x 16 with alpha, into bitmaps/), the program
icon (into icons/, at 16, 32, 48, 64, 128 and 256 pixels) and the viewer page's button pictures (16 x 16, and the
two 10 x 100 tree strips, on the magenta key colour, into bitmaps/viewer/). Standard library only; run it again
after a change and commit its outputs.
"""
import math
import os

from pictures import in_round_rect, keyed, render, write_png

HERE = os.path.dirname(os.path.abspath(__file__))






def dist(u, v, x, y):
    return math.hypot(u - x, v - y)


BLUE = (38, 110, 200, 255)
DARK = (40, 48, 60, 255)
WHITE = (250, 250, 250, 255)
GREEN = (60, 160, 80, 255)
ORANGE = (235, 140, 40, 255)
RED = (210, 60, 60, 255)
SKY = (120, 180, 235, 255)


def house(u, v):
    if v >= 0.45 and 0.2 <= u <= 0.8 and v <= 0.9:
        if 0.42 <= u <= 0.58 and v >= 0.62:
            return WHITE
        return BLUE
    if v < 0.5 and abs(u - 0.5) <= (v - 0.1) * 1.0 and v >= 0.1:
        return RED
    return None


def thumbnails(u, v):
    for cx in (0.1, 0.55):
        for cy in (0.1, 0.55):
            if cx <= u <= cx + 0.35 and cy <= v <= cy + 0.35:
                return SKY if (u - cx) + (v - cy) < 0.45 else GREEN
    return None


def pencil(u, v):
    # a diagonal pencil over a picture corner
    d = (u - v) / math.sqrt(2)
    along = (u + v) / math.sqrt(2)
    if abs(d) <= 0.1 and 0.25 <= along <= 1.25:
        return ORANGE if along > 0.4 else DARK
    if in_round_rect(u, v, 0.05, 0.05, 0.95, 0.95, 0.1) and not in_round_rect(u, v, 0.12, 0.12, 0.88, 0.88, 0.06):
        return BLUE
    return None


def stack(u, v):
    for i, c in enumerate((SKY, GREEN, BLUE)):
        o = i * 0.15
        if 0.1 + o <= u <= 0.6 + o and 0.1 + o <= v <= 0.6 + o:
            top = c
    try:
        return top
    except UnboundLocalError:
        return None


def layout(u, v):
    if not in_round_rect(u, v, 0.12, 0.05, 0.88, 0.95, 0.05):
        return None
    if 0.2 <= u <= 0.8 and 0.13 <= v <= 0.45:
        return SKY
    if 0.2 <= u <= 0.47 and 0.53 <= v <= 0.87:
        return GREEN
    if 0.53 <= u <= 0.8 and 0.53 <= v <= 0.87:
        return ORANGE
    return WHITE if not in_round_rect(u, v, 0.12, 0.05, 0.88, 0.95, 0.05) else (200, 205, 215, 255)


def combine(u, v):
    if 0.05 <= u <= 0.45 and 0.2 <= v <= 0.8:
        return SKY
    if 0.55 <= u <= 0.95 and 0.2 <= v <= 0.8:
        return GREEN
    if 0.45 < u < 0.55 and 0.45 <= v <= 0.55:
        return DARK
    return None


def film(u, v):
    if not (0.05 <= u <= 0.95 and 0.15 <= v <= 0.85):
        return None
    if v < 0.28 or v > 0.72:
        hole = int(u * 6) % 2 == 0 and (0.18 <= v <= 0.24 or 0.76 <= v <= 0.82)
        return WHITE if hole else DARK
    return ORANGE if u < 0.5 else SKY


def printer(u, v):
    if 0.25 <= u <= 0.75 and 0.05 <= v <= 0.35:
        return WHITE if in_round_rect(u, v, 0.27, 0.07, 0.73, 0.35, 0.01) else DARK
    if in_round_rect(u, v, 0.05, 0.33, 0.95, 0.75, 0.08):
        return DARK
    if 0.25 <= u <= 0.75 and 0.7 <= v <= 0.95:
        return WHITE
    return None


def help_mark(u, v):
    r = dist(u, v, 0.5, 0.5)
    if r > 0.46:
        return None
    # a question mark in white on blue
    on_arc = abs(dist(u, v, 0.5, 0.38) - 0.16) < 0.06 and not (v > 0.38 and u < 0.5)
    on_stem = abs(u - 0.5) < 0.06 and 0.52 <= v <= 0.64
    on_dot = dist(u, v, 0.5, 0.76) < 0.06
    return WHITE if (on_arc or on_stem or on_dot) else BLUE


def program_icon(u, v):
    # a camera body with a lens and a small sun in a photo frame
    if not in_round_rect(u, v, 0.04, 0.22, 0.96, 0.9, 0.1):
        if in_round_rect(u, v, 0.3, 0.12, 0.58, 0.26, 0.04):
            return DARK
        return None
    r = dist(u, v, 0.5, 0.56)
    if r < 0.14:
        return SKY if dist(u, v, 0.46, 0.52) > 0.05 else WHITE
    if r < 0.22:
        return (20, 24, 30, 255)
    if r < 0.25:
        return (180, 185, 195, 255)
    if dist(u, v, 0.82, 0.33) < 0.05:
        return ORANGE
    return BLUE


TABS = [
    ("tab-home", house),
    ("tab-viewer", thumbnails),
    ("tab-editor", pencil),
    ("tab-batch", stack),
    ("tab-layout", layout),
    ("tab-combine", combine),
    ("tab-gif", film),
    ("tab-print", printer),
    ("tab-help", help_mark),
]








def frame_with(inner):
    def shape(u, v):
        if 0.08 <= u <= 0.92 and 0.15 <= v <= 0.85:
            if 0.15 <= u <= 0.85 and 0.24 <= v <= 0.76:
                return inner(u, v)
            return DARK
        return None
    return shape


def full_screen(u, v):
    return frame_with(lambda u, v: SKY if v < 0.55 else GREEN)(u, v)


def full_screen_all(u, v):
    if 0.04 <= u <= 0.64 and 0.1 <= v <= 0.56:
        return DARK if not (0.1 <= u <= 0.58 and 0.17 <= v <= 0.5) else SKY
    if 0.36 <= u <= 0.96 and 0.44 <= v <= 0.9:
        return DARK if not (0.42 <= u <= 0.9 and 0.51 <= v <= 0.84) else GREEN
    return None


def info(u, v):
    r = dist(u, v, 0.5, 0.5)
    if r > 0.45:
        return None
    if (abs(u - 0.5) < 0.07 and 0.42 <= v <= 0.78) or dist(u, v, 0.5, 0.28) < 0.07:
        return WHITE
    return BLUE


def trash(u, v):
    if 0.2 <= u <= 0.8 and 0.12 <= v <= 0.22:
        return DARK
    if 0.42 <= u <= 0.58 and 0.05 <= v <= 0.12:
        return DARK
    top, bottom = 0.25, 0.92
    if top <= v <= bottom:
        inset = 0.26 + (v - top) * 0.08
        if inset <= u <= 1 - inset:
            stripe = any(abs(u - x) < 0.035 for x in (0.4, 0.5, 0.6)) and 0.33 <= v <= 0.85
            return WHITE if stripe else RED
    return None


def print_button(u, v):
    return printer(u, v)


def rotate(direction):
    def shape(u, v):
        r = dist(u, v, 0.5, 0.55)
        ang = math.atan2(v - 0.55, u - 0.5)
        arc = abs(r - 0.3) < 0.07 and not (-2.2 < ang < -1.0 if direction > 0 else -2.1 < ang < -0.9)
        # the arrow head at the arc's open end
        hx = 0.5 + 0.3 * math.cos(-1.0 if direction > 0 else -2.1)
        hy = 0.55 + 0.3 * math.sin(-1.0 if direction > 0 else -2.1)
        head = dist(u, v, hx, hy - 0.02) < 0.14 and v < hy + 0.05
        if arc or head:
            return BLUE
        return None
    return shape


def star(u, v):
    ang = math.atan2(v - 0.53, u - 0.5)
    r = dist(u, v, 0.5, 0.53)
    k = (math.cos(5 * (ang + math.pi / 2)) + 1) / 2
    return ORANGE if r <= 0.2 + 0.25 * k else None


def refresh(u, v):
    r = dist(u, v, 0.5, 0.5)
    ang = math.atan2(v - 0.5, u - 0.5)
    if abs(r - 0.3) < 0.07 and not (-0.6 < ang < 0.3):
        return GREEN
    if dist(u, v, 0.8, 0.38) < 0.13 and v < 0.5:
        return GREEN
    return None


def open_folder(u, v):
    if 0.08 <= u <= 0.45 and 0.2 <= v <= 0.32:
        return ORANGE
    if 0.08 <= u <= 0.92 and 0.3 <= v <= 0.82:
        return ORANGE if v > 0.42 or u < 0.5 else (250, 200, 110, 255)
    return None


def strip_arrow(direction):
    def shape(u, v):
        # a narrow bar with a small triangle in its middle
        cy = 0.5
        dy = abs(v - cy)
        if dy < 0.06:
            x = (u - 0.2) / 0.6 if direction < 0 else (0.8 - u) / 0.6
            if 0 <= x <= 1 and dy <= 0.06 * (1 - x) + 0.005:
                return DARK
        return (205, 210, 220, 255)
    return shape


VIEWER_BUTTONS = [
    (170, full_screen), (171, full_screen_all), (189, info), (226, trash), (200, print_button),
    (141, rotate(+1)), (142, rotate(-1)), (169, star), (182, refresh), (183, open_folder),
]


def main():
    os.makedirs(os.path.join(HERE, "bitmaps"), exist_ok=True)
    os.makedirs(os.path.join(HERE, "icons"), exist_ok=True)
    for name, shape in TABS:
        write_png(os.path.join(HERE, "bitmaps", name + ".png"), render(16, 16, shape))
    os.makedirs(os.path.join(HERE, "bitmaps", "viewer"), exist_ok=True)
    for ident, shape in VIEWER_BUTTONS:
        write_png(os.path.join(HERE, "bitmaps", "viewer", "button-%d.png" % ident), keyed(16, 16, shape), alpha=False)
    write_png(os.path.join(HERE, "bitmaps", "viewer", "button-239.png"), keyed(10, 100, strip_arrow(+1)), alpha=False)
    write_png(os.path.join(HERE, "bitmaps", "viewer", "button-240.png"), keyed(10, 100, strip_arrow(-1)), alpha=False)
    for size in (16, 32, 48, 64, 128, 256):
        write_png(os.path.join(HERE, "icons", "orvenly-%d.png" % size), render(size, size, program_icon, 3))


if __name__ == "__main__":
    main()

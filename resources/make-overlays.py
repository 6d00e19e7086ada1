#!/usr/bin/env python3
"""Draws the program's overlay pictures into resources/overlays/: PNGs with alpha that the overlay dialog, the
editor's overlay menu and the batch editor stretch over a whole photo (a portrait overlay is turned to fit a
landscape photo and the other way round). The file title is the name users see, so the names are words.

Standard library only; run it again after a change and commit its outputs.
"""
import math
import os
import random

import pictures

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "overlays")


def clamp(v):
    return max(0, min(255, int(round(v))))


def smooth(t):
    t = max(0.0, min(1.0, t))
    return t * t * (3 - 2 * t)


def vignette(width, height):
    """Dark, soft corners; the middle stays clear."""
    def pixel(x, y):
        u = (x + 0.5) / width * 2 - 1
        v = (y + 0.5) / height * 2 - 1
        d = math.sqrt(u * u + v * v) / math.sqrt(2)
        return (12, 8, 6, 235 * smooth((d - 0.45) / 0.55))
    return pixel


def light_leak(width, height):
    """A warm glow coming in from the left edge, with a second, redder one at the top right."""
    def pixel(x, y):
        u, v = (x + 0.5) / width, (y + 0.5) / height
        a = math.exp(-((u / 0.28) ** 2)) * (0.75 + 0.25 * math.sin(v * 5.0))
        b = math.exp(-(((1 - u) / 0.22) ** 2 + (v / 0.35) ** 2))
        total = a + b
        if total <= 0.002:
            return (0, 0, 0, 0)
        r = 255
        g = (170 * a + 70 * b) / total
        bl = (60 * a + 40 * b) / total
        return (r, g, bl, 200 * min(1.0, total))
    return pixel


def bokeh(width, height, count, seed):
    """Soft discs of light in warm and cool colours, brighter at their rims."""
    rnd = random.Random(seed)
    palette = [(255, 220, 150), (255, 180, 120), (170, 210, 255), (255, 255, 230), (230, 170, 255)]
    discs = []
    for _ in range(count):
        radius = rnd.uniform(0.03, 0.09) * height
        discs.append((rnd.uniform(0, width), rnd.uniform(0, height), radius, rnd.choice(palette),
                      rnd.uniform(0.25, 0.6)))

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        colour = [0.0, 0.0, 0.0]
        alpha = 0.0
        for cx, cy, radius, c, strength in discs:
            d = math.hypot(px - cx, py - cy) / radius
            if d >= 1.05:
                continue
            cover = smooth((1.05 - d) / 0.1) * strength * (0.75 + 0.25 * d * d)
            # Lighter over what is already there, as light adds up.
            alpha = alpha + cover * (1 - alpha)
            for i in range(3):
                colour[i] = max(colour[i], c[i])
        if alpha <= 0:
            return (0, 0, 0, 0)
        return (colour[0], colour[1], colour[2], 255 * alpha)
    return pixel


def old_film(width, height, seed):
    """Scratches, dust and a brown cast fading into darker edges, like a worn print of a film."""
    rnd = random.Random(seed)
    scratches = [(rnd.uniform(0, width), rnd.uniform(0.3, 0.9), rnd.uniform(0.2, 0.5)) for _ in range(4)]
    dust = [(rnd.uniform(0, width), rnd.uniform(0, height), rnd.uniform(0.8, 2.4)) for _ in range(70)]

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        u = px / width * 2 - 1
        v = py / height * 2 - 1
        edge = smooth((max(abs(u), abs(v)) - 0.7) / 0.3)
        alpha = 0.18 + 0.55 * edge
        colour = (70, 45, 20)
        for sx, w, strength in scratches:
            wander = sx + 3 * math.sin(py * 0.05 + sx)
            if abs(px - wander) < w:
                return (235, 225, 200, 255 * strength)
        for dx, dy, r in dust:
            if (px - dx) ** 2 + (py - dy) ** 2 < r * r:
                return (25, 18, 10, 220)
        return colour + (255 * alpha,)
    return pixel


def sun_rays(width, height):
    """Rays of light falling from the top left corner, fading with the distance."""
    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        angle = math.atan2(py + 0.1 * height, px + 0.1 * width)
        d = math.hypot(px, py) / math.hypot(width, height)
        ray = 0.5 + 0.5 * math.sin(angle * 23) * math.sin(angle * 7 + 1.3)
        a = ray * max(0.0, 1 - d * 1.4) ** 1.5 + 0.35 * max(0.0, 1 - d * 3.0)
        return (255, 244, 200, 230 * min(1.0, a))
    return pixel


def snowfall(width, height, seed):
    """Flakes of several sizes, the large ones soft as if out of focus."""
    rnd = random.Random(seed)
    flakes = [(rnd.uniform(0, width), rnd.uniform(0, height), rnd.choice([0.8, 1.2, 1.6, 2.2, 3.5]))
              for _ in range(260)]
    cells = {}
    for f in flakes:
        cells.setdefault((int(f[0] // 16), int(f[1] // 16)), []).append(f)

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        alpha = 0.0
        cx, cy = int(px // 16), int(py // 16)
        for gx in (cx - 1, cx, cx + 1):
            for gy in (cy - 1, cy, cy + 1):
                for fx, fy, r in cells.get((gx, gy), []):
                    d = math.hypot(px - fx, py - fy)
                    soft = 0.6 if r < 3 else 2.0
                    cover = smooth((r + soft - d) / (2 * soft)) * (0.95 if r < 3 else 0.6)
                    alpha = max(alpha, cover)
        return (255, 255, 255, 255 * alpha)
    return pixel


OVERLAYS = [
    # file title, width, height, pixel function
    ("Vignette", 480, 320, vignette(480, 320)),
    ("Light leak", 480, 320, light_leak(480, 320)),
    ("Bokeh", 480, 320, bokeh(480, 320, 28, 7)),
    ("Old film", 480, 320, old_film(480, 320, 11)),
    ("Sun rays", 320, 480, sun_rays(320, 480)),
    ("Snowfall", 320, 480, snowfall(320, 480, 5)),
]


def main():
    os.makedirs(OUT, exist_ok=True)
    for title, width, height, pixel in OVERLAYS:
        rows = [[tuple(clamp(c) for c in pixel(x, y)) for x in range(width)] for y in range(height)]
        pictures.write_png(os.path.join(OUT, title + ".png"), rows)


if __name__ == "__main__":
    main()

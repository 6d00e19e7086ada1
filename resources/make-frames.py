#!/usr/bin/env python3
"""Draws the program's frames into resources/frames/: for each frame a PNG with alpha and its .frame
description (the format is written down in controls/FrameCatalog.h).

Border and overlay frames are square pictures cut into nine pieces by their insets; masks and picture-style
frames are stretched over the whole photo. Standard library only; run it again after a change and commit its
outputs. The English captions are in resources/lang/en.lang under Frame.Name.<name>.
"""
import math
import os

import pictures

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "frames")




def clamp(v):
    return max(0, min(255, int(round(v))))


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def edge_distance(x, y, size):
    """Distance of a pixel centre from the nearest outer edge of a square picture."""
    px, py = x + 0.5, y + 0.5
    return min(px, py, size - px, size - py)


def clear():
    return (0, 0, 0, 0)


# ---- Nine-piece frames (square pictures; the centre stays transparent) -------------------------------

def bevel(size, inset, light, dark, face, grain=None):
    def pixel(x, y):
        d = edge_distance(x, y, size)
        if d >= inset:
            return clear()
        px, py = x + 0.5, y + 0.5
        # Which side the pixel belongs to: the upper-left sides are lit, the lower-right ones shaded.
        lit = (px < py and px < size - py) or (py <= px and py < size - px)
        t = d / inset
        base = face
        if grain:
            base = grain(x, y, base)
        if t < 0.15:
            colour = mix(base, light if lit else dark, 0.6)
        elif t > 0.85:
            colour = mix(base, dark if lit else light, 0.6)
        else:
            colour = mix(base, light if lit else dark, 0.25 * math.cos((t - 0.15) / 0.7 * math.pi))
        return colour + (255,)
    return pixel


def wood_grain(x, y, base):
    ring = math.sin((x * 0.35 + y * 0.35) + 3.0 * math.sin((x - y) * 0.05))
    return mix(base, (90, 55, 25), 0.25 + 0.2 * ring)


def gold_sheen(x, y, base):
    return mix(base, (255, 240, 170), 0.35 + 0.35 * math.sin((x + y) * 0.08))


def mat(size, inset, outer, outer_width, inner, line=None):
    def pixel(x, y):
        d = edge_distance(x, y, size)
        if d >= inset:
            return clear()
        if d < outer_width:
            return outer + (255,)
        if line and inset - 4 <= d < inset - 2:
            return line + (255,)
        return inner + (255,)
    return pixel


def polaroid(size, side, bottom):
    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        inside = side <= px < size - side and side <= py < size - bottom
        if inside:
            return clear()
        shade = 250 - 6 * (py / size)
        return (shade, shade, shade - 4, 255)
    return pixel


def shadow(size, inset):
    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        if inset <= px < size - inset and inset <= py < size - inset:
            return clear()
        # A soft shadow below and to the right of the photo on a light ground.
        dx = max(inset - px, 0, px - (size - inset) - 6)
        dy = max(inset - py, 0, py - (size - inset) - 6)
        offset_inside = (inset + 6 <= px and inset + 6 <= py)
        ground = (236, 236, 232)
        if offset_inside:
            dist = math.hypot(dx, dy)
            t = max(0.0, 1.0 - dist / 12.0)
            return mix(ground, (120, 120, 120), 0.6 * t) + (255,)
        return ground + (255,)
    return pixel


def rounded_corners(size, inset, radius):
    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        cx = min(max(px, radius), size - radius)
        cy = min(max(py, radius), size - radius)
        dist = math.hypot(px - cx, py - cy)
        a = clamp((dist - radius + 1.0) * 255)
        return (255, 255, 255, a) if edge_distance(x, y, size) < inset else clear()
    return pixel


def neon(size, inset, colour):
    def pixel(x, y):
        d = edge_distance(x, y, size)
        if d >= inset:
            return clear()
        centre = inset * 0.55
        glow = math.exp(-((d - centre) ** 2) / 10.0)
        core = 1.0 if abs(d - centre) < 1.2 else 0.0
        rgb = mix(colour, (255, 255, 255), core * 0.8)
        return rgb + (255 * max(glow, core),)
    return pixel


# ---- Tiled frames: one repeat along each edge ------------------------------------------------------

def film(size, inset):
    def pixel(x, y):
        d = edge_distance(x, y, size)
        if d >= inset:
            return clear()
        # Sprocket holes: a rounded rectangle every 12 pixels along the strip, in its middle.
        along = x if (y < inset or y >= size - inset) else y
        across = d
        hole = (along % 12) in range(3, 9) and inset * 0.3 <= across < inset * 0.7
        if hole:
            return (235, 235, 225, 255)
        return (18, 18, 20, 255)
    return pixel


def stamp(size, inset):
    def pixel(x, y):
        d = edge_distance(x, y, size)
        if d >= inset:
            return clear()
        along = x if (y < inset or y >= size - inset) else y
        # Perforation: half circles cut out of the outer edge every 8 pixels.
        c = (along // 8) * 8 + 4
        if math.hypot(along + 0.5 - c, d) < 3.2:
            return clear()
        if inset - 3 <= d < inset - 1:
            return (170, 40, 40, 255)
        return (250, 246, 236, 255)
    return pixel


def dots(size, inset, colours):
    def pixel(x, y):
        d = edge_distance(x, y, size)
        if d >= inset:
            return clear()
        along = x if (y < inset or y >= size - inset) else y
        n = along // 10
        c = n * 10 + 5
        r = math.hypot(along + 0.5 - c, d - inset / 2)
        if r < 3.5:
            return colours[n % len(colours)] + (clamp((3.5 - r) * 255),)
        return clear()
    return pixel


# ---- Masks and whole pictures ---------------------------------------------------------------------

def oval_mask(size, feather):
    def pixel(x, y):
        u = (x + 0.5) / size * 2 - 1
        v = (y + 0.5) / size * 2 - 1
        r = math.hypot(u, v)
        t = (0.96 - r) / feather
        return (255, 255, 255, clamp(255 * max(0.0, min(1.0, t))))
    return pixel


def soft_rectangle(size, feather):
    def pixel(x, y):
        d = edge_distance(x, y, size) / size
        return (255, 255, 255, clamp(255 * max(0.0, min(1.0, (d - 0.02) / feather))))
    return pixel


def heart_mask(size):
    def pixel(x, y):
        u = (x + 0.5) / size * 2.6 - 1.3
        v = 1.25 - (y + 0.5) / size * 2.6
        f = (u * u + v * v - 1) ** 3 - u * u * v ** 3
        return (255, 255, 255, 255 if f <= 0 else 0)
    return pixel


def torn_edge(size):
    def pixel(x, y):
        d = edge_distance(x, y, size)
        along = x if min(y, size - 1 - y) < min(x, size - 1 - x) else y
        rough = 6 + 3 * math.sin(along * 0.9) + 2 * math.sin(along * 2.3 + 1) + 1.5 * math.sin(along * 5.1)
        if d < rough:
            return (252, 250, 244, 255)
        if d < rough + 1.5:
            return (200, 196, 186, 200)
        return clear()
    return pixel


FRAMES = [
    # name, style, picture size, insets, reference, pixel function
    ("wood", "border", 96, 24, 400, bevel(96, 24, (200, 150, 100), (70, 40, 15), (150, 100, 55), wood_grain)),
    ("gold", "border", 96, 22, 400, bevel(96, 22, (255, 236, 150), (130, 90, 20), (210, 170, 60), gold_sheen)),
    ("silver", "border", 96, 18, 400, bevel(96, 18, (245, 245, 250), (90, 95, 105), (180, 184, 192))),
    ("black-mat", "border", 96, 30, 400, mat(96, 30, (20, 20, 20), 8, (248, 246, 240), (190, 190, 190))),
    ("white-mat", "border", 96, 26, 400, mat(96, 26, (255, 255, 255), 0, (255, 255, 255), (160, 160, 160))),
    ("instant-print", "border", 120, None, 400, polaroid(120, 14, 44)),
    ("drop-shadow", "border", 96, 20, 400, shadow(96, 20)),
    ("film-strip", "border-tiled", 96, 20, 400, film(96, 20)),
    ("postage-stamp", "border-tiled", 96, 16, 400, stamp(96, 16)),
    ("rounded-corners", "overlay", 96, 24, 400, rounded_corners(96, 24, 22)),
    ("neon-blue", "overlay", 96, 20, 400, neon(96, 20, (40, 140, 255))),
    ("confetti", "overlay-tiled", 100, 14, 400, dots(100, 14, [(230, 60, 60), (250, 200, 40), (60, 170, 80),
                                                             (50, 120, 220), (170, 80, 200)])),
    ("oval-vignette", "mask", 200, None, 400, oval_mask(200, 0.25)),
    ("soft-edges", "mask", 200, None, 400, soft_rectangle(200, 0.08)),
    ("heart", "mask", 200, None, 400, heart_mask(200)),
    ("torn-paper", "picture", 240, None, 400, torn_edge(240)),
]


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, style, size, inset, reference, pixel in FRAMES:
        rows = [[tuple(clamp(c) for c in pixel(x, y)) for x in range(size)] for y in range(size)]
        pictures.write_png(os.path.join(OUT, name + ".png"), rows)
        lines = ["# " + name + ": drawn by resources/make-frames.py", "caption=Frame.Name." + name,
                 "style=" + style, "reference=" + str(reference)]
        if name == "instant-print":
            lines.append("insets=14,14,14,44")
        elif inset is not None:
            lines.append("insets=%d,%d,%d,%d" % (inset, inset, inset, inset))
        with open(os.path.join(OUT, name + ".frame"), "w") as f:
            f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()

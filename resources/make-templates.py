#!/usr/bin/env python3
"""Writes the program's page templates into resources/templates/ (staged into the program folder's template
folder): one .tpl key/value file per page and the few ornament pictures that fixed-picture cells show. The
file format is written down in layout/PageTemplate.h. Standard library only; run it again after a change and
commit its outputs.
"""
import math
import os

import pictures

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "templates")

FORMAT = "PG1"


def photo(x, y, w, h, *options):
    return " ".join(["Photo", "Rect", str(x), str(y), str(w), str(h)] + list(options))


def slanted(p1, p2, p3, *options):
    """A parallelogram photo cell with corners P1, P2 and P3 (P4 = P2 + P3 - P1)."""
    return " ".join(["Photo", "Rect", str(p1[0]), str(p1[1]), str(p2[0]), str(p2[1]), "Corner", str(p3[0]),
                     str(p3[1])] + list(options))


def text(x, y, w, h, *options):
    return " ".join(["Text", "Rect", str(x), str(y), str(w), str(h)] + list(options))


def fill(x, y, w, h, *options):
    return " ".join(["Fill", "Rect", str(x), str(y), str(w), str(h)] + list(options))


def rgb(r, g, b):
    return "Rgb %d %d %d" % (r, g, b)


def picture(name):
    return "Picture " + name


def grid(width, height, columns, rows, *options):
    cells = []
    for r in range(rows):
        for c in range(columns):
            x0 = c * width // columns
            x1 = (c + 1) * width // columns
            y0 = r * height // rows
            y1 = (r + 1) * height // rows
            cells.append(photo(x0, y0, x1 - x0, y1 - y0, *options))
    return cells


TEMPLATES = []


def template(file_name, name, style, size, elements, colour=None):
    TEMPLATES.append((file_name, name, style, size, elements, colour))


# ---- Grids (free: the user sets spacing and rounding)
template("grid-1x1-landscape.tpl", "Single photo, landscape", "free", (300, 200), grid(300, 200, 1, 1))
template("grid-1x1-portrait.tpl", "Single photo, portrait", "free", (200, 300), grid(200, 300, 1, 1))
template("grid-2x1.tpl", "Two side by side", "free", (300, 200), grid(300, 200, 2, 1))
template("grid-1x2.tpl", "Two stacked", "free", (200, 300), grid(200, 300, 1, 2))
template("grid-2x2.tpl", "Four squares", "free", (300, 300), grid(300, 300, 2, 2))
template("grid-3x1.tpl", "Three in a row", "free", (360, 160), grid(360, 160, 3, 1))
template("grid-1x3.tpl", "Three in a column", "free", (160, 360), grid(160, 360, 1, 3))
template("grid-3x2.tpl", "Six, landscape", "free", (300, 200), grid(300, 200, 3, 2))
template("grid-2x3.tpl", "Six, portrait", "free", (200, 300), grid(200, 300, 2, 3))
template("grid-3x3.tpl", "Nine squares", "free", (300, 300), grid(300, 300, 3, 3))
template("grid-4x4.tpl", "Sixteen squares", "free", (320, 320), grid(320, 320, 4, 4))
template("grid-outer-2x2.tpl", "Four squares with an outer border", "free", (300, 300),
         grid(300, 300, 2, 2, "Fill"), (250, 250, 245))

# ---- Mosaics
template("mosaic-one-big-two.tpl", "One large and two small", "free", (300, 200),
         [photo(0, 0, 200, 200), photo(200, 0, 100, 100), photo(200, 100, 100, 100)])
template("mosaic-one-big-three.tpl", "One large and three small", "free", (300, 300),
         [photo(0, 0, 300, 200), photo(0, 200, 100, 100), photo(100, 200, 100, 100), photo(200, 200, 100, 100)])
template("mosaic-centre.tpl", "Centre piece with four corners", "free", (300, 300),
         [photo(0, 0, 150, 150), photo(150, 0, 150, 150), photo(0, 150, 150, 150), photo(150, 150, 150, 150),
          photo(75, 75, 150, 150, "Fill")], (255, 255, 255))
template("mosaic-staircase.tpl", "Staircase of five", "free", (300, 240),
         [photo(0, 0, 120, 240), photo(120, 0, 180, 80), photo(120, 80, 90, 80), photo(210, 80, 90, 160),
          photo(120, 160, 90, 80)])
template("mosaic-panorama.tpl", "Panorama over three", "free", (360, 240),
         [photo(0, 0, 360, 120), photo(0, 120, 120, 120), photo(120, 120, 120, 120), photo(240, 120, 120, 120)])

# ---- Fixed pages (spacing and rounding stay 0): bands, strips and captions
template("film-strip.tpl", "Film strip", "fixed", (400, 140),
         [fill(0, 0, 400, 140, rgb(24, 24, 24))] +
         [fill(8 + i * 25, 6, 14, 10, rgb(235, 235, 225)) for i in range(16)] +
         [fill(8 + i * 25, 124, 14, 10, rgb(235, 235, 225)) for i in range(16)] +
         [photo(10 + i * 96, 22, 88, 96) for i in range(4)], (24, 24, 24))
template("postcard-caption.tpl", "Postcard with a caption", "fixed", (300, 200),
         [photo(10, 10, 280, 150, "Fill"), text(10, 165, 280, 25)], (245, 240, 230))
template("two-portraits.tpl", "Two portraits", "fixed", (300, 200),
         [photo(10, 10, 135, 180, "Fill"), slanted((160, 10), (290, 10), (160, 190)),
          fill(0, 195, 300, 5, rgb(200, 0, 0))], (240, 240, 240))
template("magazine-cover.tpl", "Magazine cover", "fixed", (210, 297),
         [photo(0, 0, 210, 297), fill(0, 0, 210, 40, rgb(200, 30, 40)), text(10, 5, 190, 30, rgb(255, 255, 255)),
          text(10, 250, 120, 35)])
template("polaroids.tpl", "Three instant prints", "fixed", (360, 200),
         [fill(10, 20, 110, 150, rgb(255, 255, 255)), photo(18, 28, 94, 110), text(18, 142, 94, 22),
          fill(125, 30, 110, 150, rgb(255, 255, 255)), photo(133, 38, 94, 110), text(133, 152, 94, 22),
          fill(240, 20, 110, 150, rgb(255, 255, 255)), photo(248, 28, 94, 110), text(248, 142, 94, 22)],
         (120, 160, 190))
template("colour-blocks.tpl", "Colour blocks", "fixed", (300, 300),
         [fill(0, 0, 150, 150, rgb(230, 120, 40)), photo(150, 0, 150, 150), photo(0, 150, 150, 150),
          fill(150, 150, 150, 150, rgb(40, 110, 170)), text(160, 160, 130, 130, rgb(250, 250, 250))])
template("banner-two.tpl", "Banner over two", "fixed", (300, 220),
         [fill(0, 0, 300, 30), text(10, 4, 280, 22), photo(0, 30, 150, 190), photo(150, 30, 150, 190)],
         (30, 60, 90))
template("letter-page.tpl", "Letter page", "fixed", (210, 297),
         [photo(20, 20, 170, 110, "Fill"), text(20, 145, 170, 130)], (255, 253, 245))

# ---- Slanted cells (parallelograms)
template("slanted-three.tpl", "Three slanted strips", "free", (300, 200),
         [slanted((0, 0), (110, 0), (0, 200)), slanted((110, 0), (210, 0), (70, 200)),
          slanted((210, 0), (300, 0), (170, 200))])
template("slanted-diamond.tpl", "Diamond", "fixed", (300, 300),
         [slanted((150, 0), (300, 150), (0, 150))], (20, 20, 30))
template("slanted-pair.tpl", "Leaning pair", "free", (320, 200),
         [slanted((20, 10), (160, 10), (0, 190)), slanted((180, 10), (320, 10), (160, 190))])
template("slanted-ribbon.tpl", "Ribbon across", "fixed", (300, 200),
         [photo(0, 0, 300, 200), slanted((0, 140), (300, 60), (0, 180), rgb(255, 255, 255))])

# ---- Ornaments (fixed pictures from the template folder)
template("ornament-corners.tpl", "Photo with corner ornaments", "fixed", (300, 300),
         [photo(20, 20, 260, 260), photo(0, 0, 60, 60, picture("ornament-corner.png")),
          photo(240, 240, 60, 60, picture("ornament-corner-flipped.png"))], (250, 246, 238))
template("ornament-stars.tpl", "Starry night", "fixed", (300, 200),
         [photo(0, 0, 300, 200), photo(230, 10, 60, 60, picture("ornament-star.png")),
          photo(10, 140, 50, 50, picture("ornament-star.png"))])
template("ornament-hearts.tpl", "Two hearts", "fixed", (300, 200),
         [photo(10, 10, 130, 180, "Fill"), photo(160, 10, 130, 180, "Fill"),
          photo(125, 75, 50, 50, picture("ornament-heart.png"))], (250, 225, 230))
template("ornament-seal.tpl", "Certificate", "fixed", (297, 210),
         [fill(6, 6, 285, 198, rgb(245, 236, 210)), photo(20, 20, 110, 140, "Fill"), text(145, 30, 130, 100),
          photo(215, 135, 60, 60, picture("ornament-seal.png"))], (120, 90, 40))

# ---- Odd sizes: a tiny one (drawn unscaled in its thumbnail) and a wide one
template("tiny-stamp.tpl", "Stamp", "fixed", (30, 20), [photo(2, 2, 26, 16)], (200, 200, 200))
template("wide-strip.tpl", "Wide strip of five", "free", (500, 100), grid(500, 100, 5, 1))


# ---- Ornament pictures

def ornament_corner(flipped):
    """An L-shaped bracket along two edges, a quarter ring and a dot in the corner."""
    def shape(u, v):
        if flipped:
            u, v = 1 - u, 1 - v
        gold = (150, 110, 50, 255)
        if (u < 0.1 and v < 0.85) or (v < 0.1 and u < 0.85):
            return gold
        if abs(math.hypot(u, v) - 0.55) < 0.045:
            return gold
        if math.hypot(u - 0.27, v - 0.27) < 0.08:
            return gold
        return None
    return shape


def ornament_star(u, v):
    x, y = u - 0.5, v - 0.5
    a = math.atan2(y, x)
    r = math.hypot(x, y)
    edge = 0.22 + 0.22 * (0.5 + 0.5 * math.cos(5 * a))
    return (250, 220, 90, 255) if r < edge else None


def ornament_heart(u, v):
    x, y = (u - 0.5) * 2.6, (0.45 - v) * 2.6
    return (210, 40, 70, 255) if (x * x + y * y - 1) ** 3 - x * x * y ** 3 <= 0 else None


def ornament_seal(u, v):
    x, y = u - 0.5, v - 0.5
    r = math.hypot(x, y)
    a = math.atan2(y, x)
    if r < 0.44 + 0.04 * math.cos(24 * a):
        return (170, 30, 40, 255) if r < 0.3 or r > 0.34 else (230, 190, 80, 255)
    return None


ORNAMENTS = {
    "ornament-corner.png": ornament_corner(False),
    "ornament-corner-flipped.png": ornament_corner(True),
    "ornament-star.png": ornament_star,
    "ornament-heart.png": ornament_heart,
    "ornament-seal.png": ornament_seal,
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name in os.listdir(OUT):
        if name.endswith(".tpl") or name.endswith(".png"):
            os.remove(os.path.join(OUT, name))
    for name, shape in ORNAMENTS.items():
        pictures.write_png(os.path.join(OUT, name), pictures.render(96, 96, shape))
    for file_name, name, style, size, elements, colour in TEMPLATES:
        lines = ["format=" + FORMAT, "name=" + name, "style=" + style, "size=%d,%d" % size]
        if colour is not None:
            lines.append("color=%d,%d,%d" % colour)
        lines += ["element=" + e for e in elements]
        with open(os.path.join(OUT, file_name), "w", encoding="utf-8", newline="\n") as f:
            f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Draws the program's clip art into resources/clipart/<category>/ as PNG pictures with alpha.

Sixteen categories (the folder names CClipArtDlg lists, in controls/ClipArtDlg.cpp), a few simple pictures
each, made of circles, ellipses, polygons and lines on a transparent ground, with 2 x 2 supersampled edges.
Standard library only; run it again after a change and commit its outputs.
"""
import math
import os

from pictures import write_png

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "clipart")
SIZE = 128




# ---- Shapes: each is (inside test on unit coordinates, colour, bounding box) ----------------------------

def circle(cx, cy, r, colour):
    return (lambda u, v: (u - cx) ** 2 + (v - cy) ** 2 <= r * r, colour, (cx - r, cy - r, cx + r, cy + r))


def ellipse(cx, cy, rx, ry, colour):
    return (lambda u, v: ((u - cx) / rx) ** 2 + ((v - cy) / ry) ** 2 <= 1.0, colour,
            (cx - rx, cy - ry, cx + rx, cy + ry))


def ring(cx, cy, r, width, colour):
    return (lambda u, v: (r - width) ** 2 <= (u - cx) ** 2 + (v - cy) ** 2 <= r * r, colour,
            (cx - r, cy - r, cx + r, cy + r))


def rect(x0, y0, x1, y1, colour):
    return (lambda u, v: x0 <= u <= x1 and y0 <= v <= y1, colour, (x0, y0, x1, y1))


def poly(points, colour):
    def inside(u, v):
        hit = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > v) != (yj > v) and u < (xj - xi) * (v - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return (inside, colour, (min(xs), min(ys), max(xs), max(ys)))


def line(x0, y0, x1, y1, width, colour):
    def inside(u, v):
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((u - x0) * dx + (v - y0) * dy) / (dx * dx + dy * dy)))
        return math.hypot(u - (x0 + t * dx), v - (y0 + t * dy)) <= width / 2
    w = width / 2
    return (inside, colour, (min(x0, x1) - w, min(y0, y1) - w, max(x0, x1) + w, max(y0, y1) + w))


def star(cx, cy, outer, inner, points, colour, turn=0.0):
    pts = []
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = math.pi * i / points - math.pi / 2 + turn
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return poly(pts, colour)


def regular(cx, cy, r, sides, colour, turn=0.0):
    pts = [(cx + r * math.cos(2 * math.pi * i / sides + turn), cy + r * math.sin(2 * math.pi * i / sides + turn))
           for i in range(sides)]
    return poly(pts, colour)


def heart(cx, cy, size, colour):
    def inside(u, v):
        x = (u - cx) / size * 1.3
        y = -(v - cy) / size * 1.3 + 0.15
        return (x * x + y * y - 1) ** 3 - x * x * y ** 3 <= 0
    return (inside, colour, (cx - size, cy - size, cx + size, cy + size))


def render(shapes):
    rows = []
    samples = ((0.25, 0.25), (0.75, 0.25), (0.25, 0.75), (0.75, 0.75))
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sx, sy in samples:
                u, v = (x + sx) / SIZE, (y + sy) / SIZE
                colour = None
                for inside, c, (bx0, by0, bx1, by1) in shapes:
                    if bx0 <= u <= bx1 and by0 <= v <= by1 and inside(u, v):
                        colour = c
                if colour:
                    for i in range(3):
                        acc[i] += colour[i]
                    acc[3] += 1
            n = acc[3]
            if n:
                row.append((int(acc[0] / n), int(acc[1] / n), int(acc[2] / n), int(255 * n / 4)))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


BLACK = (30, 30, 30)
WHITE = (255, 255, 255)
RED = (220, 40, 50)
ORANGE = (245, 140, 30)
YELLOW = (250, 210, 40)
GREEN = (60, 160, 70)
DARK_GREEN = (30, 110, 45)
BLUE = (50, 110, 210)
SKY = (120, 190, 240)
BROWN = (130, 80, 40)
PINK = (240, 120, 170)
GREY = (150, 150, 160)
PURPLE = (140, 70, 190)


def face(expression):
    # The mouth is the lower half of a ring: the ring's upper half is painted over with the face colour.
    shapes = [circle(0.5, 0.5, 0.42, YELLOW), ring(0.5, 0.5, 0.26, 0.04, BLACK), rect(0.2, 0.2, 0.8, 0.56, YELLOW),
              circle(0.36, 0.4, 0.05, BLACK)]
    if expression == "wink":
        shapes.append(line(0.58, 0.4, 0.7, 0.4, 0.04, BLACK))
    else:
        shapes.append(circle(0.64, 0.4, 0.05, BLACK))
    return shapes


CATEGORIES = {
    "animals": {
        "cat": [poly([(0.2, 0.45), (0.25, 0.12), (0.42, 0.3)], ORANGE), poly([(0.8, 0.45), (0.75, 0.12), (0.58, 0.3)],
                ORANGE), circle(0.5, 0.52, 0.32, ORANGE), circle(0.38, 0.47, 0.05, BLACK),
                circle(0.62, 0.47, 0.05, BLACK), poly([(0.46, 0.58), (0.54, 0.58), (0.5, 0.63)], PINK)],
        "fish": [ellipse(0.45, 0.5, 0.3, 0.18, BLUE), poly([(0.7, 0.5), (0.92, 0.3), (0.92, 0.7)], BLUE),
                 circle(0.3, 0.46, 0.04, WHITE), circle(0.3, 0.46, 0.02, BLACK)],
        "ladybird": [circle(0.5, 0.3, 0.12, BLACK), circle(0.5, 0.56, 0.3, RED), line(0.5, 0.28, 0.5, 0.86, 0.03, BLACK),
                     circle(0.38, 0.5, 0.06, BLACK), circle(0.62, 0.5, 0.06, BLACK), circle(0.4, 0.7, 0.05, BLACK),
                     circle(0.6, 0.7, 0.05, BLACK)],
    },
    "birds": {
        "songbird": [ellipse(0.48, 0.55, 0.28, 0.2, SKY), circle(0.7, 0.4, 0.13, SKY),
                     poly([(0.8, 0.38), (0.93, 0.42), (0.8, 0.45)], ORANGE), circle(0.72, 0.37, 0.025, BLACK),
                     poly([(0.22, 0.5), (0.06, 0.4), (0.1, 0.6)], SKY)],
        "owl": [ellipse(0.5, 0.55, 0.3, 0.36, BROWN), circle(0.38, 0.42, 0.1, WHITE), circle(0.62, 0.42, 0.1, WHITE),
                circle(0.38, 0.42, 0.045, BLACK), circle(0.62, 0.42, 0.045, BLACK),
                poly([(0.46, 0.52), (0.54, 0.52), (0.5, 0.6)], ORANGE)],
        "duck": [ellipse(0.45, 0.62, 0.32, 0.2, YELLOW), circle(0.65, 0.35, 0.14, YELLOW),
                 poly([(0.76, 0.35), (0.94, 0.38), (0.76, 0.42)], ORANGE), circle(0.67, 0.31, 0.03, BLACK)],
    },
    "celebrations": {
        "balloon": [line(0.5, 0.6, 0.52, 0.95, 0.015, GREY), ellipse(0.5, 0.38, 0.25, 0.3, RED),
                    poly([(0.46, 0.7), (0.54, 0.7), (0.5, 0.65)], RED)],
        "gift": [rect(0.18, 0.4, 0.82, 0.88, PURPLE), rect(0.14, 0.3, 0.86, 0.42, PURPLE),
                 rect(0.46, 0.3, 0.54, 0.88, YELLOW), ellipse(0.4, 0.24, 0.1, 0.06, YELLOW),
                 ellipse(0.6, 0.24, 0.1, 0.06, YELLOW)],
        "party-hat": [poly([(0.5, 0.1), (0.78, 0.85), (0.22, 0.85)], BLUE), circle(0.5, 0.1, 0.06, YELLOW),
                      line(0.36, 0.5, 0.64, 0.5, 0.05, YELLOW), line(0.29, 0.68, 0.71, 0.68, 0.05, PINK)],
    },
    "flowers": {
        "daisy": [line(0.5, 0.55, 0.5, 0.95, 0.04, GREEN)] + [
            ellipse(0.5 + 0.18 * math.cos(a), 0.4 + 0.18 * math.sin(a), 0.09, 0.09, WHITE)
            for a in [i * math.pi / 4 for i in range(8)]] + [circle(0.5, 0.4, 0.1, YELLOW)],
        "tulip": [line(0.5, 0.5, 0.5, 0.95, 0.04, GREEN), ellipse(0.62, 0.78, 0.1, 0.05, GREEN),
                  poly([(0.3, 0.2), (0.4, 0.3), (0.5, 0.15), (0.6, 0.3), (0.7, 0.2), (0.7, 0.45), (0.5, 0.6),
                        (0.3, 0.45)], RED)],
        "sunflower": [line(0.5, 0.6, 0.5, 0.97, 0.05, GREEN), star(0.5, 0.4, 0.36, 0.2, 12, YELLOW),
                      circle(0.5, 0.4, 0.16, BROWN)],
    },
    "food": {
        "apple": [line(0.5, 0.22, 0.54, 0.08, 0.04, BROWN), ellipse(0.62, 0.14, 0.1, 0.05, GREEN),
                  circle(0.4, 0.55, 0.27, RED), circle(0.6, 0.55, 0.27, RED)],
        "cherries": [line(0.32, 0.65, 0.55, 0.15, 0.03, DARK_GREEN), line(0.68, 0.68, 0.55, 0.15, 0.03, DARK_GREEN),
                     circle(0.32, 0.7, 0.15, RED), circle(0.68, 0.72, 0.15, RED)],
        "pizza": [poly([(0.5, 0.9), (0.15, 0.2), (0.85, 0.2)], YELLOW), rect(0.13, 0.12, 0.87, 0.22, BROWN),
                  circle(0.45, 0.35, 0.06, RED), circle(0.6, 0.45, 0.06, RED), circle(0.5, 0.6, 0.05, RED)],
    },
    "hearts": {
        "heart": [heart(0.5, 0.5, 0.4, RED)],
        "two-hearts": [heart(0.38, 0.45, 0.28, PINK), heart(0.62, 0.58, 0.28, RED)],
        "heart-outline": [heart(0.5, 0.5, 0.42, RED), heart(0.5, 0.5, 0.3, WHITE), heart(0.5, 0.5, 0.18, PINK)],
    },
    "holidays": {
        "fir-tree": [rect(0.44, 0.78, 0.56, 0.92, BROWN), poly([(0.5, 0.08), (0.8, 0.5), (0.2, 0.5)], DARK_GREEN),
                     poly([(0.5, 0.3), (0.88, 0.8), (0.12, 0.8)], DARK_GREEN), star(0.5, 0.1, 0.08, 0.035, 5, YELLOW)],
        "snowman": [circle(0.5, 0.68, 0.24, WHITE), circle(0.5, 0.34, 0.16, WHITE), rect(0.38, 0.08, 0.62, 0.2, BLACK),
                    rect(0.32, 0.18, 0.68, 0.21, BLACK), circle(0.45, 0.32, 0.025, BLACK),
                    circle(0.55, 0.32, 0.025, BLACK), poly([(0.5, 0.36), (0.62, 0.39), (0.5, 0.4)], ORANGE)],
        "pumpkin": [rect(0.47, 0.12, 0.53, 0.28, DARK_GREEN), ellipse(0.36, 0.58, 0.22, 0.3, ORANGE),
                    ellipse(0.64, 0.58, 0.22, 0.3, ORANGE), ellipse(0.5, 0.58, 0.2, 0.32, (250, 160, 50))],
    },
    "music": {
        "note": [ellipse(0.38, 0.75, 0.14, 0.1, BLACK), rect(0.49, 0.15, 0.54, 0.75, BLACK),
                 poly([(0.54, 0.15), (0.75, 0.3), (0.75, 0.42), (0.54, 0.28)], BLACK)],
        "two-notes": [ellipse(0.28, 0.75, 0.12, 0.09, BLUE), ellipse(0.68, 0.68, 0.12, 0.09, BLUE),
                      rect(0.37, 0.2, 0.41, 0.75, BLUE), rect(0.77, 0.13, 0.81, 0.68, BLUE),
                      poly([(0.37, 0.2), (0.81, 0.13), (0.81, 0.23), (0.37, 0.3)], BLUE)],
        "drum": [ellipse(0.5, 0.62, 0.36, 0.22, RED), rect(0.14, 0.4, 0.86, 0.62, RED),
                 ellipse(0.5, 0.4, 0.36, 0.12, WHITE), line(0.3, 0.1, 0.45, 0.35, 0.04, BROWN),
                 line(0.72, 0.1, 0.57, 0.35, 0.04, BROWN)],
    },
    "nature": {
        "tree": [rect(0.44, 0.55, 0.56, 0.92, BROWN), circle(0.5, 0.38, 0.28, GREEN), circle(0.32, 0.5, 0.16, GREEN),
                 circle(0.68, 0.5, 0.16, GREEN)],
        "mountain": [poly([(0.05, 0.85), (0.38, 0.25), (0.7, 0.85)], GREY), poly([(0.4, 0.85), (0.68, 0.4),
                     (0.95, 0.85)], (110, 115, 125)), poly([(0.31, 0.38), (0.38, 0.25), (0.45, 0.38)], WHITE)],
        "leaf": [ellipse(0.5, 0.5, 0.22, 0.38, GREEN), line(0.5, 0.15, 0.5, 0.95, 0.025, DARK_GREEN)],
    },
    "people": {
        "smile": face("smile"),
        "wink": face("wink"),
        "figure": [circle(0.5, 0.2, 0.1, BLUE), line(0.5, 0.3, 0.5, 0.62, 0.06, BLUE),
                   line(0.5, 0.4, 0.28, 0.52, 0.05, BLUE), line(0.5, 0.4, 0.72, 0.52, 0.05, BLUE),
                   line(0.5, 0.62, 0.34, 0.9, 0.05, BLUE), line(0.5, 0.62, 0.66, 0.9, 0.05, BLUE)],
    },
    "shapes": {
        "star": [star(0.5, 0.52, 0.42, 0.18, 5, YELLOW)],
        "hexagon": [regular(0.5, 0.5, 0.4, 6, PURPLE)],
        "diamond": [poly([(0.5, 0.08), (0.85, 0.5), (0.5, 0.92), (0.15, 0.5)], SKY)],
    },
    "signs": {
        "stop": [regular(0.5, 0.5, 0.42, 8, RED, math.pi / 8), regular(0.5, 0.5, 0.36, 8, WHITE, math.pi / 8),
                 regular(0.5, 0.5, 0.33, 8, RED, math.pi / 8)],
        "arrow": [poly([(0.1, 0.4), (0.55, 0.4), (0.55, 0.2), (0.9, 0.5), (0.55, 0.8), (0.55, 0.6), (0.1, 0.6)],
                       GREEN)],
        "warning": [poly([(0.5, 0.1), (0.92, 0.86), (0.08, 0.86)], YELLOW), rect(0.46, 0.35, 0.54, 0.65, BLACK),
                    circle(0.5, 0.75, 0.045, BLACK)],
    },
    "sports": {
        "ball": [circle(0.5, 0.5, 0.4, WHITE), regular(0.5, 0.5, 0.14, 5, BLACK, -math.pi / 2),
                 ring(0.5, 0.5, 0.4, 0.03, BLACK)],
        "trophy": [rect(0.4, 0.78, 0.6, 0.9, BROWN), rect(0.46, 0.6, 0.54, 0.78, YELLOW),
                   ellipse(0.5, 0.35, 0.25, 0.28, YELLOW), rect(0.25, 0.1, 0.75, 0.35, YELLOW),
                   ring(0.22, 0.32, 0.1, 0.03, YELLOW), ring(0.78, 0.32, 0.1, 0.03, YELLOW)],
        "flag": [rect(0.2, 0.1, 0.25, 0.92, GREY), poly([(0.25, 0.12), (0.85, 0.28), (0.25, 0.45)], RED)],
    },
    "symbols": {
        "check": [line(0.18, 0.52, 0.4, 0.75, 0.12, GREEN), line(0.4, 0.75, 0.84, 0.25, 0.12, GREEN)],
        "cross": [line(0.2, 0.2, 0.8, 0.8, 0.12, RED), line(0.8, 0.2, 0.2, 0.8, 0.12, RED)],
        "plus": [rect(0.42, 0.15, 0.58, 0.85, BLUE), rect(0.15, 0.42, 0.85, 0.58, BLUE)],
    },
    "transport": {
        "car": [rect(0.1, 0.45, 0.9, 0.7, RED), poly([(0.25, 0.45), (0.35, 0.25), (0.65, 0.25), (0.75, 0.45)], RED),
                poly([(0.32, 0.44), (0.39, 0.3), (0.61, 0.3), (0.68, 0.44)], SKY), circle(0.28, 0.72, 0.1, BLACK),
                circle(0.72, 0.72, 0.1, BLACK)],
        "sailboat": [poly([(0.1, 0.7), (0.9, 0.7), (0.75, 0.85), (0.25, 0.85)], BROWN),
                     rect(0.48, 0.12, 0.52, 0.7, BROWN), poly([(0.52, 0.15), (0.85, 0.62), (0.52, 0.62)], WHITE),
                     poly([(0.48, 0.25), (0.48, 0.62), (0.2, 0.62)], SKY)],
        "rocket": [ellipse(0.5, 0.45, 0.14, 0.36, GREY), poly([(0.36, 0.6), (0.24, 0.82), (0.4, 0.75)], RED),
                   poly([(0.64, 0.6), (0.76, 0.82), (0.6, 0.75)], RED), circle(0.5, 0.38, 0.06, SKY),
                   poly([(0.44, 0.8), (0.56, 0.8), (0.5, 0.96)], ORANGE)],
    },
    "weather": {
        "sun": [star(0.5, 0.5, 0.45, 0.3, 12, ORANGE), circle(0.5, 0.5, 0.26, YELLOW)],
        "cloud": [circle(0.35, 0.58, 0.17, (235, 240, 248)), circle(0.55, 0.48, 0.22, (235, 240, 248)),
                  circle(0.72, 0.6, 0.15, (235, 240, 248)), rect(0.35, 0.6, 0.72, 0.75, (235, 240, 248))],
        "raindrop": [circle(0.5, 0.62, 0.24, BLUE), poly([(0.5, 0.1), (0.73, 0.55), (0.27, 0.55)], BLUE)],
    },
}


def main():
    for category, pictures in CATEGORIES.items():
        folder = os.path.join(OUT, category)
        os.makedirs(folder, exist_ok=True)
        for name, shapes in pictures.items():
            write_png(os.path.join(folder, name + ".png"), render(shapes))


if __name__ == "__main__":
    main()

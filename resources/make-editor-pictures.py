#!/usr/bin/env python3
"""Draws the editor's button pictures (16 x 16 on the magenta key colour) into bitmaps/editor/button-<id>.png.
The editor's turn, star, full-screen, information and bin buttons share the viewer page's pictures
(make-shell-pictures.py). Standard library only; run it again after a change and commit its outputs.

Each picture is a function of a point (x, y) in pixels (0 to 16, y down) that gives the colour there or None;
the layers of a picture are tried front to back.
"""
import math
import os

from pictures import keyed, write_png

HERE = os.path.dirname(os.path.abspath(__file__))
SIZE = 16

# The viewer pictures' colours, and a few more of the same weight.
BLUE = (38, 110, 200)
NAVY = (25, 70, 140)
DARK = (40, 48, 60)
GREY = (130, 138, 150)
LIGHT = (200, 205, 215)
WHITE = (250, 250, 250)
GREEN = (60, 160, 80)
ORANGE = (235, 140, 40)
YELLOW = (245, 200, 60)
RED = (210, 60, 60)
PINK = (235, 120, 150)
SKY = (120, 180, 235)
BROWN = (150, 100, 55)
DEEP_BROWN = (120, 80, 40)
WOOD = (240, 210, 160)
DEEP_ORANGE = (190, 110, 30)
PALE_ORANGE = (250, 200, 110)
FACE = (240, 240, 240)  # the button face that partly covered pixels blend with (pictures.keyed)


# ---- Geometry, in pixels --------------------------------------------------------------------------------

def box(x, y, l, t, r, b):
    """Inside the rectangle whose pixels run from column l and row t up to, not including, r and b."""
    return l <= x < r and t <= y < b


def ring_box(x, y, l, t, r, b, w=1):
    """On the w-pixel border just inside the rectangle l, t, r, b."""
    return box(x, y, l, t, r, b) and not box(x, y, l + w, t + w, r - w, b - w)


def round_box(x, y, l, t, r, b, rad):
    if not box(x, y, l, t, r, b):
        return False
    cx = min(max(x, l + rad), r - rad)
    cy = min(max(y, t + rad), b - rad)
    return (x - cx) ** 2 + (y - cy) ** 2 <= rad * rad


def disc(x, y, cx, cy, r):
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(x, y, cx, cy, r, w):
    return abs(math.hypot(x - cx, y - cy) - r) <= w / 2


def seg_dist(x, y, x1, y1, x2, y2):
    dx, dy = x2 - x1, y2 - y1
    n = dx * dx + dy * dy
    t = 0 if n == 0 else max(0.0, min(1.0, ((x - x1) * dx + (y - y1) * dy) / n))
    return math.hypot(x - (x1 + t * dx), y - (y1 + t * dy))


def line(x, y, x1, y1, x2, y2, w=1.0):
    return seg_dist(x, y, x1, y1, x2, y2) <= w / 2


def polyline(x, y, points, w=1.0):
    return any(line(x, y, *points[i], *points[i + 1], w) for i in range(len(points) - 1))


def inside(x, y, points):
    """Whether the point is inside the polygon (even-odd rule)."""
    hit = False
    n = len(points)
    for i in range(n):
        (x1, y1), (x2, y2) = points[i], points[(i + 1) % n]
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            hit = not hit
    return hit


def outline(x, y, points, w=1.0):
    return polyline(x, y, points + [points[0]], w)


def star_points(cx, cy, outer, inner, n=5, turn=-math.pi / 2):
    pts = []
    for i in range(2 * n):
        r = outer if i % 2 == 0 else inner
        a = turn + i * math.pi / n
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def regular(cx, cy, r, n, turn=-math.pi / 2):
    return [(cx + r * math.cos(turn + 2 * math.pi * i / n), cy + r * math.sin(turn + 2 * math.pi * i / n))
            for i in range(n)]


def rotated(x, y, cx, cy, degrees):
    """The point turned back by `degrees` about (cx, cy): test a turned shape in its upright frame."""
    a = math.radians(-degrees)
    dx, dy = x - cx, y - cy
    return cx + dx * math.cos(a) - dy * math.sin(a), cy + dx * math.sin(a) + dy * math.cos(a)


def arc(x, y, cx, cy, r, w, start, end):
    """On the ring between the angles start and end (degrees, clockwise from 3 o'clock, y down)."""
    if not ring(x, y, cx, cy, r, w):
        return False
    a = math.degrees(math.atan2(y - cy, x - cx)) % 360
    s, e = start % 360, end % 360
    return s <= a <= e if s <= e else a >= s or a <= e


def head(x, y, tip, back, half):
    """A triangular arrow head from its tip towards `back`, `half` wide on each side at the back."""
    (tx, ty), (bx, by) = tip, back
    dx, dy = tx - bx, ty - by
    n = math.hypot(dx, dy)
    px, py = -dy / n * half, dx / n * half
    return inside(x, y, [tip, (bx + px, by + py), (bx - px, by - py)])


def arc_arrow(x, y, cx, cy, r, w, start, end, length=4.0, half=2.6):
    """An arc from `start` to `end` (degrees, clockwise) with a head at `end`; a backward arc (end < start)
    runs anticlockwise."""
    lo, hi = (start, end) if end >= start else (end, start)
    if arc(x, y, cx, cy, r, w, lo, hi):
        return True
    step = 1 if end >= start else -1
    a = math.radians(end)
    back = (cx + r * math.cos(a), cy + r * math.sin(a))
    # along the tangent, the way the arc runs
    tip = (back[0] - step * math.sin(a) * length, back[1] + step * math.cos(a) * length)
    return head(x, y, tip, back, half)


def diagonal(x, y, ox, oy):
    """The point's distance along the rising diagonal from (ox, oy) towards the top right, and across it."""
    k = math.sqrt(0.5)
    return ((x - ox) - (y - oy)) * k, ((x - ox) + (y - oy)) * k


def grid(rows, colours):
    """A picture drawn pixel by pixel: one string per row, one character per pixel ('.' is the key)."""
    def shape(x, y):
        row = rows[int(y)] if 0 <= int(y) < len(rows) else ""
        ch = row[int(x)] if 0 <= int(x) < len(row) else "."
        return colours.get(ch)
    return shape


# ---- Pieces shared by several pictures ------------------------------------------------------------------

def sheet(x, y, l, t, r, b, fold=3):
    """A white page with a dark edge and, when `fold`, a folded top right corner; None outside it."""
    if not box(x, y, l, t, r, b):
        return None
    if fold and x >= r - fold and y < t + fold:
        # the corner: cut off beyond the diagonal, the fold's back below it, its edge on it
        beyond = (x - (r - fold)) - (y - t)
        if beyond > 0.5:
            return None
        return DARK if beyond > -0.5 or x >= r - 1 or y < t + 1 else LIGHT
    if ring_box(x, y, l, t, r, b):
        return DARK
    return WHITE


def photo(x, y, l, t, r, b, edge=DARK):
    """A small landscape: sky over a green hill, in a frame of `edge`."""
    if not box(x, y, l, t, r, b):
        return None
    if ring_box(x, y, l, t, r, b):
        return edge
    ground = t + (b - t) * 0.62 - 1.5 * math.sin((x - l) / max(1, r - l) * math.pi)
    if disc(x, y, r - 3, t + 3, 1.4):
        return YELLOW
    return GREEN if y >= ground else SKY


def layers(*parts):
    """The first part that colours the point wins."""
    def shape(x, y):
        for part in parts:
            c = part(x, y)
            if c:
                return c
        return None
    return shape


def magnifier(sign):
    def shape(x, y):
        if line(x, y, 10.2, 10.2, 14.3, 14.3, 2.6):
            return DARK
        if ring(x, y, 6.5, 6.5, 4.6, 1.6):
            return DARK
        if disc(x, y, 6.5, 6.5, 4.0):
            if box(x, y, 4, 6, 9, 7) or (sign > 0 and box(x, y, 6, 4, 7, 9)):
                return NAVY
            return WHITE
        return None
    return shape


# ---- The pictures ---------------------------------------------------------------------------------------

def order(front):
    """Bring forward (front=True) or send backward: the blue object in front of or behind the white one, with
    an arrow up or down in the free corner."""
    def white(x, y):
        if box(x, y, 1, 1, 10, 10):
            return DARK if ring_box(x, y, 1, 1, 10, 10) else WHITE
        return None

    def blue(x, y):
        if box(x, y, 6, 6, 15, 15):
            return NAVY if ring_box(x, y, 6, 6, 15, 15) else BLUE
        return None

    def arrow(x, y):
        if front:
            return GREEN if head(x, y, (13, 0), (13, 3.5), 3) or box(x, y, 12, 3.5, 14, 6) else None
        return GREEN if head(x, y, (3, 16), (3, 12.5), 3) or box(x, y, 2, 10, 4, 12.5) else None

    return layers(arrow, blue, white) if front else layers(arrow, white, blue)


def pencil(x, y):
    # along the pencil from its point (bottom left) to its end (top right), and across it
    a, c = diagonal(x, y, 1.5, 14.5)
    if a < 0 or a > 18:
        return None
    half = 2.6
    if a < 5.0:
        # the sharpened cone; its point is graphite
        if abs(c) <= half * a / 5.0:
            return DARK if a < 2.0 else WOOD
        return None
    if abs(c) > half:
        return None
    if a > 15.0:
        return PINK if abs(c) < half - 0.8 else RED
    if a > 13.5:
        return GREY
    if abs(c) > half - 0.9:
        return DEEP_ORANGE
    return ORANGE


def picture_from_file(x, y):
    # the folder in front at the bottom left, the photo behind it at the top right
    if box(x, y, 0, 8, 5, 9):
        return DEEP_ORANGE
    if box(x, y, 0, 9, 11, 16):
        if ring_box(x, y, 0, 9, 11, 16):
            return DEEP_ORANGE
        return ORANGE if y >= 11 else PALE_ORANGE
    return photo(x, y, 4, 1, 16, 11)


def symbol(x, y):
    pts = star_points(8, 8.6, 7.6, 3.0)
    return DARK if inside(x, y, pts) else None


def flip(vertical):
    def shape(x, y):
        if vertical:
            x, y = y, x
        # the mirror line, dashed
        if 7.5 <= x < 8.5 and int(y) % 3 != 2:
            return GREY
        left = [(6.5, 2), (6.5, 14), (0.5, 14)]
        right = [(9.5, 2), (9.5, 14), (15.5, 14)]
        if inside(x, y, left):
            return BLUE
        if outline(x, y, right, 1.0):
            return NAVY
        if inside(x, y, right):
            return SKY
        return None
    return shape


def text_t(x, y):
    if box(x, y, 2, 2, 14, 5) or box(x, y, 6, 2, 10, 14) or box(x, y, 4, 13, 12, 15):
        return DARK
    return None


def free_rotation(x, y):
    # a frame turned by 25 degrees under an arrow that turns clockwise
    if arc_arrow(x, y, 8, 8.5, 6.2, 1.6, 190, 290, 4.2, 2.6):
        return GREEN
    rx, ry = rotated(x, y, 8.5, 10.5, 25)
    if box(rx, ry, 4, 7, 13, 14):
        if ring_box(rx, ry, 4, 7, 13, 14, 1.2):
            return DARK
        return SKY if ry < 11.5 else GREEN
    return None


def properties(x, y):
    # a pen across the lower right of a sheet with lines
    a, c = diagonal(x, y, 7.5, 15.0)
    if 0 <= a <= 11 and abs(c) <= 1.7 * (min(a, 3) / 3):
        if a < 1.5:
            return DARK
        if a < 3:
            return WOOD
        return BLUE if abs(c) < 1.0 else NAVY
    s = sheet(x, y, 1, 0, 12, 16)
    if s == WHITE and 3 <= x < 10 and int(y) in (4, 7, 10) and not (int(y) == 10 and x >= 7):
        return GREY
    return s


def delete_object(x, y):
    if line(x, y, 3, 3, 13, 13, 3.0) or line(x, y, 13, 3, 3, 13, 3.0):
        return RED
    return None


def two_sheets(front_inner, back_inner):
    """A sheet in front of another, up and left of it; each inner part colours its sheet's white."""
    def shape(x, y):
        front = sheet(x, y, 5, 4, 15, 16)
        if front:
            return (front == WHITE and front_inner(x, y)) or front
        if box(x, y, 4, 3, 5, 16) or box(x, y, 4, 3, 15, 4):
            return None  # a gap of the key colour keeps the sheets apart
        back = sheet(x, y, 1, 0, 11, 12)
        return (back == WHITE and back_inner(x, y)) or back
    return shape


# Duplicate: the same photo on both sheets; copy: the same lines.
duplicate = two_sheets(lambda x, y: photo(x, y, 7, 8, 13, 14, NAVY), lambda x, y: photo(x, y, 3, 3, 9, 9, NAVY))
copy = two_sheets(lambda x, y: GREY if 7 <= x < 13 and int(y) in (8, 10, 12) else None,
                  lambda x, y: GREY if 3 <= x < 8 and int(y) in (4, 6, 8) else None)


def crop(x, y):
    if box(x, y, 3, 0, 5, 13) or box(x, y, 3, 11, 16, 13):
        return DARK
    if box(x, y, 0, 3, 13, 5) or box(x, y, 11, 3, 13, 16):
        return BLUE
    return None


def plain_margins(x, y):
    if box(x, y, 1, 2, 15, 14):
        if ring_box(x, y, 1, 2, 15, 14):
            return NAVY
        if box(x, y, 4, 5, 12, 11):
            return photo(x, y, 4, 5, 12, 11, DARK)
        return BLUE
    return None


ONE_TO_ONE = grid([
    "................",
    "................",
    "................",
    "...##......##...",
    "..###.....###...",
    ".####....####...",
    "...##......##...",
    "...##..##..##...",
    "...##..##..##...",
    "...##......##...",
    "...##......##...",
    "...##..##..##...",
    "...##..##..##...",
    ".######..######.",
    "................",
    "................",
], {"#": DARK})


def fit_to_window(x, y):
    # four arrows from the middle to the corners
    for sx in (-1, 1):
        for sy in (-1, 1):
            cx, cy = 8 + sx * 7, 8 + sy * 7  # the corner
            if inside(x, y, [(cx, cy), (cx - sx * 5.5, cy), (cx, cy - sy * 5.5)]):
                return BLUE
            if line(x, y, 8 + sx * 2.0, 8 + sy * 2.0, cx - sx * 2.5, cy - sy * 2.5, 2.0):
                return BLUE
    return None


HAND = grid([
    "......##........",
    "...##.#o##......",
    "..#oo##oo#o#....",
    "..#oo##oo##o#...",
    "...#oo#oo#oo#...",
    "...#oo#oo#oo#.##",
    ".##.#oooo#oo##o#",
    "#oo##ooooooo#oo#",
    "#ooo#oooooooooo#",
    ".#oooooooooooo#.",
    "..#ooooooooooo#.",
    "..#oooooooooo#..",
    "...#ooooooooo#..",
    "....#ooooooo#...",
    ".....#oooooo#...",
    ".....########...",
], {"#": DARK, "o": WHITE})

POINTER = grid([
    "...#............",
    "...##...........",
    "...#o#..........",
    "...#oo#.........",
    "...#ooo#........",
    "...#oooo#.......",
    "...#ooooo#......",
    "...#oooooo#.....",
    "...#ooooooo#....",
    "...#oooo#####...",
    "...#oo#oo#......",
    "...#o#.#oo#.....",
    "...##..#oo#.....",
    "...#....#oo#....",
    "........#oo#....",
    ".........##.....",
], {"#": DARK, "o": WHITE})


def eraser(x, y):
    if box(x, y, 1, 14, 15, 15):
        return GREY
    rx, ry = rotated(x, y, 8, 8, -40)
    if box(rx, ry, 1.5, 4.5, 14.5, 10.5):
        if ring_box(rx, ry, 1.5, 4.5, 14.5, 10.5, 1.1):
            return DARK
        return PINK if rx >= 7 else WHITE
    return None


def clear(x, y):
    # an arrow that turns back over the top to the left
    return BLUE if arc_arrow(x, y, 8.5, 9.5, 5.0, 2.0, 360, 180, 4.5, 3.0) else None


def checker(x, y):
    if ring_box(x, y, 1, 1, 15, 15):
        return DARK
    if box(x, y, 2, 2, 14, 14):
        return GREY if (int((x - 2) // 3) + int((y - 2) // 3)) % 2 else WHITE
    return None


def document_menu(x, y):
    if head(x, y, (13, 14), (13, 9), 3):
        return DARK
    s = sheet(x, y, 0, 0, 10, 16)
    if s == WHITE and 2 <= x < 8 and int(y) in (5, 8, 11):
        return GREY
    return s


def margins(x, y):
    s = sheet(x, y, 2, 0, 14, 16, 0)
    if s == WHITE:
        if box(x, y, 4, 3, 12, 13):
            return photo(x, y, 4, 3, 12, 13, BLUE)
        # the margin guides, dotted
        if (int(x) in (3, 12) or int(y) in (2, 13)) and (int(x) + int(y)) % 2 == 0:
            return SKY
    return s


def frame_line(x, y):
    if ring_box(x, y, 1, 2, 15, 14, 2):
        run = x - 1 if int(y) in (2, 3, 12, 13) else y - 2
        return BLUE if int(run) % 4 < 3 else None
    return None


def new_text(x, y):
    if box(x, y, 5, 2, 7, 14) or box(x, y, 2, 1, 5, 2) or box(x, y, 7, 1, 10, 2):
        return DARK
    if box(x, y, 2, 14, 5, 15) or box(x, y, 7, 14, 10, 15):
        return DARK
    if box(x, y, 11, 9, 13, 16) or box(x, y, 9, 11, 15, 13):
        return GREEN
    return None


def clipboard_picture(x, y):
    if box(x, y, 5, 0, 11, 3):
        return GREY if ring_box(x, y, 5, 0, 11, 3) else LIGHT
    if box(x, y, 5, 3, 11, 4):
        return GREY
    if box(x, y, 4, 6, 15, 15):
        return photo(x, y, 4, 6, 15, 15, DARK)
    if round_box(x, y, 1, 1, 13, 16, 1.5):
        return DEEP_BROWN if not round_box(x, y, 2, 2, 12, 15, 0.8) else BROWN
    return None


SHAPE_LINE = NAVY
SHAPE_FILL = BLUE


def shape_of(kind):
    """The five shape tools' outlines: a test of the edge and of the inside at a point."""
    if kind == "rectangle":
        return (lambda x, y: ring_box(x, y, 1, 3, 15, 13), lambda x, y: box(x, y, 1, 3, 15, 13))
    if kind == "rounded":
        return (lambda x, y: round_box(x, y, 1, 3, 15, 13, 3.5) and not round_box(x, y, 2, 4, 14, 12, 2.5),
                lambda x, y: round_box(x, y, 1, 3, 15, 13, 3.5))
    if kind == "ellipse":
        def e(x, y, a, b):
            return ((x - 8) / a) ** 2 + ((y - 8) / b) ** 2 <= 1
        return (lambda x, y: e(x, y, 7.2, 5.4) and not e(x, y, 6.0, 4.2), lambda x, y: e(x, y, 7.2, 5.4))
    if kind == "pentagon":
        pts = regular(8, 8.8, 7.4, 5)
        return (lambda x, y: outline(x, y, pts, 1.3), lambda x, y: inside(x, y, pts))
    pts = star_points(8, 8.8, 7.8, 3.3)
    return (lambda x, y: outline(x, y, pts, 1.2), lambda x, y: inside(x, y, pts))


def shape_tool(kind, filled):
    edge, fill = shape_of(kind)

    def shape(x, y):
        if edge(x, y):
            return SHAPE_LINE
        if filled and fill(x, y):
            return SHAPE_FILL
        return None
    return shape


def text_on_shape(x, y):
    tail = [(3, 11), (7, 11), (2.5, 15.5)]
    body = round_box(x, y, 0, 1, 16, 12, 3)
    if outline(x, y, tail, 1.0) and not round_box(x, y, 1, 2, 15, 11, 2):
        return DARK
    if inside(x, y, tail):
        return WHITE
    if body:
        if not round_box(x, y, 1, 2, 15, 11, 2):
            return DARK
        if 3 <= x < 13 and int(y) in (4, 6, 8) and not (int(y) == 8 and x >= 10):
            return GREY
        return WHITE
    return None


def clip_art(x, y):
    cx, cy = 8, 6.5
    if disc(x, y, cx, cy, 1.9):
        return YELLOW
    for i in range(5):
        a = -math.pi / 2 + i * 2 * math.pi / 5
        if disc(x, y, cx + 3.4 * math.cos(a), cy + 3.4 * math.sin(a), 2.3):
            return PINK if not ring(x, y, cx + 3.4 * math.cos(a), cy + 3.4 * math.sin(a), 2.3, 0.9) else RED
    if box(x, y, 7.5, 10, 8.5, 16):
        return GREEN
    rx, ry = rotated(x, y, 10.5, 13, -30)
    if ((rx - 10.5) / 2.4) ** 2 + ((ry - 13) / 1.1) ** 2 <= 1:
        return GREEN
    return None


def rich_text(x, y):
    if box(x, y, 0, 1, 8, 3) or box(x, y, 3, 1, 5, 10):
        return DARK
    # coloured lines beside the letter and below it, the last one short
    for l, t, r, colour in ((9, 4, 16, RED), (9, 7, 16, GREEN), (0, 11, 16, BLUE), (0, 14, 11, ORANGE)):
        if box(x, y, l, t, r, t + 2):
            return colour
    return None


def soft_brush(x, y):
    r = math.hypot(x - 8, y - 8)
    if r > 7.4:
        return None
    # full colour to 2.5 pixels out, then fading to the face
    t = 1.0 if r < 2.5 else max(0.0, 1 - (r - 2.5) / 5.4)
    t = t ** 0.8
    return tuple(int(BLUE[i] * t + FACE[i] * (1 - t) + 0.5) for i in range(3))


def paint_bucket(x, y):
    # the bucket tipped to the right with its handle over the mouth, its paint running from the lip
    if line(x, y, 13.2, 9.8, 13.6, 12.5, 1.8) or disc(x, y, 13.6, 13.4, 1.9):
        return BLUE
    rx, ry = rotated(x, y, 7, 9, 45)
    if ((rx - 7) / 4.6) ** 2 + ((ry - 6) / 1.9) ** 2 <= 1:
        return DARK if ((rx - 7) / 3.5) ** 2 + ((ry - 6) / 0.9) ** 2 > 1 else BLUE
    half = 4.5 - (ry - 6) * 0.12
    if 6 <= ry <= 14.5 and abs(rx - 7) <= half:
        return DARK if abs(rx - 7) > half - 1.2 or ry > 13.3 else LIGHT
    if arc(rx, ry, 7, 6, 4.4, 1.2, 180, 360):
        return DARK
    return None


def freehand(x, y):
    pts = [(1 + i * 0.25, 8 - 4.2 * math.sin((i * 0.25 - 1) / 13.5 * 2 * math.pi) *
            (0.6 + 0.4 * (i * 0.25) / 14)) for i in range(0, 57)]
    return BLUE if polyline(x, y, pts, 2.2) else None


def shapes(x, y):
    if box(x, y, 1, 1, 10, 10):
        return NAVY if ring_box(x, y, 1, 1, 10, 10) else BLUE
    if disc(x, y, 10.5, 10.5, 5.0):
        return DEEP_ORANGE if not disc(x, y, 10.5, 10.5, 4.0) else ORANGE
    return None


def style_outline(x, y):
    return DARK if ring_box(x, y, 2, 2, 14, 14, 2) else None


def style_filled(x, y):
    return BLUE if box(x, y, 2, 2, 14, 14) else None


def style_filled_outline(x, y):
    if ring_box(x, y, 2, 2, 14, 14, 2):
        return DARK
    return BLUE if box(x, y, 2, 2, 14, 14) else None


def dropper(x, y):
    # along the dropper from its tip (bottom left) to the bulb (top right), and across it
    a, c = diagonal(x, y, 1.2, 14.8)
    if disc(x, y, 12.2, 3.8, 3.0):
        return DARK
    if 11.0 <= a <= 12.6 and abs(c) <= 3.2:
        return DARK
    if 1.0 <= a < 11.0:
        half = 0.7 + 0.9 * min(1.0, (a - 1.0) / 3.0)
        if abs(c) <= half + 0.8:
            if abs(c) > half:
                return GREY
            return BLUE if a < 6.0 else WHITE
    if disc(x, y, 1.7, 14.3, 1.2):
        return BLUE
    return None


EDITOR_PICTURES = {
    143: order(True),
    144: order(False),
    145: pencil,
    146: rich_text,
    147: symbol,
    148: flip(False),
    149: flip(True),
    150: text_t,
    151: free_rotation,
    155: properties,
    159: delete_object,
    160: duplicate,
    161: crop,
    162: plain_margins,
    172: ONE_TO_ONE,
    173: fit_to_window,
    174: magnifier(+1),
    175: magnifier(-1),
    176: HAND,
    180: POINTER,
    181: eraser,
    184: clear,
    185: checker,
    187: document_menu,
    193: margins,
    194: copy,
    195: frame_line,
    204: new_text,
    205: clipboard_picture,
    207: shape_tool("rectangle", False),
    208: shape_tool("rounded", False),
    209: shape_tool("ellipse", False),
    210: shape_tool("pentagon", False),
    211: shape_tool("star", False),
    212: shape_tool("rectangle", True),
    213: shape_tool("rounded", True),
    214: shape_tool("ellipse", True),
    215: shape_tool("pentagon", True),
    216: shape_tool("star", True),
    217: text_on_shape,
    218: clip_art,
    219: picture_from_file,
    228: soft_brush,
    256: paint_bucket,
    257: freehand,
    258: shapes,
    259: style_outline,
    260: style_filled,
    261: style_filled_outline,
    262: dropper,
}


def main():
    folder = os.path.join(HERE, "bitmaps", "editor")
    os.makedirs(folder, exist_ok=True)
    for ident, picture in sorted(EDITOR_PICTURES.items()):
        shape = (lambda p: lambda u, v: p(u * SIZE, v * SIZE))(picture)
        write_png(os.path.join(folder, "button-%d.png" % ident), keyed(SIZE, SIZE, shape), alpha=False)


if __name__ == "__main__":
    main()

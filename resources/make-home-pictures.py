#!/usr/bin/env python3
"""Draws the home page's pictures into bitmaps/home/: the launcher's 48 x 48 entry pictures and their hot
variants, the tool bar's 24 x 24 pictures and hot variants, the logo mark (160 x 60) and the banner buttons'
strips of four 17 x 17 frames (normal, hot, pressed, disabled). Flat shapes with supersampled alpha edges.
Standard library only; run it again after a change and commit its outputs.
"""
import math
import os

from pictures import in_round_rect, render, write_png

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "bitmaps", "home")






# ---- Geometry ----------------------------------------------------------------------------------------------

def dist(u, v, x, y):
    return math.hypot(u - x, v - y)


def near_segment(u, v, x1, y1, x2, y2, width):
    dx, dy = x2 - x1, y2 - y1
    t = max(0.0, min(1.0, ((u - x1) * dx + (v - y1) * dy) / (dx * dx + dy * dy)))
    return dist(u, v, x1 + t * dx, y1 + t * dy) <= width / 2


def in_triangle(u, v, a, b, c):
    def side(p, q):
        return (q[0] - p[0]) * (v - p[1]) - (q[1] - p[1]) * (u - p[0])
    s1, s2, s3 = side(a, b), side(b, c), side(c, a)
    return (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)


def on_arc(u, v, cx, cy, radius, width, start, end):
    """A ring piece from angle start to end (degrees, clockwise from the x axis, y down)."""
    if abs(dist(u, v, cx, cy) - radius) > width / 2:
        return False
    a = math.degrees(math.atan2(v - cy, u - cx)) % 360
    start %= 360
    end %= 360
    return start <= a <= end if start <= end else a >= start or a <= end


# ---- Colours -----------------------------------------------------------------------------------------------

BLUE = (38, 110, 200, 255)
DEEP = (28, 72, 150, 255)
DARK = (44, 52, 64, 255)
GREY = (150, 158, 170, 255)
LIGHT = (222, 228, 236, 255)
WHITE = (252, 252, 252, 255)
GREEN = (60, 160, 80, 255)
ORANGE = (235, 140, 40, 255)
RED = (210, 60, 60, 255)
SKY = (120, 180, 235, 255)
YELLOW = (245, 200, 60, 255)
PURPLE = (130, 90, 190, 255)


def landscape(u, v, l, t, r, b):
    """A small photo: sky, a sun and two hills inside the rectangle."""
    w, h = r - l, b - t
    x, y = (u - l) / w, (v - t) / h
    if dist(x, y, 0.72, 0.3) < 0.13:
        return YELLOW
    if y > 0.62 - 0.35 * math.exp(-((x - 0.3) ** 2) / 0.05):
        return GREEN
    if y > 0.78 - 0.25 * math.exp(-((x - 0.75) ** 2) / 0.04):
        return (40, 130, 70, 255)
    return SKY


def photo(u, v, l, t, r, b, border=0.05):
    if not in_round_rect(u, v, l, t, r, b, 0.03):
        return None
    if l + border <= u <= r - border and t + border <= v <= b - border:
        return landscape(u, v, l + border, t + border, r - border, b - border)
    return WHITE if border < 0.06 else LIGHT


def framed_photo(u, v, l, t, r, b):
    if not in_round_rect(u, v, l, t, r, b, 0.04):
        return None
    if in_round_rect(u, v, l + 0.04, t + 0.04, r - 0.04, b - 0.04, 0.02):
        return landscape(u, v, l + 0.04, t + 0.04, r - 0.04, b - 0.04)
    return DEEP


# ---- Launcher entries (48 x 48) ----------------------------------------------------------------------------

def editor(u, v):
    d = (u - v) / math.sqrt(2)
    along = (u + v) / math.sqrt(2)
    if abs(d + 0.02) <= 0.075 and 0.55 <= along <= 1.3:
        if along < 0.66:
            return DARK if abs(d + 0.02) < 0.035 or along < 0.6 else (240, 205, 150, 255)
        if along > 1.2:
            return RED
        return ORANGE
    return framed_photo(u, v, 0.06, 0.1, 0.8, 0.74)


def batch(u, v):
    c = photo(u, v, 0.1, 0.36, 0.7, 0.9)
    if c:
        return c
    if in_round_rect(u, v, 0.22, 0.22, 0.82, 0.76, 0.03):
        return SKY if in_round_rect(u, v, 0.25, 0.25, 0.79, 0.73, 0.02) else WHITE
    if in_round_rect(u, v, 0.34, 0.08, 0.94, 0.62, 0.03):
        return (170, 205, 240, 255) if in_round_rect(u, v, 0.37, 0.11, 0.91, 0.59, 0.02) else WHITE
    return None


def page_layout(u, v):
    if not in_round_rect(u, v, 0.16, 0.04, 0.84, 0.96, 0.04):
        return None
    if not in_round_rect(u, v, 0.19, 0.07, 0.81, 0.93, 0.03):
        return GREY
    c = None
    if 0.25 <= u <= 0.75 and 0.13 <= v <= 0.47:
        c = landscape(u, v, 0.25, 0.13, 0.75, 0.47)
    elif 0.25 <= u <= 0.48 and 0.53 <= v <= 0.87:
        c = ORANGE
    elif 0.52 <= u <= 0.75 and 0.53 <= v <= 0.87:
        c = GREEN if v < 0.7 else BLUE
    return c or WHITE


def combine(u, v):
    if dist(u, v, 0.5, 0.5) < 0.13:
        if abs(u - 0.5) < 0.03 and abs(v - 0.5) < 0.08 or abs(v - 0.5) < 0.03 and abs(u - 0.5) < 0.08:
            return WHITE
        return BLUE
    c = photo(u, v, 0.04, 0.18, 0.5, 0.66)
    if c:
        return c
    return photo(u, v, 0.5, 0.34, 0.96, 0.82)


def gif(u, v):
    if not (0.04 <= u <= 0.96 and 0.16 <= v <= 0.84):
        return None
    if v < 0.28 or v > 0.72:
        hole = (int((u - 0.04) * 12) % 2 == 0) and (0.19 <= v <= 0.25 or 0.75 <= v <= 0.81)
        return WHITE if hole else DARK
    if abs(u - 0.5) < 0.015:
        return DARK
    # two frames of a bouncing ball
    if u < 0.5:
        return ORANGE if dist(u, v, 0.27, 0.42) < 0.1 else SKY
    return ORANGE if dist(u, v, 0.73, 0.58) < 0.1 else SKY


def printer(u, v):
    if 0.26 <= u <= 0.74 and 0.06 <= v <= 0.36:
        if in_round_rect(u, v, 0.28, 0.08, 0.72, 0.36, 0.01):
            return landscape(u, v, 0.3, 0.1, 0.7, 0.36) if v < 0.34 else WHITE
        return GREY
    if in_round_rect(u, v, 0.06, 0.34, 0.94, 0.76, 0.08):
        if dist(u, v, 0.82, 0.45) < 0.03:
            return GREEN
        return DARK
    if 0.26 <= u <= 0.74 and 0.7 <= v <= 0.94:
        if 0.32 <= u <= 0.68 and abs(v - 0.8) < 0.015 or 0.32 <= u <= 0.6 and abs(v - 0.87) < 0.015:
            return GREY
        return WHITE
    return None


def gear(u, v, cx, cy, outer, inner, hole, teeth, colour):
    r = dist(u, v, cx, cy)
    if r < hole:
        return None
    a = math.atan2(v - cy, u - cx)
    tooth = math.cos(a * teeth) > 0.1
    if r <= inner or (r <= outer and tooth):
        return colour
    return None


def process(u, v):
    c = gear(u, v, 0.62, 0.62, 0.34, 0.25, 0.1, 8, BLUE)
    if c:
        return c
    c = gear(u, v, 0.28, 0.3, 0.22, 0.15, 0.06, 6, ORANGE)
    return c


def capture(u, v):
    # a screen with a selection frame over it
    if 0.42 <= u <= 0.58 and 0.74 <= v <= 0.86:
        return GREY
    if 0.28 <= u <= 0.72 and 0.86 <= v <= 0.92:
        return GREY
    if in_round_rect(u, v, 0.04, 0.1, 0.96, 0.76, 0.04):
        inner = in_round_rect(u, v, 0.08, 0.14, 0.92, 0.72, 0.02)
        if not inner:
            return DARK
        in_sel = 0.26 <= u <= 0.74 and 0.26 <= v <= 0.6
        edge = in_sel and not (0.29 <= u <= 0.71 and 0.29 <= v <= 0.57)
        dashed = edge and int((u + v) * 14) % 2 == 0
        if dashed:
            return RED
        c = landscape(u, v, 0.08, 0.14, 0.92, 0.72)
        if not in_sel:
            return tuple(int(ch * 0.6 + 40) for ch in c[:3]) + (255,)
        return c
    return None


def picker(u, v):
    # an eye dropper with a drop of colour
    d = (u + v - 1.0) / math.sqrt(2)  # across the dropper
    along = (u - v) / math.sqrt(2)    # from bottom left (-) to top right (+)
    if dist(u, v, 0.72, 0.28) < 0.14:
        return DARK
    if abs(d) <= 0.05 and -0.4 <= along <= 0.2:
        if along < -0.3:
            return GREY
        return (200, 230, 250, 255) if abs(d) < 0.03 and along < 0.1 else GREY
    if abs(d) <= 0.1 and 0.14 <= along <= 0.22:
        return DARK
    # the drop
    if dist(u, v, 0.2, 0.86) < 0.09 or in_triangle(u, v, (0.2, 0.66), (0.12, 0.84), (0.28, 0.84)):
        return RED
    return None


def sheet(u, v, l, t, r, b, colour):
    fold = 0.12
    if not (l <= u <= r and t <= v <= b):
        return None
    if u - (r - fold) > v - t:
        return None
    if u >= r - fold and v <= t + fold:
        return LIGHT
    if l + 0.03 <= u <= r - 0.03 and t + 0.03 <= v <= b - 0.03:
        return colour
    return GREY


def convert(u, v):
    if on_arc(u, v, 0.5, 0.5, 0.38, 0.07, 200, 340):
        return BLUE
    if on_arc(u, v, 0.5, 0.5, 0.38, 0.07, 20, 160):
        return GREEN
    if in_triangle(u, v, (0.84, 0.28), (0.96, 0.46), (0.76, 0.46)):
        return BLUE
    if in_triangle(u, v, (0.16, 0.72), (0.04, 0.54), (0.24, 0.54)):
        return GREEN
    c = sheet(u, v, 0.3, 0.26, 0.7, 0.74, WHITE)
    if c == WHITE and 0.37 <= u <= 0.63 and 0.42 <= v <= 0.66:
        return landscape(u, v, 0.37, 0.42, 0.63, 0.66)
    return c


def rename(u, v):
    # a name tag with a text cursor
    body = in_round_rect(u, v, 0.22, 0.3, 0.94, 0.7, 0.06)
    point = in_triangle(u, v, (0.04, 0.5), (0.24, 0.3), (0.24, 0.7))
    if not (body or point):
        return None
    if dist(u, v, 0.2, 0.5) < 0.05:
        return WHITE
    if 0.34 <= u <= 0.72 and 0.44 <= v <= 0.56:
        return WHITE if int((u - 0.34) * 20) % 3 != 2 else YELLOW
    if abs(u - 0.8) < 0.018 and 0.38 <= v <= 0.62:
        return WHITE
    return ORANGE


def paper(u, v):
    c = sheet(u, v, 0.14, 0.04, 0.86, 0.96, WHITE)
    if c != WHITE:
        return c
    if abs(u - 0.28) < 0.012:
        return (230, 120, 120, 255)
    for k in range(7):
        if abs(v - (0.26 + k * 0.1)) < 0.012 and 0.2 <= u <= 0.8:
            return SKY
    return c


def viewer(u, v):
    # a magnifier over a row of pictures
    r = dist(u, v, 0.58, 0.44)
    if r < 0.22:
        return landscape(u, v, 0.36, 0.22, 0.8, 0.66) if r < 0.17 else DARK
    if near_segment(u, v, 0.74, 0.6, 0.92, 0.86, 0.11):
        return DARK
    for l in (0.04, 0.36, 0.68):
        c = photo(u, v, l, 0.62, l + 0.28, 0.9)
        if c:
            return c
    return None


LAUNCH = [
    ("editor", editor),
    ("batch", batch),
    ("layout", page_layout),
    ("combine", combine),
    ("gif", gif),
    ("print", printer),
    ("process", process),
    ("capture", capture),
    ("picker", picker),
    ("convert", convert),
    ("rename", rename),
    ("paper", paper),
    ("viewer", viewer),
]


# ---- Tool bar (24 x 24) ------------------------------------------------------------------------------------

def options(u, v):
    # three sliders
    for k, knob in enumerate((0.32, 0.68, 0.46)):
        y = 0.22 + k * 0.28
        if dist(u, v, knob, y) < 0.1:
            return BLUE
        if abs(v - y) < 0.04 and 0.08 <= u <= 0.92:
            return GREY
    return None


def language(u, v):
    r = dist(u, v, 0.5, 0.5)
    if r > 0.44:
        return None
    if r > 0.38:
        return DEEP
    x = u - 0.5
    lon = abs(abs(x) - 0.2 * math.sqrt(max(0.0, 1 - ((v - 0.5) / 0.4) ** 2))) < 0.035
    lat = abs(v - 0.5) < 0.03 or abs(v - 0.3) < 0.03 or abs(v - 0.7) < 0.03
    if lon or lat or abs(x) < 0.03:
        return WHITE
    return BLUE


def guide(u, v):
    # an open book
    if 0.06 <= u <= 0.94 and 0.2 <= v <= 0.84:
        curve = 0.06 * math.cos((u - 0.5) * math.pi)
        if v < 0.2 + curve:
            return None
        if abs(u - 0.5) < 0.025:
            return DEEP
        if v > 0.78 - curve * 0.3:
            return DEEP
        side = u - 0.5
        for k in range(3):
            y = 0.36 + k * 0.13
            if abs(v - y - curve * 0.5) < 0.025 and 0.1 < abs(side) < 0.36:
                return SKY
        return WHITE if 0.09 <= u <= 0.91 else DEEP
    return None


def service(u, v):
    # a speech bubble with three dots
    bubble = in_round_rect(u, v, 0.06, 0.12, 0.94, 0.7, 0.16)
    tail = in_triangle(u, v, (0.24, 0.62), (0.46, 0.62), (0.2, 0.9))
    if not (bubble or tail):
        return None
    for x in (0.3, 0.5, 0.7):
        if dist(u, v, x, 0.41) < 0.065:
            return WHITE
    return GREEN


TOOLS = [("options", options), ("language", language), ("guide", guide), ("service", service)]


# ---- Variants ----------------------------------------------------------------------------------------------

def brighter(shape, amount=0.22):
    """The hot look: colours lifted towards white and a soft disc behind the picture."""
    def hot(u, v):
        c = shape(u, v)
        if c:
            return tuple(int(ch + (255 - ch) * amount) for ch in c[:3]) + (c[3],)
        if dist(u, v, 0.5, 0.5) < 0.5:
            return (120, 170, 230, 46)
        return None
    return hot


# ---- Logo (160 x 60) ---------------------------------------------------------------------------------------

def logo(u, v):
    # three photo cards fanned around the middle, the middle one a landscape; u runs to 160 / 60
    cx = 80 / 60
    if in_round_rect(u, v, cx - 0.38, 0.04, cx + 0.38, 0.96, 0.07):
        if in_round_rect(u, v, cx - 0.33, 0.09, cx + 0.33, 0.91, 0.04):
            return landscape(u, v, cx - 0.33, 0.09, cx + 0.33, 0.91)
        return DEEP
    for angle, colour in ((-24, ORANGE), (24, GREEN)):
        a = math.radians(angle)
        x = (u - cx) * math.cos(a) + (v - 0.95) * math.sin(a)
        y = -(u - cx) * math.sin(a) + (v - 0.95) * math.cos(a) + 0.95
        if in_round_rect(x + cx, y, cx - 0.34, 0.1, cx + 0.34, 0.86, 0.06):
            inner = in_round_rect(x + cx, y, cx - 0.3, 0.14, cx + 0.3, 0.82, 0.04)
            return colour if inner else WHITE
    return None


# ---- Banner buttons (4 frames of 17 x 17) ------------------------------------------------------------------

FRAME_COLOURS = [(96, 108, 126, 255), BLUE, DEEP, (190, 196, 204, 255)]


def refresh(colour):
    def shape(u, v):
        if on_arc(u, v, 0.5, 0.52, 0.3, 0.13, 330, 250):
            return colour
        if in_triangle(u, v, (0.5, 0.04), (0.5, 0.42), (0.78, 0.22)):
            return colour
        return None
    return shape


def eye(colour, open_):
    def shape(u, v):
        upper = 0.5 - 0.3 * math.sqrt(max(0.0, 1 - ((u - 0.5) / 0.44) ** 2))
        lower = 0.5 + 0.3 * math.sqrt(max(0.0, 1 - ((u - 0.5) / 0.44) ** 2))
        if abs(u - 0.5) > 0.46:
            return None
        if open_:
            if dist(u, v, 0.5, 0.5) < 0.14:
                return colour
            if upper <= v <= lower:
                inside_u = 0.5 - 0.22 * math.sqrt(max(0.0, 1 - ((u - 0.5) / 0.34) ** 2))
                inside_l = 0.5 + 0.22 * math.sqrt(max(0.0, 1 - ((u - 0.5) / 0.34) ** 2))
                if abs(u - 0.5) < 0.34 and inside_u <= v <= inside_l:
                    return None
                return colour
            return None
        # closed: the lower lid line with lashes
        if abs(v - lower + 0.14) < 0.06 and abs(u - 0.5) < 0.44 and v > 0.5:
            return colour
        for x in (0.26, 0.5, 0.74):
            y0 = lower - 0.14 + 0.02
            if near_segment(u, v, x, y0, x + (x - 0.5) * 0.3, y0 + 0.16, 0.08):
                return colour
        return None
    return shape


def strip(shapes, size=17):
    frames = [render(size, size, s) for s in shapes]
    rows = []
    for y in range(size):
        row = []
        for k, f in enumerate(frames):
            if k == 2:
                # pressed: one pixel down and right
                src = f[y - 1] if y > 0 else [(0, 0, 0, 0)] * size
                row.extend([(0, 0, 0, 0)] + src[:-1])
            else:
                row.extend(f[y])
        rows.append(row)
    return rows


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, shape in LAUNCH:
        write_png(os.path.join(OUT, "launch-%s.png" % name), render(48, 48, shape))
        write_png(os.path.join(OUT, "launch-%s-hot.png" % name), render(48, 48, brighter(shape)))
    for name, shape in TOOLS:
        write_png(os.path.join(OUT, "tool-%s.png" % name), render(24, 24, shape))
        write_png(os.path.join(OUT, "tool-%s-hot.png" % name), render(24, 24, brighter(shape)))
    write_png(os.path.join(OUT, "logo.png"), render(160, 60, logo))
    banners = [
        ("banner-request", [refresh(c) for c in FRAME_COLOURS]),
        ("banner-show", [eye(c, True) for c in FRAME_COLOURS]),
        ("banner-hide", [eye(c, False) for c in FRAME_COLOURS]),
    ]
    for name, shapes in banners:
        write_png(os.path.join(OUT, name + ".png"), strip(shapes))


if __name__ == "__main__":
    main()

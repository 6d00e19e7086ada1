#!/usr/bin/env python3
"""Draws the resize dialog's lock pictures into bitmaps/lock-139.png (the proportions are kept: a
bracket joins the width and height fields through a closed padlock) and lock-140.png (the bracket is open and
so is the padlock). 16 x 40 pixels with alpha. Standard library only; run it again after a change and commit
its outputs.
"""
import os

from pictures import in_round_rect, render, write_png

HERE = os.path.dirname(os.path.abspath(__file__))
WIDTH, HEIGHT = 16, 40
LINE = (90, 98, 110, 255)
BODY = (200, 150, 40, 255)
SHACKLE = (110, 118, 130, 255)


def lock(closed):
    # u and v are in units of the height; the picture is 0.4 wide.
    def shape(u, v):
        x, y = u * HEIGHT, v * HEIGHT  # pixels
        # The bracket: from the middle of the width field's row down to the height field's row.
        gap = not closed and 13 <= y <= 27
        if not gap and (1.5 <= x <= 3 and 5 <= y <= 35 or 0 <= x <= 3 and (5 <= y <= 6.5 or 33.5 <= y <= 35)):
            return LINE
        # The padlock's body.
        if in_round_rect(x, y, 5, 20, 15, 28, 1.5):
            if 9.2 <= x <= 10.8 and 22.5 <= y <= 25.5:
                return (90, 60, 10, 255)
            return BODY
        # The shackle: a ring above the body, lifted and turned aside when open.
        lift = 0 if closed else 4
        cx, cy = 10, 16 - lift
        d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
        if 2.6 <= d <= 4.2 and y <= cy:
            return SHACKLE
        legs = (6 <= x <= 7.6) if closed else False
        if (legs or 12.4 <= x <= 14) and cy <= y <= 20:
            return SHACKLE
        return None

    return shape


def main():
    folder = os.path.join(HERE, "bitmaps")
    os.makedirs(folder, exist_ok=True)
    for ident, closed in ((139, True), (140, False)):
        write_png(os.path.join(folder, "lock-%d.png" % ident), render(WIDTH, HEIGHT, lock(closed)))


if __name__ == "__main__":
    main()

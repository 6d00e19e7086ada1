#!/usr/bin/env python3
"""Draws the side panel's own button pictures: the previous and next picture arrows (16 x 16 on the magenta
key colour, ids 202 and 203) into bitmaps/panel/. The panel's other buttons share the viewer page's pictures
(make-shell-pictures.py). Standard library only; run it again after a change and commit its outputs.
"""
import os

from pictures import keyed, write_png

HERE = os.path.dirname(os.path.abspath(__file__))
BLUE = (38, 110, 200)






def arrow(direction):
    """A solid triangle with a short shaft, pointing left (-1) or right (+1)."""
    def shape(u, v):
        x = u if direction > 0 else 1 - u
        # shaft
        if 0.14 <= x <= 0.52 and 0.4 <= v <= 0.6:
            return BLUE
        # head: its tip at x 0.88, its base at x 0.46
        if 0.46 <= x <= 0.88:
            half = 0.36 * (0.88 - x) / 0.42
            if abs(v - 0.5) <= half:
                return BLUE
        return None
    return shape


def main():
    folder = os.path.join(HERE, "bitmaps", "panel")
    os.makedirs(folder, exist_ok=True)
    for ident, direction in ((202, -1), (203, +1)):
        write_png(os.path.join(folder, "button-%d.png" % ident), keyed(16, 16, arrow(direction)), alpha=False)


if __name__ == "__main__":
    main()

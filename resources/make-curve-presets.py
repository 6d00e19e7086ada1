#!/usr/bin/env python3
"""Writes the curves dialog's built-in presets into CurvePresets/BuiltIn/ and prints their menu texts.

Each file is a curve control's points text: C<channels>(x,y x,y ...)... with points on 0..255, sorted by x,
from x 0 to x 255. Run from resources/: python3 make-curve-presets.py > /tmp/texts (the printed lines go into
the curves block of lang/en.lang).
"""
import os

ID = [(0, 0), (255, 255)]

# Single curves, for the saturation and lightness modes (and, on every channel, for the colour mode).
SINGLE = {
    "raise": [(0, 0), (128, 160), (255, 255)],
    "raise-more": [(0, 0), (128, 192), (255, 255)],
    "lower": [(0, 0), (128, 96), (255, 255)],
    "lower-more": [(0, 0), (128, 64), (255, 255)],
    "s-curve": [(0, 0), (64, 48), (192, 208), (255, 255)],
    "strong-s-curve": [(0, 0), (64, 32), (192, 224), (255, 255)],
    "flat-curve": [(0, 0), (64, 80), (192, 176), (255, 255)],
    "raise-low": [(0, 0), (64, 96), (160, 170), (255, 255)],
    "raise-high": [(0, 0), (96, 96), (192, 224), (255, 255)],
    "lower-low": [(0, 0), (64, 32), (160, 160), (255, 255)],
    "lower-high": [(0, 0), (96, 96), (192, 160), (255, 255)],
    "invert": [(0, 255), (255, 0)],
    "solarize": [(0, 0), (128, 255), (255, 0)],
    "lift-floor": [(0, 40), (255, 255)],
    "lower-ceiling": [(0, 0), (255, 215)],
    "compress": [(0, 40), (255, 215)],
    "expand": [(0, 0), (40, 0), (215, 255), (255, 255)],
    "steps": [(0, 0), (63, 0), (64, 85), (127, 85), (128, 170), (191, 170), (192, 255), (255, 255)],
}

# The rows of the single-curve menu: (menu text, file) or None for a separator.
SINGLE_ROWS = [
    ("Raise", "raise"), ("Raise more", "raise-more"), ("Lower", "lower"), ("Lower more", "lower-more"), None,
    ("S curve", "s-curve"), ("Strong S curve", "strong-s-curve"), ("Flatter curve", "flat-curve"), None,
    ("Raise the low end", "raise-low"), ("Raise the high end", "raise-high"), ("Lower the low end", "lower-low"),
    ("Lower the high end", "lower-high"), None,
    ("Invert", "invert"), ("Solarize", "solarize"), ("Steps", "steps"), None,
    ("Lift the floor", "lift-floor"), ("Lower the ceiling", "lower-ceiling"), ("Compress", "compress"),
    ("Expand", "expand"), None,
]

# Colour presets: one curve per channel (red, green, blue).
RGB = {
    "rgb-lighter": [SINGLE["raise"]] * 3,
    "rgb-much-lighter": [SINGLE["raise-more"]] * 3,
    "rgb-darker": [SINGLE["lower"]] * 3,
    "rgb-much-darker": [SINGLE["lower-more"]] * 3,
    "rgb-contrast": [SINGLE["s-curve"]] * 3,
    "rgb-strong-contrast": [SINGLE["strong-s-curve"]] * 3,
    "rgb-less-contrast": [SINGLE["flat-curve"]] * 3,
    "rgb-negative": [SINGLE["invert"]] * 3,
    "rgb-solarize": [SINGLE["solarize"]] * 3,
    "rgb-posterize": [SINGLE["steps"]] * 3,
    "rgb-warm": [[(0, 0), (128, 144), (255, 255)], ID, [(0, 0), (128, 112), (255, 255)]],
    "rgb-warmer": [[(0, 0), (128, 160), (255, 255)], [(0, 0), (128, 132), (255, 255)], [(0, 0), (128, 96), (255, 255)]],
    "rgb-cool": [[(0, 0), (128, 112), (255, 255)], ID, [(0, 0), (128, 144), (255, 255)]],
    "rgb-cooler": [[(0, 0), (128, 96), (255, 255)], [(0, 0), (128, 124), (255, 255)], [(0, 0), (128, 160), (255, 255)]],
    "rgb-sepia": [[(0, 20), (128, 150), (255, 255)], [(0, 10), (128, 130), (255, 235)], [(0, 0), (128, 100), (255, 200)]],
    "rgb-green": [ID, [(0, 0), (128, 150), (255, 255)], ID],
    "rgb-magenta": [[(0, 0), (128, 140), (255, 255)], [(0, 0), (128, 110), (255, 255)], [(0, 0), (128, 140), (255, 255)]],
    "rgb-cross": [SINGLE["s-curve"], SINGLE["strong-s-curve"], [(0, 40), (255, 215)]],
    "rgb-faded": [[(0, 40), (255, 230)]] * 3,
    "rgb-matte": [[(0, 30), (64, 60), (192, 200), (255, 240)]] * 3,
}

RGB_ROWS = [
    ("Lighter", "rgb-lighter"), ("Much lighter", "rgb-much-lighter"), ("Darker", "rgb-darker"),
    ("Much darker", "rgb-much-darker"), None,
    ("More contrast", "rgb-contrast"), ("Strong contrast", "rgb-strong-contrast"),
    ("Less contrast", "rgb-less-contrast"), None,
    ("Negative", "rgb-negative"), ("Solarize", "rgb-solarize"), ("Posterize", "rgb-posterize"), None,
    ("Warm", "rgb-warm"), ("Warmer", "rgb-warmer"), ("Cool", "rgb-cool"), ("Cooler", "rgb-cooler"), None,
    ("Sepia", "rgb-sepia"), ("Green tint", "rgb-green"), ("Magenta tint", "rgb-magenta"), None,
    ("Cross process", "rgb-cross"), ("Faded", "rgb-faded"), ("Matte", "rgb-matte"), None,
]


def points_text(channels):
    return "C%d" % len(channels) + "".join(
        "(" + " ".join("%d,%d" % p for p in points) + ")" for points in channels)


def main():
    assert len(RGB_ROWS) == 26 and len(SINGLE_ROWS) == 23
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "CurvePresets", "BuiltIn")
    os.makedirs(folder, exist_ok=True)
    for name, points in SINGLE.items():
        with open(os.path.join(folder, name + ".curve"), "w") as f:
            f.write(points_text([points]) + "\n")
    for name, channels in RGB.items():
        with open(os.path.join(folder, name + ".curve"), "w") as f:
            f.write(points_text(channels) + "\n")
    for rows in (RGB_ROWS, SINGLE_ROWS):
        for row in rows:
            if row:
                print("Effects.Curves.Preset.%s=%s" % (row[1], row[0]))


if __name__ == "__main__":
    main()

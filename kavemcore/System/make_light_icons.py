#!/usr/bin/env python3
"""Writes the light strip's camera icons, of our own drawing: 18 x 18,
8-bit with the engine's display palette, a glyph in ink on the face as
the status panel's pictures -- IBrightness.bmp a sun, IContrast.bmp a
half-filled disc, IGain.bmp rising bars, IShutter.bmp a ring of blades
(the strip writes "Tv" over it).

    make_light_icons.py [folder]"""

import math
import sys

from make_status_pictures import write_pictures

SIZE = 18
CENTRE = 8.5


def sun(put):
    for y in range(SIZE):
        for x in range(SIZE):
            if (x - CENTRE) ** 2 + (y - CENTRE) ** 2 <= 9:
                put(x, y)
    for k in range(8):
        a = k * math.pi / 4
        for r in (5.5, 6.5, 7.5):
            put(int(round(CENTRE + r * math.cos(a))), int(round(CENTRE + r * math.sin(a))))


def contrast(put):
    for y in range(SIZE):
        for x in range(SIZE):
            d = (x - CENTRE) ** 2 + (y - CENTRE) ** 2
            if 36 <= d <= 56 or (d < 36 and x < CENTRE):
                put(x, y)


def gain(put):
    for bar in range(4):
        left = 2 + 4 * bar
        for y in range(14 - 3 * bar, 16):
            for x in range(left, left + 3):
                put(x, y)


def shutter(put):
    for y in range(SIZE):
        for x in range(SIZE):
            d = math.hypot(x - CENTRE, y - CENTRE)
            a = math.atan2(y - CENTRE, x - CENTRE)
            if 6.5 <= d <= 8 or (3 <= d < 6.5 and int((a + math.pi) / (math.pi / 3) + d / 4) % 2 == 0):
                put(x, y)


GLYPHS = {"IBrightness": sun, "IContrast": contrast, "IGain": gain, "IShutter": shutter}


if __name__ == "__main__":
    write_pictures(GLYPHS, SIZE, sys.argv[1] if len(sys.argv) > 1 else ".")

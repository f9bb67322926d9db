#!/usr/bin/env python3
"""Writes the status panel's mode pictures, of our own drawing: 24 x 24,
8-bit with the engine's display palette, a glyph in ink (176) on the button
face (184) -- PSStandard.bmp a stone's outline, PSScan.bmp a camera,
PSAuto.bmp a turning arrow, PSManual.bmp a pointing hand.

    make_status_pictures.py [folder]"""

import math
import os
import sys

from make_defsys import bitmap

SIZE = 24
FACE, INK = 184, 176


def stone(put):
    for x in range(4, 20):
        put(x, 8)
    for i in range(4):
        put(8 + i, 8 - i)
        put(15 - i, 8 - i)
    for x in range(11, 13):
        put(x, 4)
    for i in range(12):
        put(4 + i * 8 // 12, 8 + i)
        put(19 - i * 8 // 12, 8 + i)


def camera(put):
    for x in range(3, 21):
        put(x, 7)
        put(x, 19)
    for y in range(7, 20):
        put(3, y)
        put(20, y)
    for x in range(8, 14):
        put(x, 5)
    for y in range(10, 17):
        for x in range(8, 16):
            if (x - 11.5) ** 2 + (y - 13) ** 2 <= 9:
                put(x, y)


def turn(put):
    for step in range(0, 300, 6):
        a = math.radians(step)
        put(int(round(12 + 8 * math.cos(a))), int(round(12 + 8 * math.sin(a))))
    for d in range(4):
        put(20 - d, 12 - d)
        put(20 + d, 12 - d)


def hand(put):
    for y in range(4, 20):
        put(10, y)
        put(13, y)
    for x in range(10, 14):
        put(x, 4)
    for x in range(13, 19):
        put(x, 11)
        put(x, 20)
    for y in range(11, 21):
        put(18, y)
    for y in range(14, 21):
        put(6, y)
    for x in range(6, 10):
        put(x, 14)
        put(x, 20)


GLYPHS = {"PSStandard": stone, "PSScan": camera, "PSAuto": turn, "PSManual": hand}


def picture(glyph, size=SIZE):
    rows = [[FACE] * size for _ in range(size)]

    def put(x, y):
        if 0 <= x < size and 0 <= y < size:
            rows[y][x] = INK

    glyph(put)
    return rows


def write_pictures(glyphs, size, folder):
    for name, glyph in glyphs.items():
        with open(os.path.join(folder, name + ".bmp"), "wb") as f:
            f.write(bitmap(picture(glyph, size)))


if __name__ == "__main__":
    write_pictures(GLYPHS, SIZE, sys.argv[1] if len(sys.argv) > 1 else ".")

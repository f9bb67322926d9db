#!/usr/bin/env python3
"""Writes the laser marking's pictures and sound, of our own drawing:
LineModes.bmp, the dash styles of the template editor (72 x 160, tiles of
36 x 20: column 0 a form that is on, column 1 one that is off, row n style
n), the preview panel's 48 x 48 buttons PVDiamond, PVModel, PVMark, PVClear
(and the *1 pictures shown under the mouse), and Error.wav, a short low
buzz.

    make_laser_pictures.py [folder]"""

import math
import os
import sys

from make_defsys import bitmap, wave_file

FACE, INK, OFF, HOT = 184, 176, 187, 249

# Per style: (double line, dash length, gap) with dash 0 solid.
STYLES = [(False, 0, 0), (False, 1, 2), (False, 4, 3), (False, 8, 3),
          (True, 0, 0), (True, 1, 2), (True, 4, 3), (True, 8, 3)]


def line_modes():
    rows = [[FACE] * 72 for _ in range(160)]
    for n, (double, dash, gap) in enumerate(STYLES):
        for column, ink in ((0, INK), (1, OFF)):
            ys = (n * 20 + 8, n * 20 + 12) if double else (n * 20 + 10,)
            for y in ys:
                for x in range(3, 33):
                    if dash == 0 or (x - 3) % (dash + gap) < dash:
                        rows[y][column * 36 + x] = ink
    return rows


def button(glyph, face):
    rows = [[face] * 48 for _ in range(48)]
    for i in range(48):
        rows[0][i] = rows[47][i] = rows[i][0] = rows[i][47] = INK

    def put(x, y):
        if 0 <= x < 48 and 0 <= y < 48:
            rows[y][x] = INK

    glyph(put)
    return rows


def diamond(put):
    for x in range(10, 38):
        put(x, 18)
    for i in range(8):
        put(14 + i, 18 - i)
        put(33 - i, 18 - i)
    for i in range(20):
        put(10 + i * 14 // 20, 18 + i)
        put(37 - i * 14 // 20, 18 + i)


def model(put):
    for a in range(0, 360, 3):
        r = math.radians(a)
        put(int(round(24 + 16 * math.cos(r))), int(round(24 + 12 * math.sin(r))))


def mark(put):
    for y in (16, 24, 32):
        for x in range(8, 40):
            put(x, y)
    for i in range(24):
        put(12 + i, 12 + i)
        put(35 - i, 12 + i)


def clear(put):
    for y in (16, 24, 32):
        for x in range(8, 40):
            put(x, y)
    for a in range(0, 300, 6):
        r = math.radians(a)
        put(int(round(24 + 10 * math.cos(r))), int(round(24 + 10 * math.sin(r))))


def buzz(rate=22050, millis=200):
    n = rate * millis // 1000
    return wave_file(bytes(int(128 + 70 * (1 if (i * 220 * 2 // rate) % 2 else -1)
                               * math.sin(math.pi * i / n)) for i in range(n)), rate)


if __name__ == "__main__":
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    with open(os.path.join(folder, "LineModes.bmp"), "wb") as f:
        f.write(bitmap(line_modes()))
    for name, glyph in (("PVDiamond", diamond), ("PVModel", model), ("PVMark", mark), ("PVClear", clear)):
        for suffix, face in (("", FACE), ("1", HOT)):
            with open(os.path.join(folder, name + suffix + ".bmp"), "wb") as f:
                f.write(bitmap(button(glyph, face)))
    with open(os.path.join(folder, "Error.wav"), "wb") as f:
        f.write(buzz())

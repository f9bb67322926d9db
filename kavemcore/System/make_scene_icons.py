#!/usr/bin/env python3
"""Writes the scene panel's tool-button icons, of our own drawing: for each
prefix a normal (<prefix>0.bmp) and a highlighted (<prefix>1.bmp) picture,
24 x 20, 8-bit with the engine's display palette: a glyph in ink (176) on
the button face (184), lit (255) on a darker face (180) when highlighted.

    make_scene_icons.py [folder]"""

import os
import sys

from make_defsys import bitmap

WIDTH, HEIGHT = 24, 20
FACE, INK, HOT_FACE, HOT_INK = 184, 176, 180, 255


def frame(put):
    for x in range(4, 20):
        put(x, 3)
        put(x, 16)
    for y in range(3, 17):
        put(4, y)
        put(19, y)


def arrows(put):
    for i in range(16):
        put(4 + i, 10)
        put(12, 2 + i)
    for d in range(1, 4):
        for s in (-d, d):
            put(4 + d, 10 + s)
            put(19 - d, 10 + s)
            put(12 + s, 2 + d)
            put(12 + s, 17 - d)


def cross(put):
    for i in range(12):
        put(6 + i, 4 + i)
        put(17 - i, 4 + i)


def camera(put):
    for x in range(4, 20):
        put(x, 6)
        put(x, 16)
    for y in range(6, 17):
        put(4, y)
        put(19, y)
    for x in range(9, 15):
        put(x, 4)
    for y in range(9, 14):
        for x in range(9, 15):
            if (x - 11.5) ** 2 + (y - 11) ** 2 <= 7:
                put(x, y)


def disc(put):
    for y in range(3, 17):
        for x in range(5, 19):
            if abs((x - 11.5) ** 2 + (y - 9.5) ** 2 - 36) <= 7:
                put(x, y)


def bars(put):
    for k in range(4):
        for y in range(16 - 3 * k, 17):
            for x in range(5 + 4 * k, 8 + 4 * k):
                put(x, y)


def holder(put):
    for x in range(7, 17):
        put(x, 8)
    for y in range(9, 17):
        put(11, y)
        put(12, y)
    for x in range(5, 19):
        put(x, 17)
    for y in range(3, 8):
        for x in range(12 - (y - 2), 12 + (y - 2)):
            put(x, y)


def lines(put):
    for y in (5, 9, 13):
        for x in range(5, 19):
            put(x, y)


GLYPHS = {
    "ActwS": disc, "MoveS": arrows, "FrmeS": frame, "VisaS": bars, "ActsS": cross,
    "ClerS": cross, "PhotS": camera, "CamrS": camera, "ToolS": arrows, "HoldS": holder,
    "LMSS": disc, "Msmot": disc, "Mspht": camera, "Lphs": bars, "PRRS": lines,
}


def icon(glyph, highlighted):
    face, ink = (HOT_FACE, HOT_INK) if highlighted else (FACE, INK)
    rows = [[face] * WIDTH for _ in range(HEIGHT)]

    def put(x, y):
        if 0 <= x < WIDTH and 0 <= y < HEIGHT:
            rows[y][x] = ink

    glyph(put)
    return rows


if __name__ == "__main__":
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    for prefix, glyph in GLYPHS.items():
        for state in (0, 1):
            with open(os.path.join(folder, "%s%d.bmp" % (prefix, state)), "wb") as f:
                f.write(bitmap(icon(glyph, state == 1)))

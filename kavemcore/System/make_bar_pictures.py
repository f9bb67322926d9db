#!/usr/bin/env python3
"""Writes the workspace bar's pictures and the about panel's picture, of our
own drawing, 8-bit with the engine's display palette: Undo.bmp and Redo.bmp
(32 x 32, a curved arrow to the left or right on the button face 184) and
Rizi.bmp (56 x 112, a cut stone in outline).

    make_bar_pictures.py [folder]"""

import math
import os
import sys

from make_defsys import bitmap

FACE, INK, LIGHT = 184, 176, 188


def arrow(to_left):
    rows = [[FACE] * 32 for _ in range(32)]
    cx, cy, r = 16, 18, 9
    for a in range(0, 181, 2):
        t = math.radians(a)
        x = int(round(cx + r * math.cos(t)))
        y = int(round(cy - r * math.sin(t)))
        for dy in (0, 1):
            rows[y + dy][x] = INK
    tip_x = cx + r if to_left else cx - r
    for i in range(5):
        for x in range(tip_x - i, tip_x + i + 1):
            rows[cy + 5 - i][x] = INK
    return rows


def stone():
    w, h = 56, 112
    rows = [[FACE] * w for _ in range(h)]
    for y in range(h):
        if y < 24:
            half = 14 + y
        else:
            half = max(0, int((h - 8 - y) * 27 / (h - 32)))
        for x in (w // 2 - half, w // 2 + half - 1):
            if 0 <= x < w:
                rows[y][x] = INK
    for x in range(w // 2 - 14, w // 2 + 14):
        rows[0][x] = INK
    for x in range(1, w - 1):
        rows[24][x] = LIGHT
    return rows


if __name__ == "__main__":
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    for name, rows in (("Undo", arrow(True)), ("Redo", arrow(False)), ("Rizi", stone())):
        with open(os.path.join(folder, name + ".bmp"), "wb") as f:
            f.write(bitmap(rows))

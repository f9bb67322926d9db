#!/usr/bin/env python3
"""Writes the icons of the scene views' object rows, of our own drawing,
each 16 x 16, 8-bit with the engine's display palette on the item face
(184); the S0 picture is the resting one, S1 the one under the pointer:
VisoS0/VisoS1.bmp, an eye (shown in the view); ActoS0/ActoS1.bmp, an
arrow onto a dot (the current object); RemoS0/RemoS1.bmp, a cross
(remove the row); InfoS0/InfoS1.bmp, a letter i (the read-outs of the
layer handle row); RefrS0/RefrS1.bmp, a ray bent at a surface (the group
defect row's refraction button); DefoS.bmp, a stone's outline crossed by
a bent ray (the figure row's refraction drawer button, one picture for
both looks). PnloS0/PnloS1.bmp are make_panel_buttons.py's.

    make_row_icons.py [folder]"""

import os
import sys

from make_defsys import bitmap

FACE, INK, LIT, RED = 184, 176, 255, 228


def blank():
    return [[FACE] * 16 for _ in range(16)]


def eye(hovered):
    rows = blank()
    for x in range(2, 14):
        half = min(x - 2, 13 - x, 3)
        for y in range(8 - half, 8 + half + 1):
            edge = y in (8 - half, 8 + half)
            rows[y][x] = INK if edge else (LIT if hovered else FACE)
    for y in range(6, 11):
        for x in range(6, 10):
            if (x - 7.5) ** 2 + (y - 8) ** 2 <= 4:
                rows[y][x] = INK
    return rows


def current(hovered):
    rows = blank()
    for y in range(3, 13):
        reach = 6 - abs(y - 8)
        for x in range(3, 3 + max(reach, 0)):
            rows[y][x] = LIT if hovered and x > 3 else INK
    for y in range(6, 11):
        for x in range(10, 14):
            if (x - 11.5) ** 2 + (y - 8) ** 2 <= 3:
                rows[y][x] = INK
    return rows


def cross(hovered):
    rows = blank()
    ink = RED if hovered else INK
    for i in range(3, 12):
        for dx in (0, 1):
            rows[i + dx][i] = ink
            rows[i + dx][15 - i] = ink
    return rows


def info(hovered):
    rows = blank()
    ink = LIT if hovered else INK
    for y in range(3, 5):
        for x in range(7, 9):
            rows[y][x] = ink
    for y in range(6, 13):
        for x in range(7, 9):
            rows[y][x] = ink
    for x in range(5, 11):
        rows[12][x] = ink
    rows[6][6] = ink
    return rows


def refraction(hovered):
    rows = blank()
    ink = LIT if hovered else INK
    for x in range(2, 14):
        rows[8][x] = INK
    for i in range(6):
        rows[2 + i][3 + i] = ink
    for i in range(7):
        rows[8 + i][8 + i // 2] = ink
    return rows


def refracted_stone():
    rows = blank()
    for x in range(2, 14):
        rows[6][x] = INK  # girdle
    for i in range(3):
        rows[5 - i][3 + i] = INK  # crown
        rows[5 - i][12 - i] = INK
    for x in range(5, 11):
        rows[3][x] = INK  # table
    for i in range(7):
        rows[7 + i][2 + i] = INK  # pavilion
        rows[7 + i][13 - i] = INK
    for i in range(4):
        rows[1 + i][4 + i // 2] = LIT  # the ray in, bent at the table
        rows[4 + i][6 + i] = LIT
    return rows


ICONS = (
    ("VisoS0", eye(False)), ("VisoS1", eye(True)),
    ("ActoS0", current(False)), ("ActoS1", current(True)),
    ("RemoS0", cross(False)), ("RemoS1", cross(True)),
    ("InfoS0", info(False)), ("InfoS1", info(True)),
    ("RefrS0", refraction(False)), ("RefrS1", refraction(True)),
    ("DefoS", refracted_stone()),
)

if __name__ == "__main__":
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    for name, rows in ICONS:
        with open(os.path.join(folder, name + ".bmp"), "wb") as f:
            f.write(bitmap(rows))

#!/usr/bin/env python3
"""Writes the menu item pictures of our own drawing, each 16 x 16, 8-bit
with the engine's display palette on the item face (184): Submenu.bmp, an
arrow pointing right; IMenuCheck.bmp, a box with a check mark;
IMenuUncheck.bmp, the empty box.

    make_menu_icons.py [folder]"""

import os
import sys

from make_defsys import bitmap

FACE, INK, BOX = 184, 176, 255


def blank():
    return [[FACE] * 16 for _ in range(16)]


def submenu():
    rows = blank()
    for y in range(3, 13):
        half = 5 - abs(y - 7.5) + 0.5
        for x in range(6, 6 + int(half) + 1):
            rows[y][x] = INK
    return rows


def box(checked):
    rows = blank()
    for y in range(2, 14):
        for x in range(2, 14):
            edge = y in (2, 13) or x in (2, 13)
            rows[y][x] = INK if edge else BOX
    if checked:
        for x, y in ((4, 8), (5, 9), (6, 10), (7, 9), (8, 8), (9, 7), (10, 6), (11, 5)):
            rows[y][x] = INK
            rows[y - 1][x] = INK
    return rows


if __name__ == "__main__":
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    for name, rows in (("Submenu", submenu()), ("IMenuCheck", box(True)), ("IMenuUncheck", box(False))):
        with open(os.path.join(folder, name + ".bmp"), "wb") as f:
            f.write(bitmap(rows))

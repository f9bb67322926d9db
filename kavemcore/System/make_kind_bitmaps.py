#!/usr/bin/env python3
"""Writes the kind pictures that lists show beside objects and files, of our
own drawing, 8-bit with the engine's display palette, 14 x 28 each: the
picture on the list's background over the same picture selected. Diamond,
Defect, Deflink (a defect finder's link), Inclusion, Layer, Crystal and Default go into this folder as
Name.bmp; the file kinds (TXT.BMP ... BMP.BMP: a page with the kind's
first letter) are laid out beside the program.

    make_kind_bitmaps.py [folder]"""

import os
import sys

from make_defsys import bitmap

BACK, INK = 180, 187
SIDE = 14

# 3 x 5 letters, rows top first.
LETTERS = {
    "T": ["###", ".#.", ".#.", ".#.", ".#."],
    "D": ["##.", "#.#", "#.#", "#.#", "##."],
    "I": ["###", ".#.", ".#.", ".#.", "###"],
    "C": [".##", "#..", "#..", "#..", ".##"],
    "H": ["#.#", "#.#", "###", "#.#", "#.#"],
    "F": ["###", "#..", "##.", "#..", "#.."],
    "M": ["#.#", "###", "###", "#.#", "#.#"],
    "B": ["##.", "#.#", "##.", "#.#", "##."],
}


def line(cells, x0, y0, x1, y1):
    n = max(abs(x1 - x0), abs(y1 - y0), 1)
    for i in range(n + 1):
        cells.add((round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n)))


def diamond():
    c = set()
    line(c, 4, 2, 9, 2)
    line(c, 4, 2, 1, 5)
    line(c, 9, 2, 12, 5)
    line(c, 1, 5, 12, 5)
    line(c, 1, 5, 6, 12)
    line(c, 12, 5, 7, 12)
    return c


def defect():
    return {(x, y) for x in range(14) for y in range(14) if (x - 6.5) ** 2 + (y - 6.5) ** 2 <= 9}


def link():
    # Two rings of a chain, overlapping on the diagonal.
    c = set()
    for x0, y0 in ((2, 2), (6, 6)):
        line(c, x0 + 1, y0, x0 + 4, y0)
        line(c, x0 + 5, y0 + 1, x0 + 5, y0 + 4)
        line(c, x0 + 4, y0 + 5, x0 + 1, y0 + 5)
        line(c, x0, y0 + 4, x0, y0 + 1)
    return c


def inclusion():
    return {(x, y) for x in range(14) for y in range(14) if 12 <= (x - 6.5) ** 2 + (y - 6.5) ** 2 <= 25}


def layer():
    c = set()
    for y in (4, 9):
        line(c, 1, y, 12, y)
    for x in (1, 12):
        line(c, x, 4, x, 9)
    return c


def crystal():
    c = set()
    line(c, 6, 1, 1, 6)
    line(c, 1, 6, 6, 12)
    line(c, 6, 12, 12, 6)
    line(c, 12, 6, 6, 1)
    line(c, 1, 6, 12, 6)
    return c


def default():
    c = set()
    for a, b in (((2, 2), (11, 2)), ((11, 2), (11, 11)), ((11, 11), (2, 11)), ((2, 11), (2, 2))):
        line(c, *a, *b)
    return c


def page(letter):
    c = set()
    line(c, 2, 1, 8, 1)
    line(c, 8, 1, 11, 4)
    line(c, 11, 4, 11, 12)
    line(c, 11, 12, 2, 12)
    line(c, 2, 12, 2, 1)
    line(c, 8, 1, 8, 4)
    line(c, 8, 4, 11, 4)
    for y, row in enumerate(LETTERS[letter]):
        for x, ch in enumerate(row):
            if ch == "#":
                c.add((5 + x, 6 + y))
    return c


def picture(cells):
    rows = []
    for back, ink in ((BACK, INK), (INK, BACK)):
        for y in range(SIDE):
            rows.append([ink if (x, y) in cells else back for x in range(SIDE)])
    return rows


FILE_KINDS = ("TXT", "DAT", "INI", "CPP", "H", "FRM", "DOC", "MMD", "MMP", "BMP")

if __name__ == "__main__":
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    kinds = [("Diamond.bmp", diamond()), ("Defect.bmp", defect()), ("Deflink.bmp", link()), ("Inclusion.bmp", inclusion()),
             ("Layer.bmp", layer()), ("Crystal.bmp", crystal()), ("Default.bmp", default())]
    kinds += [(kind + ".BMP", page(kind[0])) for kind in FILE_KINDS]
    for name, cells in kinds:
        with open(os.path.join(folder, name), "wb") as f:
            f.write(bitmap(picture(cells)))

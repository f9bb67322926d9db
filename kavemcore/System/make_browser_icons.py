#!/usr/bin/env python3
"""Writes the file browser's pictures of our own drawing, 8-bit with the
engine's display palette: Updir.bmp (an arrow up out of a folder) and
Listmode.bmp (rows in columns), 16 x 16 on the button face (184); the
list icons DefIcon.bmp (a folder), DefFile.bmp (a page) and the object
icons IDiamond, ICrystal, IModel, IDefect, IMethod and IObject, 20 x 20
on the list background (191).

    make_browser_icons.py [folder]"""

import os
import sys

from make_defsys import bitmap

FACE, LIST, INK, PAPER, FOLDER = 184, 191, 176, 255, 231


def blank(size, colour):
    return [[colour] * size for _ in range(size)]


def rect(rows, x0, y0, x1, y1, fill, edge=INK):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            border = y in (y0, y1) or x in (x0, x1)
            rows[y][x] = edge if border else fill


def updir():
    rows = blank(16, FACE)
    rect(rows, 1, 6, 14, 14, FOLDER)
    for y in range(1, 11):
        rows[y][8] = INK
    for d in range(1, 4):
        rows[1 + d][8 - d] = INK
        rows[1 + d][8 + d] = INK
    return rows


def listmode():
    rows = blank(16, FACE)
    for column in (1, 9):
        for row in (2, 7, 12):
            rect(rows, column, row, column + 1, row + 1, INK)
            for x in range(column + 3, column + 6):
                rows[row][x] = INK
    return rows


def folder():
    rows = blank(20, LIST)
    rect(rows, 2, 4, 8, 6, FOLDER)
    rect(rows, 2, 6, 17, 16, FOLDER)
    return rows


def page():
    rows = blank(20, LIST)
    rect(rows, 4, 2, 15, 17, PAPER)
    for y in (6, 9, 12):
        for x in range(6, 14):
            rows[y][x] = INK
    return rows


def diamond(colour):
    rows = blank(20, LIST)
    for y in range(3, 17):
        half = 7 - abs(y - 9.5) + 0.5
        for x in range(int(10 - half), int(10 + half)):
            rows[y][x] = colour
    return rows


def dot(colour):
    rows = blank(20, LIST)
    for y in range(20):
        for x in range(20):
            if (x - 9.5) ** 2 + (y - 9.5) ** 2 <= 36:
                rows[y][x] = colour
    return rows


def square(colour):
    rows = blank(20, LIST)
    rect(rows, 4, 4, 15, 15, colour)
    return rows


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    pictures = {
        "Updir": updir(), "Listmode": listmode(), "DefIcon": folder(), "DefFile": page(),
        "IDiamond": diamond(PAPER), "ICrystal": diamond(FOLDER), "IModel": square(PAPER),
        "IDefect": dot(INK), "IMethod": square(FOLDER), "IObject": square(FACE),
    }
    for name, rows in pictures.items():
        with open(os.path.join(out, name + ".bmp"), "wb") as f:
            f.write(bitmap(rows))

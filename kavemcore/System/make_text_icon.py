#!/usr/bin/env python3
"""Writes DefText.bmp, of our own drawing, 8-bit with the engine's display
palette: the 20 x 20 icon of a text row (a sheet with four lines of text),
drawn before each line of the hardware test's result list.

    make_text_icon.py [system-folder]"""

import os
import sys

from make_defsys import bitmap


def text_icon():
    back, sheet, edge, ink = 184, 255, 176, 201
    rows = [[back] * 20 for _ in range(20)]
    for y in range(2, 18):
        for x in range(4, 16):
            rows[y][x] = edge if x in (4, 15) or y in (2, 17) else sheet
    for y in (5, 8, 11, 14):
        for x in range(6, 14 if y != 14 else 11):
            rows[y][x] = ink
    return rows


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(folder, "DefText.bmp"), "wb") as f:
        f.write(bitmap(text_icon()))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the cutting-list entry icons of our own drawing: IYield*.bmp, each
40 x 20 with the plain face left of the marked one (20 x 20 each), 8-bit
with the engine's display palette. A cut stone outline, blue when the
entry's cutting is available and grey with a red cross when it is not
(the "No" icons); a white square in the lower left corner marks the main
list, a black one in the lower right corner the additional list.

    make_yield_icons.py [folder]"""

import os
import sys

from make_defsys import bitmap

FACE, MARKED_FACE, INK, GEM, GREY_GEM, CROSS, WHITE, BLACK = 184, 190, 176, 201, 181, 228, 255, 0


def inside_gem(x, y):
    """A brilliant seen from the side: crown above the girdle row 6, pavilion
    down to the culet at row 15."""
    if 2 <= y <= 5:
        return abs(x - 9.5) <= 4 + (y - 2)
    if 6 <= y <= 15:
        return abs(x - 9.5) <= 7.5 * (15 - y) / 9
    return False


def face(available, white, black, marked):
    rows = []
    for y in range(20):
        row = []
        for x in range(20):
            colour = MARKED_FACE if marked else FACE
            if inside_gem(x, y):
                edge = not (inside_gem(x - 1, y) and inside_gem(x + 1, y) and inside_gem(x, y - 1)
                            and inside_gem(x, y + 1))
                colour = INK if edge else (GEM if available else GREY_GEM)
            if not available and 3 <= y <= 14 and (abs((x - 3) - (y - 3)) <= 0 or abs((16 - x) - (y - 3)) <= 0):
                colour = CROSS
            if white and 14 <= y <= 18 and 1 <= x <= 5:
                colour = INK if y in (14, 18) or x in (1, 5) else WHITE
            if black and 14 <= y <= 18 and 14 <= x <= 18:
                colour = BLACK
            row.append(colour)
        rows.append(row)
    return rows


def icon(available, white, black):
    plain = face(available, white, black, False)
    marked = face(available, white, black, True)
    return [a + b for a, b in zip(plain, marked)]


if __name__ == "__main__":
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    for bits in range(8):
        white, black, available = bits & 1, bits & 2, bits & 4
        name = "IYield" + ("" if available else "No") + ("White" if white else "") + ("Black" if black else "")
        with open(os.path.join(folder, name + ".bmp"), "wb") as f:
            f.write(bitmap(icon(available, white, black)))

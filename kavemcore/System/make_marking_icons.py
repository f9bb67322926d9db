#!/usr/bin/env python3
"""Writes the row icons of the diamond selection page, of our own drawing,
40 x 20 with the plain face left of the selected one (20 x 20 each), 8-bit
with the engine's display palette: Mdm<s><f><r>.bmp for each
diamond row (s 1 shown, 0 hidden: a blue or grey stone; f 1 fixed: a dark
pin in the upper right corner; r 1 for D1, 2 for D2, 0 for neither: one or
two red bars in the lower left corner) and Mdl100.bmp, a sawing layer (two
dark lines around a light band).

    make_marking_icons.py [folder]"""

import os
import sys

from make_defsys import bitmap

FACE, MARKED_FACE, INK, GEM, GREY_GEM, PIN, ROLE, BAND = 184, 190, 176, 201, 181, 0, 228, 190


def inside_gem(x, y):
    if 3 <= y <= 6:
        return abs(x - 9.5) <= 3 + (y - 3)
    if 7 <= y <= 16:
        return abs(x - 9.5) <= 6.5 * (16 - y) / 9
    return False


def diamond(shown, fixed, role, marked):
    rows = []
    for y in range(20):
        row = []
        for x in range(20):
            colour = MARKED_FACE if marked else FACE
            if inside_gem(x, y):
                edge = not (inside_gem(x - 1, y) and inside_gem(x + 1, y) and inside_gem(x, y - 1)
                            and inside_gem(x, y + 1))
                colour = INK if edge else (GEM if shown else GREY_GEM)
            if fixed and 15 <= x <= 18 and 1 <= y <= 4:
                colour = PIN
            if role and 14 <= y <= 18 and (x in (1, 2) or (role == 2 and x in (4, 5))):
                colour = ROLE
            row.append(colour)
        rows.append(row)
    return rows


def layer(marked):
    rows = []
    for y in range(20):
        rows.append([INK if y in (7, 12) else BAND if 8 <= y <= 11 else MARKED_FACE if marked else FACE
                     for _ in range(20)])
    return rows


def faces(draw):
    return [a + b for a, b in zip(draw(False), draw(True))]


if __name__ == "__main__":
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    for shown in (0, 1):
        for fixed in (0, 1):
            for role in (0, 1, 2):
                with open(os.path.join(folder, "Mdm%i%i%i.bmp" % (shown, fixed, role)), "wb") as f:
                    f.write(bitmap(faces(lambda marked: diamond(shown, fixed, role, marked))))
    with open(os.path.join(folder, "Mdl100.bmp"), "wb") as f:
        f.write(bitmap(faces(layer)))

#!/usr/bin/env python3
"""Writes the picture of the marking panel's holder button, of our own
drawing: HolderCtrl.bmp, 24 x 20 (the button, drawn from its corner under
its frame), 8-bit with the engine's display palette on the button face
(184): a stone, lit, standing in the cup of a holder on its rod and foot.

    make_holder_picture.py [folder]"""

import os
import sys

from make_defsys import bitmap

FACE, INK, LIT, METAL = 184, 176, 255, 178
WIDTH, HEIGHT = 24, 20
MARGIN = 2  # the frame and bevel of the button


def holder():
    rows = [[FACE] * WIDTH for _ in range(HEIGHT)]

    def put(x, y, colour):
        rows[MARGIN + y][MARGIN + x] = colour

    # The stone: table, crown, girdle and pavilion down to the culet.
    outline = {1: (8, 11), 2: (7, 12), 3: (6, 13), 4: (6, 13), 5: (7, 12), 6: (8, 11), 7: (9, 10)}
    for y, (left, right) in outline.items():
        for x in range(left, right + 1):
            edge = x in (left, right) or y in (1, 7)
            put(x, y, INK if edge else LIT)
    # The cup under the girdle, the rod and the foot.
    for x in range(5, 15):
        put(x, 8, METAL if 6 <= x <= 13 else INK)
    for y in (9, 10):
        put(5, y, INK)
        put(14, y, INK)
        for x in range(6, 14):
            put(x, y, METAL)
    for y in range(11, 14):
        for x in (9, 10):
            put(x, y, INK)
    for x in range(4, 16):
        put(x, 14, INK)
    return rows


if __name__ == "__main__":
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    with open(os.path.join(folder, "HolderCtrl.bmp"), "wb") as f:
        f.write(bitmap(holder()))

#!/usr/bin/env python3
"""Writes the panel button pictures of the scene views' object rows, of our
own drawing, each 16 x 16, 8-bit with the engine's display palette on the
item face (184): PnloS0.bmp, a small closed panel (title bar and frame);
PnloS1.bmp, the same panel open, its client area lit.

    make_panel_buttons.py [folder]"""

import os
import sys

from make_defsys import bitmap

FACE, INK, TITLE, LIT = 184, 176, 182, 255


def panel(open_):
    rows = [[FACE] * 16 for _ in range(16)]
    for y in range(2, 14):
        for x in range(2, 14):
            edge = y in (2, 13) or x in (2, 13)
            if edge:
                rows[y][x] = INK
            elif y <= 5:
                rows[y][x] = TITLE
            elif open_:
                rows[y][x] = LIT
    return rows


if __name__ == "__main__":
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    for name, rows in (("PnloS0", panel(False)), ("PnloS1", panel(True))):
        with open(os.path.join(folder, name + ".bmp"), "wb") as f:
            f.write(bitmap(rows))

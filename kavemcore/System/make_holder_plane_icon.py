#!/usr/bin/env python3
"""Writes IHolderPlane.bmp, the grip of the scenes' holder plane indicator,
of our own drawing: 65 x 32, 8-bit with the engine's display palette.
Column 0 holds the colour keys (row 0 the transparent colour, row 1 the
line colour, the orange nearest (255, 85, 0), row 2 the text colour 210,
row 3 the colour of the drag difference, yellow); columns 1-32 are the
coarse grip (a large up-and-down arrow), columns 33-64 the fine grip (a
small arrow between scale ticks), each a framed button.

    make_holder_plane_icon.py [folder]"""

import os
import sys

from make_defsys import bitmap

CLEAR, FACE, FRAME, INK = 0, 184, 176, 255
LINE, TEXT, DIFFERENCE = 244, 210, 246
SIZE = 32


def button():
    rows = [[FACE] * SIZE for _ in range(SIZE)]
    for i in range(SIZE):
        for a, b in ((0, i), (SIZE - 1, i), (i, 0), (i, SIZE - 1)):
            rows[a][b] = FRAME
    for corner in ((0, 0), (0, SIZE - 1), (SIZE - 1, 0), (SIZE - 1, SIZE - 1)):
        rows[corner[0]][corner[1]] = CLEAR
    return rows


def arrow(rows, top, bottom, head, shaft):
    """An up-and-down arrow about the middle column pair."""
    middle = SIZE // 2
    for y in range(top, bottom + 1):
        for x in range(middle - shaft, middle + shaft):
            rows[y][x] = INK
    for k in range(head):
        for x in range(middle - 1 - k, middle + 1 + k):
            rows[top + k][x] = INK
            rows[bottom - k][x] = INK


def coarse():
    rows = button()
    arrow(rows, 3, SIZE - 4, 8, 2)
    return rows


def fine():
    rows = button()
    arrow(rows, 9, SIZE - 10, 4, 1)
    for y in (5, 10, 16, 21, 26):
        for x in range(4, 10 if y == 16 else 8):
            rows[y][x] = INK
    return rows


def icon():
    keys = [CLEAR, LINE, TEXT, DIFFERENCE] + [CLEAR] * (SIZE - 4)
    left, right = coarse(), fine()
    return [[keys[y]] + left[y] + right[y] for y in range(SIZE)]


if __name__ == "__main__":
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    with open(os.path.join(folder, "IHolderPlane.bmp"), "wb") as f:
        f.write(bitmap(icon()))

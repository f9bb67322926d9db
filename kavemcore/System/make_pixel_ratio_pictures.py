#!/usr/bin/env python3
"""Writes the pictures of the pixel ratio calibration's cylinder pages, of
our own drawing, 182 x 248, 8-bit with the engine's display palette: a
camera view with a cylinder lying (DyDxCylinderGreenYellowImage.bmp) or
standing (DyDxVCylinderGreenYellowImage.bmp) on the holder line, the green
frame around it and the yellow measuring frame across its middle.

    make_pixel_ratio_pictures.py [folder]"""

import os
import sys

from make_defsys import bitmap

PAPER, VIEW, STONE, HOLDER, GREEN, YELLOW = 255, 150, 40, 176, 210, 246
WIDTH, HEIGHT = 182, 248
LEFT, TOP, SIDE = 11, 44, 160  # the camera view


def canvas():
    rows = [[PAPER] * WIDTH for _ in range(HEIGHT)]
    fill(rows, LEFT, TOP, LEFT + SIDE - 1, TOP + SIDE - 1, VIEW)
    fill(rows, LEFT, TOP + 120, LEFT + SIDE - 1, TOP + 121, HOLDER)
    return rows


def fill(rows, left, top, right, bottom, colour):
    for y in range(top, bottom + 1):
        for x in range(left, right + 1):
            rows[y][x] = colour


def frame(rows, left, top, right, bottom, colour):
    for x in range(left, right + 1):
        rows[top][x] = rows[top + 1][x] = rows[bottom][x] = rows[bottom - 1][x] = colour
    for y in range(top, bottom + 1):
        rows[y][left] = rows[y][left + 1] = rows[y][right] = rows[y][right - 1] = colour


def lying():
    rows = canvas()
    fill(rows, LEFT + 30, TOP + 80, LEFT + 129, TOP + 119, STONE)
    frame(rows, LEFT + 20, TOP + 70, LEFT + 139, TOP + 127, GREEN)
    frame(rows, LEFT + 70, TOP + 60, LEFT + 89, TOP + 125, YELLOW)
    return rows


def standing():
    rows = canvas()
    fill(rows, LEFT + 60, TOP + 20, LEFT + 99, TOP + 119, STONE)
    frame(rows, LEFT + 50, TOP + 10, LEFT + 109, TOP + 127, GREEN)
    frame(rows, LEFT + 40, TOP + 60, LEFT + 119, TOP + 79, YELLOW)
    return rows


if __name__ == "__main__":
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    for name, rows in (("DyDxCylinderGreenYellowImage.bmp", lying()),
                       ("DyDxVCylinderGreenYellowImage.bmp", standing())):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(bitmap(rows))

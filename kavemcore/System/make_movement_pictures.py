#!/usr/bin/env python3
"""Writes the pictures of the movement buttons, of our own drawing, 8-bit
with the engine's display palette: Rxp.bmp ... Sdc.bmp (rotate about +X, -X,
+Y, -Y, +Z, -Z; move along +X, -X, +Y, -Y, +Z, -Z; scale up and down), each
the released face above the pressed one, and the same faces as the raw
resource movement_pictures.raw of the movement panel (released, then pressed,
each row after row; the pictures in that order).

    make_movement_pictures.py [system-folder [resource-file]]"""

import math
import os
import sys

from make_defsys import bitmap

FACE, INK, FRAME, DARK = 184, 176, 178, 186

# name, width, height, kind, sign
BUTTONS = [
    ("Rxp", 32, 32, "rotate", 1), ("Rxm", 32, 32, "rotate", -1),
    ("Ryp", 64, 32, "rotate", 1), ("Rym", 64, 32, "rotate", -1),
    ("Rzp", 32, 64, "rotate", 1), ("Rzm", 32, 64, "rotate", -1),
    ("Mxp", 32, 32, "move", 1), ("Mxm", 32, 32, "move", -1),
    ("Myp", 32, 64, "move", 1), ("Mym", 32, 64, "move", -1),
    ("Mzp", 64, 32, "move", 1), ("Mzm", 64, 32, "move", -1),
    ("Sic", 32, 32, "scale", 1), ("Sdc", 32, 32, "scale", -1),
]


def face(width, height, kind, sign, shift):
    rows = [[FACE] * width for _ in range(height)]
    for y in range(height):
        for x in range(width):
            if x in (0, width - 1) or y in (0, height - 1):
                rows[y][x] = FRAME if not shift else DARK

    def put(x, y):
        x, y = int(round(x)) + shift, int(round(y)) + shift
        for dx, dy in ((0, 0), (1, 0), (0, 1), (1, 1)):
            if 2 <= x + dx < width - 2 and 2 <= y + dy < height - 2:
                rows[y + dy][x + dx] = INK

    cx, cy = width / 2 - 1, height / 2 - 1
    horizontal = width >= height
    if kind == "move":
        half = (width if horizontal else height) / 2 - 6
        for k in range(int(-half * 4), int(half * 4) + 1):
            t = k / 4
            put(cx + t, cy) if horizontal else put(cx, cy + t)
        for k in range(0, 7):
            tip = half - k
            put(cx + sign * tip, cy - k) if horizontal else put(cx - k, cy + sign * tip)
            put(cx + sign * tip, cy + k) if horizontal else put(cx + k, cy + sign * tip)
    elif kind == "rotate":
        r = min(width, height) / 2 - 7
        for k in range(0, 271, 3):
            a = math.radians(k * sign)
            put(cx + r * math.cos(a), cy + r * math.sin(a))
        end = math.radians(270 * sign)
        ex, ey = cx + r * math.cos(end), cy + r * math.sin(end)
        for k in range(0, 6):
            put(ex - k * sign, ey - k)
            put(ex - k * sign, ey + k)
    else:
        for k in range(-8, 9):
            put(cx + k, cy)
            if sign > 0:
                put(cx, cy + k)
    return rows


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else here
    raw = sys.argv[2] if len(sys.argv) > 2 else os.path.join(here, "..", "ui", "station", "resources",
                                                              "movement_pictures.raw")
    resource = bytearray()
    for name, width, height, kind, sign in BUTTONS:
        released = face(width, height, kind, sign, 0)
        pressed = face(width, height, kind, sign, 1)
        with open(os.path.join(folder, name + ".bmp"), "wb") as f:
            f.write(bitmap(released + pressed))
        for row in released + pressed:
            resource += bytes(row)
    with open(raw, "wb") as f:
        f.write(resource)


if __name__ == "__main__":
    main()

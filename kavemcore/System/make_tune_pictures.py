#!/usr/bin/env python3
"""Writes the pictures of the motor tune panel's direction test, of our own
drawing, 200 x 144, 8-bit with the engine's display palette: the rotary
axis seen end-on (TuneAxis_Clockwise.bmp) and the jigsaw's jaws holding a
stone (TuneCramp_Clockwise.bmp), each with a red arrow turning clockwise.

    make_tune_pictures.py [folder]"""

import math
import os
import sys

from make_defsys import bitmap

PAPER, INK, ARROW, METAL = 255, 176, 228, 182
WIDTH, HEIGHT = 200, 144
CX, CY = WIDTH // 2, HEIGHT // 2


def canvas():
    return [[PAPER] * WIDTH for _ in range(HEIGHT)]


def put(rows, x, y, colour):
    x, y = int(round(x)), int(round(y))
    if 0 <= x < WIDTH and 0 <= y < HEIGHT:
        rows[y][x] = colour


def disc(rows, cx, cy, r, colour):
    for y in range(int(cy - r), int(cy + r) + 1):
        for x in range(int(cx - r), int(cx + r) + 1):
            if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                put(rows, x, y, colour)


def ring(rows, cx, cy, r, width, colour, start=0.0, end=2 * math.pi):
    steps = int(abs(end - start) * r * 2) + 1
    for i in range(steps + 1):
        a = start + (end - start) * i / steps
        for w in range(width):
            put(rows, cx + (r - w) * math.cos(a), cy + (r - w) * math.sin(a), colour)


def box(rows, left, top, right, bottom, fill, edge):
    for y in range(top, bottom + 1):
        for x in range(left, right + 1):
            on_edge = x in (left, right) or y in (top, bottom)
            put(rows, x, y, edge if on_edge else fill)


def clockwise_arrow(rows, r):
    """An arc around the centre from upper left over the right to lower
    left (on the screen, y down, a growing angle turns clockwise), its head
    at the end along the way it turns."""
    start, end = math.radians(-150), math.radians(120)
    ring(rows, CX, CY, r, 4, ARROW, start, end)
    tip_r = r - 1.5
    tx, ty = CX + tip_r * math.cos(end), CY + tip_r * math.sin(end)
    dx, dy = -math.sin(end), math.cos(end)  # the way the angle grows
    nx, ny = math.cos(end), math.sin(end)
    for t in range(0, 37):
        half = t * 0.25
        for s in range(-int(2 * half), int(2 * half) + 1):
            put(rows, tx + dx * (18 - t / 2) + nx * s / 2, ty + dy * (18 - t / 2) + ny * s / 2, ARROW)


def axis():
    rows = canvas()
    disc(rows, CX, CY, 40, METAL)
    ring(rows, CX, CY, 40, 2, INK)
    disc(rows, CX, CY, 6, INK)
    # A mark on the disc shows the turn.
    for t in range(8, 38):
        for w in (-1, 0, 1):
            put(rows, CX + w, CY - t, INK)
    clockwise_arrow(rows, 62)
    return rows


def cramp():
    rows = canvas()
    # The two jaws and the stone between them.
    box(rows, CX - 44, CY - 14, CX - 14, CY + 14, METAL, INK)
    box(rows, CX + 14, CY - 14, CX + 44, CY + 14, METAL, INK)
    outline = [(CX - 14, CY), (CX - 6, CY - 12), (CX + 6, CY - 12), (CX + 14, CY), (CX, CY + 16)]
    for y in range(CY - 12, CY + 17):
        for x in range(CX - 14, CX + 15):
            inside = True
            for (x0, y0), (x1, y1) in zip(outline, outline[1:] + outline[:1]):
                if (x1 - x0) * (y - y0) - (y1 - y0) * (x - x0) < 0:
                    inside = False
            if inside:
                put(rows, x, y, PAPER)
    for (x0, y0), (x1, y1) in zip(outline, outline[1:] + outline[:1]):
        n = max(abs(x1 - x0), abs(y1 - y0))
        for i in range(n + 1):
            put(rows, x0 + (x1 - x0) * i / n, y0 + (y1 - y0) * i / n, INK)
    clockwise_arrow(rows, 62)
    return rows


if __name__ == "__main__":
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    for name, rows in (("TuneAxis_Clockwise.bmp", axis()), ("TuneCramp_Clockwise.bmp", cramp())):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(bitmap(rows))

#!/usr/bin/env python3
"""Writes the desktop's resize cursors: resize_we.cur (left and right
edges), resize_ns.cur (top and bottom edges) and resize_nwse.cur (a corner).

Each file is a cursor record: hot spot x and y (32-bit little-endian), then
two planes of 32 x 32 bytes, row after row: an OR plane and an XOR plane.
A covered screen pixel p shows as (p | OR) ^ XOR, so OR 0 and XOR 0 leave
it alone and OR 255 with XOR 255 ^ c paints palette index c. The arrows are
white (index 175) with a black (index 0) outline; the hot spot is the
centre."""

import struct
import sys

SIZE = 32
HOT = 15
WHITE = 175
BLACK = 0


def horizontal():
    inside = set()
    for d in range(7):  # the two heads, tips at x 1 and 29
        for y in range(HOT - d, HOT + d + 1):
            inside.add((1 + d, y))
            inside.add((29 - d, y))
    for x in range(8, 23):  # the shaft
        for y in range(HOT - 1, HOT + 2):
            inside.add((x, y))
    return inside


def vertical():
    return {(y, x) for (x, y) in horizontal()}


def diagonal():
    inside = set()
    for x in range(SIZE):
        for y in range(SIZE):
            head_nw = x >= 3 and y >= 3 and x + y <= 14
            head_se = x <= 27 and y <= 27 and x + y >= 46
            shaft = abs(x - y) <= 1 and 8 <= x <= 22
            if head_nw or head_se or shaft:
                inside.add((x, y))
    return inside


def record(inside):
    orp = bytearray(SIZE * SIZE)
    xorp = bytearray(SIZE * SIZE)

    def paint(x, y, colour):
        orp[y * SIZE + x] = 0xFF
        xorp[y * SIZE + x] = 0xFF ^ colour

    for y in range(SIZE):
        for x in range(SIZE):
            if (x, y) in inside:
                paint(x, y, WHITE)
            elif any((x + dx, y + dy) in inside for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
                paint(x, y, BLACK)
    return struct.pack('<ii', HOT, HOT) + bytes(orp) + bytes(xorp)


def main(folder):
    for name, shape in (('resize_we.cur', horizontal()), ('resize_ns.cur', vertical()),
                        ('resize_nwse.cur', diagonal())):
        with open(f'{folder}/{name}', 'wb') as f:
            f.write(record(shape))


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else '.')

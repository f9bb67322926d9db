#!/usr/bin/env python3
"""Writes the title-bar pictures of the live video window, of our own
drawing, 8-bit with the engine's display palette: Ridpnl.bmp (the window
menu: three short bars), Lens.bmp (the size button: a magnifying glass) and
Hidepnl.bmp (a low dash), each 16 x 32 with the released face above the
pressed one; Video.bmp (the live-video switch: a small camera), 16 x 16.

    make_video_window_buttons.py [folder]"""

import os
import sys

from make_defsys import bitmap, button_faces

MENU_BARS = {(x, y) for x in range(3, 13) for y in (4, 5, 8, 9, 12, 13)}
LENS = ({(x, y) for x in range(16) for y in range(16) if 9 <= (x - 6) ** 2 + (y - 6) ** 2 <= 20}
        | {(x, y) for x in range(9, 15) for y in range(9, 15) if abs(x - y) <= 1})
HIDE_DASH = {(x, y) for x in range(4, 12) for y in range(11, 13)}


def camera():
    face, ink, lens = 184, 176, 201
    rows = [[face] * 16 for _ in range(16)]
    for y in range(5, 12):
        for x in range(2, 11):
            rows[y][x] = ink
    for y in range(6, 11):
        for x in range(11, 14):
            if abs(y - 8) <= x - 11:
                rows[y][x] = ink
    for y in range(7, 10):
        for x in range(5, 8):
            rows[y][x] = lens
    return rows


if __name__ == "__main__":
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    files = {
        "Ridpnl.bmp": button_faces(MENU_BARS),
        "Lens.bmp": button_faces(LENS),
        "Hidepnl.bmp": button_faces(HIDE_DASH),
        "Video.bmp": camera(),
    }
    for name, rows in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(bitmap(rows))

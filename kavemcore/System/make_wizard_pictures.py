#!/usr/bin/env python3
"""Writes the wizards' data files, of our own drawing, 8-bit with the
engine's display palette: Clock1.bmp-Clock12.bmp (the wait panel's turning
clock, 20 x 20, the hand at hour i), WizardError.wav (a low double buzz of
a page that refuses to move on) and, in the Wizard folder beside this one,
TuneWizard.bmp (the welcome strip, 182 x 308: a cut stone over a blue
gradient) and TuneIcon.bmp (the tuning pages' icon, 60 x 60: a spanner on a
stone).

    make_wizard_pictures.py [system-folder [wizard-folder]]"""

import math
import os
import struct
import sys

from make_defsys import bitmap, wave_file


def clock(hour):
    face, rim, hand, back = 255, 176, 201, 184
    rows = [[back] * 20 for _ in range(20)]
    for y in range(20):
        for x in range(20):
            d = math.hypot(x - 9.5, y - 9.5)
            if d <= 7.5:
                rows[y][x] = face
            elif d <= 9.2:
                rows[y][x] = rim
    angle = hour * math.pi / 6
    for k in range(0, 70):
        r = k / 10
        x = int(round(9.5 + r * math.sin(angle)))
        y = int(round(9.5 - r * math.cos(angle)))
        rows[y][x] = hand
    return rows


def stone(rows, cx, cy, size, ink):
    """A brilliant seen from the side: crown and pavilion outlines."""
    h = len(rows)
    w = len(rows[0])
    for y in range(h):
        for x in range(w):
            dx = abs(x - cx)
            top = cy - size * 0.35
            if top <= y <= cy and dx <= size * 0.6 + (y - top) * 1.1 and dx <= size:
                rows[y][x] = ink
            elif cy < y <= cy + size and dx <= size * (1 - (y - cy) / size):
                rows[y][x] = ink


def welcome():
    rows = []
    for y in range(308):
        shade = 192 + (1 if y < 154 else 9)  # blue tones of the palette's colour cube
        rows.append([shade] * 182)
    stone(rows, 91, 150, 60, 255)
    stone(rows, 91, 150, 50, 207)
    return rows


def tune_icon():
    rows = [[255] * 60 for _ in range(60)]
    stone(rows, 30, 28, 24, 201)
    for k in range(40):
        x, y = 10 + k, 50 - k
        for d in (-1, 0, 1):
            if 0 <= y + d < 60:
                rows[y + d][x] = 176
    return rows


def buzz_wave(rate=22050, millis=300):
    """Two short low square-ish tones with a gap, as an 8-bit mono wave."""
    n = rate * millis // 1000
    samples = []
    for i in range(n):
        t = i / n
        on = t < 0.4 or 0.55 <= t < 0.95
        v = math.sin(2 * math.pi * 220 * i / rate)
        samples.append(int(128 + (70 * (1 if v >= 0 else -1) * 0.6 if on else 0)))
    return wave_file(bytes(samples), rate)


if __name__ == "__main__":
    system = sys.argv[1] if len(sys.argv) > 1 else "."
    wizard = sys.argv[2] if len(sys.argv) > 2 else os.path.join(system, "..", "Wizard")
    for i in range(1, 13):
        with open(os.path.join(system, "Clock%i.bmp" % i), "wb") as f:
            f.write(bitmap(clock(i)))
    with open(os.path.join(system, "WizardError.wav"), "wb") as f:
        f.write(buzz_wave())
    with open(os.path.join(wizard, "TuneWizard.bmp"), "wb") as f:
        f.write(bitmap(welcome()))
    with open(os.path.join(wizard, "TuneIcon.bmp"), "wb") as f:
        f.write(bitmap(tune_icon()))

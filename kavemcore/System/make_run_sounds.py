#!/usr/bin/env python3
"""Writes Complete.wav, the sound of a marking run returning to idle: two
rising tones, each fading in and out, 8-bit mono; and Tune.wav, the end of
a low-level tuning run: the same tones falling."""
import math
import os
import sys

from make_defsys import wave_file


def complete_wave(rate=22050, millis=360, tones=(660, 990)):
    n = rate * millis // 1000
    half = n // 2
    samples = []
    for i in range(n):
        tone = tones[0] if i < half else tones[1]
        j = i % half
        envelope = math.sin(math.pi * j / half)
        samples.append(int(128 + 80 * envelope * math.sin(2 * math.pi * tone * i / rate)))
    return wave_file(bytes(samples), rate)


if __name__ == "__main__":
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    with open(os.path.join(folder, "Complete.wav"), "wb") as f:
        f.write(complete_wave())
    with open(os.path.join(folder, "Tune.wav"), "wb") as f:
        f.write(complete_wave(tones=(990, 660)))

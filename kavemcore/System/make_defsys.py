#!/usr/bin/env python3
"""Writes the System bitmaps of our own drawing as 8-bit bitmaps whose colour
table is the engine's display palette: defsys.bmp, the default icon (a 32 x 32
picture of a small window: light face, dark frame, blue title bar), and the
two faces of the panel title buttons, each 16 x 32 with the released face
above the pressed one: Ridpnl0.bmp (a bar, the system menu) and Hidepnl0.bmp
(a low dash, hiding the panel); CheckBox.bmp and RadioBtn.bmp, 32 x 16 with
the unchecked box left of the checked one (a square with a tick, a round
button with a dot). It also writes Button.wav, the short click of a
disabled control, and MoveError.wav, the two falling tones of a message
that waits for the user (8-bit mono, 22050 Hz).

    make_defsys.py [folder]"""

import struct
import sys

GREYS = [8, 24, 40, 56, 72, 88, 104, 120, 128, 152, 168, 184, 200, 216, 232, 248]


def palette():
    entries = []
    for i in range(256):
        if i < 80:
            r = g = b = 2 * i
        elif i < 176:
            r = g = b = 160 + (i - 80)
        elif i < 192:
            r = g = b = GREYS[i - 176]
        else:
            k = i - 192
            b = 0xAA * (k & 1) + 0x55 * ((k >> 3) & 1)
            g = 0xAA * ((k >> 1) & 1) + 0x55 * ((k >> 4) & 1)
            r = 0xAA * ((k >> 2) & 1) + 0x55 * ((k >> 5) & 1)
        entries.append((b, g, r))
    return entries


def picture(size=32):
    background, frame, face, title, light = 0, 178, 184, 201, 190
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            if x < 2 or y < 2 or x > size - 3 or y > size - 3:
                row.append(background)
            elif x in (2, size - 3) or y in (2, size - 3):
                row.append(frame)
            elif y < 9:
                row.append(title)
            elif y == 9:
                row.append(frame)
            elif x == 3 or y == 10:
                row.append(light)
            else:
                row.append(face)
        rows.append(row)
    return rows


def bitmap(rows):
    height, width = len(rows), len(rows[0])
    stride = (width + 3) & ~3
    offset = 14 + 40 + 1024
    out = bytearray()
    out += struct.pack("<2sIHHI", b"BM", offset + stride * height, 0, 0, offset)
    out += struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, 0, 0, 0, 0, 0)
    for b, g, r in palette():
        out += bytes((b, g, r, 0))
    for row in reversed(rows):
        out += bytes(row) + bytes(stride - width)
    return bytes(out)


def button_faces(mark):
    """Released and pressed faces of a 16 x 16 title button: the mark (a set
    of (x, y) cells) in dark grey on the button colour, one pixel lower and
    to the right when pressed."""
    face, ink = 184, 176
    rows = []
    for shift in (0, 1):
        for y in range(16):
            rows.append([ink if (x - shift, y - shift) in mark else face for x in range(16)])
    return rows


def check_faces(round_button):
    """Unchecked and checked faces, 16 x 16 each, side by side."""
    back, frame, well, ink = 184, 176, 190, 176
    rows = []
    for y in range(16):
        row = []
        for face in (0, 1):
            for x in range(16):
                if round_button:
                    d = (x - 7.5) ** 2 + (y - 7.5) ** 2
                    if d <= 2.6 ** 2 and face:
                        row.append(ink)
                    elif d <= 5.0 ** 2:
                        row.append(well)
                    elif d <= 6.2 ** 2:
                        row.append(frame)
                    else:
                        row.append(back)
                else:
                    if x < 2 or y < 2 or x > 13 or y > 13:
                        row.append(back)
                    elif x in (2, 13) or y in (2, 13):
                        row.append(frame)
                    elif face and (((y - x == 3 or y - x == 4) and 4 <= x <= 7)
                                   or ((x + y == 16 or x + y == 17) and 7 <= x <= 11)):
                        row.append(ink)
                    else:
                        row.append(well)
        rows.append(row)
    return rows


def wave_file(data, rate):
    """8-bit mono samples as a wave file."""
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate, 1, 8)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


def click_wave(rate=22050, millis=25):
    """A short decaying click as an 8-bit mono wave file."""
    import math
    n = rate * millis // 1000
    data = bytes(int(128 + 90 * math.exp(-i / (n / 5)) * math.sin(2 * math.pi * 1800 * i / rate)) for i in range(n))
    return wave_file(data, rate)


def error_wave(rate=22050, millis=240):
    """Two falling tones, each fading in and out, as an 8-bit mono wave file."""
    import math
    n = rate * millis // 1000
    half = n // 2
    samples = []
    for i in range(n):
        tone = 880 if i < half else 660
        j = i % half
        envelope = math.sin(math.pi * j / half)
        samples.append(int(128 + 80 * envelope * math.sin(2 * math.pi * tone * i / rate)))
    return wave_file(bytes(samples), rate)


SYSTEM_BAR = {(x, y) for x in range(3, 13) for y in range(7, 10)}
HIDE_DASH = {(x, y) for x in range(4, 12) for y in range(11, 13)}

if __name__ == "__main__":
    import os

    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    files = {
        "defsys.bmp": picture(),
        "Ridpnl0.bmp": button_faces(SYSTEM_BAR),
        "Hidepnl0.bmp": button_faces(HIDE_DASH),
        "CheckBox.bmp": check_faces(False),
        "RadioBtn.bmp": check_faces(True),
    }
    for name, rows in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(bitmap(rows))
    with open(os.path.join(folder, "Button.wav"), "wb") as f:
        f.write(click_wave())
    with open(os.path.join(folder, "MoveError.wav"), "wb") as f:
        f.write(error_wave())

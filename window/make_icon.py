#!/usr/bin/env python3
"""Writes Quillmere's program icon: one 32 x 32 image in 32-bit colour (BGRA with alpha) inside an
.ico file. The picture is a mass spectrum, a few white peaks on a rounded teal square, drawn with
4 x 4 supersampling. Pure arithmetic and fixed data, so every run writes the same bytes.
   make_icon.py OUTPUT.ico
"""
import struct
import sys

SIZE = 32
SAMPLES = 4
# (centre x, height, half width) of each peak, in pixels of the 32 x 32 image.
PEAKS = [(7.0, 9.0, 0.9), (11.5, 16.0, 0.9), (15.0, 7.0, 0.8), (18.5, 21.0, 1.0), (23.0, 12.0, 0.9),
         (26.5, 5.0, 0.8)]
BASELINE = 26.0
CORNER = 6.0


def inside_rounded_square(x, y):
    lo, hi = 1.0, SIZE - 1.0
    cx = min(max(x, lo + CORNER), hi - CORNER)
    cy = min(max(y, lo + CORNER), hi - CORNER)
    return lo <= x <= hi and lo <= y <= hi and (x - cx) ** 2 + (y - cy) ** 2 <= CORNER ** 2


def on_spectrum(x, y):
    if BASELINE <= y <= BASELINE + 1.2 and 4.0 <= x <= 28.0:
        return True
    for centre, height, half in PEAKS:
        # A peak is a narrow triangle standing on the baseline.
        top = BASELINE - height
        if top <= y <= BASELINE:
            width = half * (y - top) / height + 0.35
            if abs(x - centre) <= width:
                return True
    return False


def pixel(px, py):
    """Returns (b, g, r, a) for one pixel, averaged over its samples."""
    acc = [0.0, 0.0, 0.0, 0.0]
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            x = px + (sx + 0.5) / SAMPLES
            y = py + (sy + 0.5) / SAMPLES
            if not inside_rounded_square(x, y):
                continue
            if on_spectrum(x, y):
                colour = (255, 255, 255)
            else:
                shade = y / SIZE  # teal, darker towards the bottom
                colour = (int(150 - 60 * shade), int(130 - 50 * shade), int(20 + 10 * shade))
            for i in range(3):
                acc[i] += colour[i]
            acc[3] += 255
    count = SAMPLES * SAMPLES
    alpha = acc[3] / count
    if alpha == 0:
        return (0, 0, 0, 0)
    covered = acc[3] / 255
    return tuple(int(round(acc[i] / covered)) for i in range(3)) + (int(round(alpha)),)


def icon_bytes():
    # Rows bottom-up, as a DIB stores them.
    xor = bytearray()
    for py in reversed(range(SIZE)):
        for px in range(SIZE):
            xor += bytes(pixel(px, py))
    mask = bytes(SIZE * SIZE // 8)  # alpha decides; the AND mask stays all zero
    header = struct.pack('<IiiHHIIiiII', 40, SIZE, SIZE * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = header + bytes(xor) + mask
    directory = struct.pack('<HHH', 0, 1, 1)
    entry = struct.pack('<BBBBHHII', SIZE, SIZE, 0, 0, 1, 32, len(image), 6 + 16)
    return directory + entry + image


if __name__ == '__main__':
    with open(sys.argv[1], 'wb') as out:
        out.write(icon_bytes())

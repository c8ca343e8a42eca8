#!/usr/bin/env python3
"""Draws tarvelmond.ico: a file sheet with an arrow onto it, 16 and 32 pixels.

Run from anywhere: python3 applier/win32/resources/make_icon.py
"""
import os
import struct


def pixel(x, y, n):
    """RGBA of pixel (x, y) in an n×n picture, drawn in a 32-unit space."""
    u, v = (x + 0.5) * 32 / n, (y + 0.5) * 32 / n
    # Arrow: a shaft from the left and a head on the sheet, drawn over it.
    shaft = 3 <= u <= 17 and 13 <= v <= 19
    head = 15 <= u <= 23 and abs(v - 16) <= (23 - u) * 0.9
    if shaft or head:
        return (230, 120, 20, 255)
    sheet = 9 <= u <= 27 and 6 <= v <= 29
    corner = u + (29 - v) < 12 and sheet  # folded corner at the bottom left
    if sheet and not corner:
        edge = u < 10.5 or u > 25.5 or v < 7.5 or v > 27.5
        return (40, 70, 160, 255) if edge else (245, 248, 255, 255)
    return (0, 0, 0, 0)


# The picture has three colours and transparent pixels: a 16-colour palette
# keeps the icon small (the program travels in every package).
PALETTE = [(0, 0, 0), (230, 120, 20), (40, 70, 160), (245, 248, 255)]
BITS = 4


def image(n):
    row_bytes = ((n * BITS + 31) // 32) * 4
    xor = bytearray()
    for y in reversed(range(n)):  # bottom-up rows
        row = bytearray(row_bytes)
        for x in range(n):
            r, g, b, a = pixel(x, y, n)
            index = PALETTE.index((r, g, b)) if a else 0
            row[x // 2] |= index << (4 if x % 2 == 0 else 0)
        xor += row
    mask_row = ((n + 31) // 32) * 4
    mask = bytearray()
    for y in reversed(range(n)):
        row = bytearray(mask_row)
        for x in range(n):
            if pixel(x, y, n)[3] == 0:
                row[x // 8] |= 0x80 >> (x % 8)
        mask += row
    colours = 1 << BITS
    palette = b"".join(struct.pack("BBBB", b, g, r, 0) for r, g, b in PALETTE)
    palette += bytes(4 * (colours - len(PALETTE)))
    header = struct.pack("<IiiHHIIiiII", 40, n, 2 * n, 1, BITS, 0, len(xor) + len(mask), 0, 0, colours, 0)
    return header + palette + bytes(xor) + bytes(mask)


def main():
    sizes = [16, 32]
    images = [image(n) for n in sizes]
    out = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for n, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", n, n, 1 << BITS, 0, 1, BITS, len(data), offset)
        offset += len(data)
    out += b"".join(images)
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "tarvelmond.ico")
    with open(path, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()

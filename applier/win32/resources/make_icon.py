#!/usr/bin/env python3
"""Draws tarvelmond.ico: a file sheet with an arrow onto it, 16 and 32 pixels.

Run from anywhere: python3 applier/win32/resources/make_icon.py
"""
import os
import struct
import zlib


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


# Each picture is stored PNG-compressed (8-bit RGBA, colour type 6), which
# Windows reads in icons since Vista, the oldest system the programs run on:
# the two pictures take 0.3 KB where 16-colour bitmaps took 1 KB (the
# program travels in every package). The pixels are the same as before.
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def image(n):
    rows = b""
    for y in range(n):  # top-down rows, each with filter type 0
        rows += b"\0" + b"".join(bytes(pixel(x, y, n)) if pixel(x, y, n)[3] else bytes(4) for x in range(n))
    header = struct.pack(">IIBBBBB", n, n, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9))
            + chunk(b"IEND", b""))


def main():
    sizes = [16, 32]
    images = [image(n) for n in sizes]
    out = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for n, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", n, n, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b"".join(images)
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "tarvelmond.ico")
    with open(path, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()

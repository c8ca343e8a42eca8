#!/usr/bin/env python3
"""Draws the about box picture, authoring/win32/resources/about.bmp.

64 x 64 pixels, 8 bits per pixel, 256-colour palette: two document pages,
the rear one crossed out in red, with two red curved arrows between them.
Standard library only, so the same bytes come out on every machine.
Run: python3 scripts/draw_about_bitmap.py [output.bmp]
"""
import os
import struct
import sys

SIZE = 64

# Palette indices; the rest of the 256 entries are black.
BACK, INK, PAPER, RED, LINE, SHADE = range(6)
PALETTE = [
    (240, 240, 240),  # background, the dialog face of current Windows
    (0, 0, 0),        # outlines
    (255, 255, 255),  # paper
    (220, 0, 0),      # cross and arrows
    (128, 128, 128),  # text lines
    (224, 224, 224),  # folded corner
]

pixels = [[BACK] * SIZE for _ in range(SIZE)]


def put(x, y, colour):
    if 0 <= x < SIZE and 0 <= y < SIZE:
        pixels[y][x] = colour


def dot(x, y, colour):
    """A 2 x 2 dot: the pen of the cross and the arrows."""
    for dy in (0, 1):
        for dx in (0, 1):
            put(int(x) + dx, int(y) + dy, colour)


def page(left, top, width, height):
    """A sheet with a folded top-right corner and a few lines of text."""
    fold = 7
    right, bottom = left + width - 1, top + height - 1
    for y in range(top, bottom + 1):
        for x in range(left, right + 1):
            if x - (right - fold) > y - top:  # cut corner
                continue
            put(x, y, PAPER)
    for x in range(left, right - fold + 1):
        put(x, top, INK)
    for x in range(left, right + 1):
        put(x, bottom, INK)
    for y in range(top, bottom + 1):
        put(left, y, INK)
    for y in range(top + fold, bottom + 1):
        put(right, y, INK)
    for i in range(fold + 1):  # the fold: diagonal edge and the turned-down flap
        put(right - fold + i, top + i, INK)
        for j in range(i):
            put(right - fold + j, top + i, SHADE)
        put(right - fold, top + i, INK)
        put(right - fold + i, top + fold, INK)
    for row, y in enumerate(range(top + fold + 4, bottom - 3, 4)):
        end = right - 4 if row % 3 != 2 else left + width // 2
        for x in range(left + 4, end + 1):
            put(x, y, LINE)


def line(x0, y0, x1, y1, colour):
    steps = max(abs(x1 - x0), abs(y1 - y0)) * 2
    for i in range(steps + 1):
        t = i / steps
        dot(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, colour)


def curve(p0, p1, p2, colour):
    """Quadratic Bezier drawn with the 2 x 2 pen."""
    for i in range(121):
        t = i / 120
        x = (1 - t) ** 2 * p0[0] + 2 * (1 - t) * t * p1[0] + t * t * p2[0]
        y = (1 - t) ** 2 * p0[1] + 2 * (1 - t) * t * p1[1] + t * t * p2[1]
        dot(x, y, colour)


def head(tip_x, tip_y, pointing_down, colour):
    """Filled triangle of an arrow head, 9 pixels wide, 5 deep."""
    for depth in range(5):
        y = tip_y - depth if pointing_down else tip_y + depth
        for x in range(tip_x - depth, tip_x + depth + 2):
            put(x, y, colour)


# Rear page (the old file) at the top left, front page (the new one) below right.
page(3, 3, 28, 36)
line(6, 10, 26, 34, RED)
line(26, 10, 6, 34, RED)
page(33, 25, 28, 36)

# Old to new: over the top, coming down onto the new page.
curve((33, 6), (50, 4), (50, 17), RED)
head(50, 23, True, RED)
# New to old: under the bottom, going up into the old page.
curve((30, 58), (13, 60), (13, 47), RED)
head(13, 41, False, RED)


def write(path):
    row_bytes = SIZE  # 64 bytes: already a multiple of 4
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    palette += b"\0" * (4 * (256 - len(PALETTE)))
    bits = b"".join(bytes(pixels[y]) for y in range(SIZE - 1, -1, -1))  # bottom-up
    offset = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 8, 0, row_bytes * SIZE, 2835, 2835, 256, 0)
    header = struct.pack("<2sIHHI", b"BM", offset + len(bits), 0, 0, offset)
    with open(path, "wb") as out:
        out.write(header + info + palette + bits)


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    default = os.path.join(here, "..", "authoring", "win32", "resources", "about.bmp")
    write(sys.argv[1] if len(sys.argv) > 1 else default)

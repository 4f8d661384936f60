#!/usr/bin/env python3
"""Writes the bitmaps that the picture tests carry as resources.

tile24.bmp: 6 x 4, 24 bits, pixel (x, y) = (40x + 5, 60y + 3, 100 + 10x + y)
tile8.bmp:  4 x 2, 8 bits, palette red, green, blue, (17, 34, 51); pixel
            (x, y) takes entry (x + 2y) mod 4
The tests compute the same colours.
"""
import struct
import sys
from pathlib import Path


def bmp(width, height, bpp, palette, row_bytes):
    stride = (width * bpp + 31) // 32 * 4
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
    off = 14 + 40 + len(table)
    pixels = b""
    for y in reversed(range(height)):  # bottom-up
        row = row_bytes(y)
        pixels += row + b"\0" * (stride - len(row))
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bpp, 0, len(pixels), 2835, 2835,
                       len(palette), 0)
    head = struct.pack("<2sIHHI", b"BM", off + len(pixels), 0, 0, off)
    return head + info + table + pixels


def main():
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    tile24 = bmp(6, 4, 24, [], lambda y: b"".join(
        struct.pack("<BBB", 100 + 10 * x + y, 60 * y + 3, 40 * x + 5) for x in range(6)))
    (out / "tile24.bmp").write_bytes(tile24)
    palette = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (17, 34, 51)]
    tile8 = bmp(4, 2, 8, palette, lambda y: bytes((x + 2 * y) % 4 for x in range(4)))
    (out / "tile8.bmp").write_bytes(tile8)


if __name__ == "__main__":
    main()

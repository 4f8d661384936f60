#!/usr/bin/env python3
"""Stores 24-bit BMP pictures as PNG files with the same pixels, for the
executable's resources: 8-bit RGB, no alpha, no other chunks. Each picture
gets whichever filtering and deflate settings compress it best.

    pack_pictures.py OUT_DIR BMP...      writes OUT_DIR/<name>.png for each

Only the standard library: the build runs it with whatever python3 it finds.
"""
import os
import struct
import sys
import zlib


def read_bmp24(path):
    """Width, height and top-down rows of R, G, B bytes of a BI_RGB 24-bit BMP."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] != b"BM" or len(data) < 54:
        raise ValueError("not a BMP file")
    offset = struct.unpack_from("<I", data, 10)[0]
    header, width, height, planes, bits, compression = struct.unpack_from("<IiiHHI", data, 14)
    if header < 40 or planes != 1 or bits != 24 or compression != 0 or width <= 0 or height == 0:
        raise ValueError("not an uncompressed 24-bit BMP")
    rows_count = abs(height)
    stride = (width * 3 + 3) & ~3
    if offset + stride * rows_count > len(data):
        raise ValueError("pixel data cut off")
    rows = []
    for y in range(rows_count):
        source = rows_count - 1 - y if height > 0 else y
        bgr = data[offset + source * stride:offset + source * stride + width * 3]
        rgb = bytearray(len(bgr))
        rgb[0::3] = bgr[2::3]
        rgb[1::3] = bgr[1::3]
        rgb[2::3] = bgr[0::3]
        rows.append(bytes(rgb))
    return width, rows_count, rows


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def filter_row(kind, row, prior, bpp=3):
    out = bytearray(len(row))
    for i, x in enumerate(row):
        a = row[i - bpp] if i >= bpp else 0
        b = prior[i]
        c = prior[i - bpp] if i >= bpp else 0
        predicted = (0, a, b, (a + b) >> 1, paeth(a, b, c) if kind == 4 else 0)[kind]
        out[i] = (x - predicted) & 0xFF
    return bytes([kind]) + bytes(out)


def filtered_data(rows, choice):
    """choice: a filter type for every row, or None for the smallest per row."""
    prior = bytes(len(rows[0]))
    out = bytearray()
    for row in rows:
        if choice is None:
            candidates = [filter_row(k, row, prior) for k in range(5)]
            out += min(candidates, key=lambda f: sum(v if v < 128 else 256 - v for v in f[1:]))
        else:
            out += filter_row(choice, row, prior)
        prior = row
    return bytes(out)


def chunk(kind, body):
    return (struct.pack(">I", len(body)) + kind + body +
            struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))


def deflate(data, mem_level, strategy):
    stream = zlib.compressobj(9, zlib.DEFLATED, 15, mem_level, strategy)
    return stream.compress(data) + stream.flush()


def png_bytes(width, height, rows):
    compressed = min((deflate(filtered_data(rows, choice), mem_level, strategy)
                      for choice in (0, 1, 2, 3, 4, None)
                      for mem_level in (8, 9)
                      for strategy in (zlib.Z_DEFAULT_STRATEGY, zlib.Z_FILTERED)), key=len)
    ihdr = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", compressed) +
            chunk(b"IEND", b""))


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    out_dir = argv[1]
    os.makedirs(out_dir, exist_ok=True)
    for path in argv[2:]:
        try:
            width, height, rows = read_bmp24(path)
        except (OSError, ValueError) as error:
            print("%s: %s" % (path, error), file=sys.stderr)
            return 1
        name = os.path.splitext(os.path.basename(path))[0] + ".png"
        target = os.path.join(out_dir, name)
        with open(target + ".tmp", "wb") as f:
            f.write(png_bytes(width, height, rows))
        os.replace(target + ".tmp", target)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

#!/usr/bin/python3
"""Recompresses the image data of a PNG file with zopfli, in place: every
scanline and its filter byte stay as they are, so the file decodes to the
same pixels, in the same colour type, and is smaller. The executable carries
the launcher background in its resources, within a size budget.

    zopfli_idat.py FILE.png

Needs the zopfli command (Debian: zopfli). Deterministic for a given zopfli.
"""
import struct
import subprocess
import sys
import tempfile
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"


def chunks_of(data):
    if not data.startswith(SIGNATURE):
        raise ValueError("not a PNG file")
    pos = len(SIGNATURE)
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        yield kind, data[pos + 8:pos + 8 + length]
        pos += 12 + length


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def main():
    path = sys.argv[1]
    with open(path, "rb") as f:
        chunks = list(chunks_of(f.read()))
    scanlines = zlib.decompress(b"".join(body for kind, body in chunks if kind == b"IDAT"))
    # zopfli reads a file it can size, not a pipe.
    with tempfile.NamedTemporaryFile() as raw:
        raw.write(scanlines)
        raw.flush()
        compressed = subprocess.run(["zopfli", "--zlib", "--i15", "-c", raw.name],
                                    stdout=subprocess.PIPE, check=True).stdout
    if zlib.decompress(compressed) != scanlines:
        raise RuntimeError("zopfli changed the scanlines")
    out = SIGNATURE
    for kind, body in chunks:
        if kind == b"IDAT":
            if compressed is not None:
                out += chunk(b"IDAT", compressed)
                compressed = None
        else:
            out += chunk(kind, body)
    with open(path, "wb") as f:
        f.write(out)
    return 0


if __name__ == "__main__":
    sys.exit(main())

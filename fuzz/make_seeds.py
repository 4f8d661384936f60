#!/usr/bin/python3
"""Writes the seed corpus of the fuzz targets into fuzz/corpus/<target>/.

Re-run after changing an input format, from any directory:

    /usr/bin/python3 fuzz/make_seeds.py

Python 3's standard library alone. The seeds are committed; a build never
runs this.
  * png_decoder_fuzzer: the real logo, a piece of the real launcher
    background's edge, small files of the other colour types, depths and
    interlacing; and described pictures: 12 bytes of choices (flags, colour
    type, depth, width, height, palette size, tRNS bytes), then scanlines.
  * layout_fuzzer: the real layouts, and objects nested as deep as allowed.
  * launch_rules_fuzzer: links of both rules, with the bar plain and
    percent-encoded (the colon after the game URL's scheme dropped, as an
    engine that parses by the URL standard delivers it, or encoded), and
    pages that match neither.
"""
import pathlib
import shutil
import struct
import zlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
CORPUS = ROOT / "fuzz" / "corpus"
PICTURES = ROOT / "resources" / "pictures"


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(
        ">I", zlib.crc32(kind + body))


def png(width, height, depth, colour, rows, interlaced=False, extra=()):
    ihdr = struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, int(interlaced))
    data = b"".join(chunk(k, b) for k, b in extra)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + data +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def read_rgba8(path):
    """The rows of a non-interlaced 8-bit RGBA file, unfiltered."""
    blob = path.read_bytes()
    pos, idat = 8, b""
    while pos < len(blob):
        length, kind = struct.unpack(">I4s", blob[pos:pos + 8])
        body = blob[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, lace = struct.unpack(">IIBBBBB", body)
            assert (depth, colour, lace) == (8, 6, 0)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw, stride, rows, prior = zlib.decompress(idat), width * 4, [], bytearray(width * 4)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b, c = prior[i], prior[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prior = line
    return width, rows


def png_seeds():
    out = {"logo.png": (PICTURES / "logo.png").read_bytes()}
    # A piece of the background's left edge, where transparency meets the picture.
    _, rows = read_rgba8(PICTURES / "launcher_bg.png")
    corner = b"".join(b"\x00" + row[24 * 4:72 * 4] for row in rows[60:92])
    out["background_edge.png"] = png(48, 32, 8, 6, corner)
    out["grey1.png"] = png(13, 3, 1, 0, b"".join(b"\x00" + bytes([0xA5, 0x5A]) for _ in range(3)))
    out["grey16_trns.png"] = png(3, 2, 16, 0, b"\x01" + bytes(range(6)) + b"\x02" + bytes(range(6, 12)),
                                 extra=[(b"tRNS", b"\x00\x02")])
    out["palette2_trns.png"] = png(5, 2, 2, 3, b"\x00\x1b\x00\x00\xe4\x40",
                                   extra=[(b"PLTE", bytes(range(12))), (b"tRNS", b"\x00\x80")])
    out["rgb16_interlaced.png"] = png(9, 9, 16, 2, interlaced_rows(9, 9, 48), interlaced=True)
    return out


def interlaced_rows(width, height, bits):
    """Filter byte 0 and patterned samples for every Adam7 pass row."""
    out = b""
    for x0, y0, dx, dy in ((0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4),
                           (1, 0, 2, 2), (0, 1, 1, 2)):
        cols = max(0, (width - x0 + dx - 1) // dx)
        lines = max(0, (height - y0 + dy - 1) // dy)
        if cols == 0:
            continue
        size = (cols * bits + 7) // 8
        for y in range(lines):
            out += bytes([y % 5]) + bytes((7 * i + y) & 255 for i in range(size))
    return out


def described(flags, choice, depth_choice, width, height, entries, trns, scanlines):
    fields = bytes([flags, choice, depth_choice, width - 1, height - 1, entries - 1]) + trns
    assert len(fields) == 12 and flags != 137
    return fields + scanlines


def described_seeds():
    valid, interlaced, split, transparency, suggested, trailing = 8, 1, 2, 4, 16, 32
    plain = lambda w, h, bits: b"".join(
        bytes([y % 5]) + bytes((11 * i + y) & 255 for i in range((w * bits + 7) // 8)) for y in range(h))
    return {
        "described_grey2.bin": described(valid, 0, 1, 7, 3, 1, bytes(6), plain(7, 3, 2)),
        "described_rgb8_key.bin": described(valid | transparency, 1, 0, 5, 4, 1,
                                            b"\x00\x0b\x00\x16\x00\x21", plain(5, 4, 24)),
        "described_palette4_trns.bin": described(valid | transparency | interlaced, 2, 2, 11, 9, 16,
                                                 b"\x05\x80" + bytes(4), interlaced_rows(11, 9, 4)),
        "described_palette_short.bin": described(split | transparency, 2, 3, 4, 4, 3,
                                                 b"\x02\x40" + bytes(4), plain(4, 4, 8)),
        "described_greyalpha16.bin": described(valid | split, 3, 1, 6, 5, 1, bytes(6), plain(6, 5, 64)),
        "described_rgba8_interlaced.bin": described(valid | interlaced | suggested, 4, 0, 10, 10, 1,
                                                    bytes(6), interlaced_rows(10, 10, 32)),
        "described_trailing.bin": described(trailing, 0, 3, 3, 3, 1, bytes(6), plain(3, 3, 8)),
    }


LAUNCH_LINKS = {
    "link.txt": b"xlient://loadgame|http://127.0.0.1:18731/game.html?server=1",
    "link_in_query.txt": b"http://x.example/?go=xlient://loadgame|abc",
    "probe_alone.txt": b"lient://loadgame|",
    "token.txt": b"http://login.example/start?p=qrvl&s=2",
    "blank.txt": b"about:blank",
    "narrow_cjk.txt": b"\xc4\xe3lient://loadgame|http://s1.example/\xb2\xe2",
    "encoded_link.txt": b"xlient://loadgame%7Chttp//127.0.0.1:18731/game.html?server=1",
    "encoded_colon.txt": b"xlient://loadgame%7chttp%3A//127.0.0.1:18731/game.html?server=1",
    "encoded_twice.txt": b"xlient://loadgame%257Chttp//127.0.0.1:18731/game.html",
    "encoded_malformed.txt": b"xlient://loadgame%7Chttps//h/g?a=%zz&b=%2541&c=%4",
    "both_bars.txt": b"xlient://loadgame|http://h/?to=xlient://loadgame%7Chttp//k",
}


def write(target, files):
    folder = CORPUS / target
    if folder.exists():
        shutil.rmtree(folder)
    folder.mkdir(parents=True)
    for name, data in files.items():
        (folder / name).write_bytes(data)


def layout_seeds():
    layouts = ROOT / "resources" / "layouts"
    seeds = {p.name: p.read_bytes() for p in sorted(layouts.iterdir())}
    seeds["deepest.layout"] = "".join(
        f"object O{i}: TPanel\n  Tag = {i}\n" for i in range(64)).encode() + b"end\n" * 64
    return seeds


def main():
    write("png_decoder_fuzzer", {**png_seeds(), **described_seeds()})
    write("layout_fuzzer", layout_seeds())
    write("launch_rules_fuzzer", LAUNCH_LINKS)


if __name__ == "__main__":
    main()

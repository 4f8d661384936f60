#!/usr/bin/python3
"""Draws every picture and icon of the launcher and the game window.

Re-run after changing anything here, from any directory:

    /usr/bin/python3 resources/art/draw_pictures.py [--sheet=PATH]

It needs only Python 3 with Pillow (9.x), the Noto CJK fonts and zopfli
(Debian: python3-pil, fonts-noto-cjk, zopfli); each PNG's data is
recompressed by zopfli_idat.py beside it. The results are written to
resources/pictures/ and are committed, so a build never runs this script.
The output is deterministic: every random value comes from a seeded
generator, so an unchanged script rewrites the same bytes (given the same
Pillow, zlib, zopfli and font files). After drawing,
the script checks sizes, formats and the background's colour-key rules and
exits non-zero if any of them is broken. With --sheet=PATH it also writes
a contact sheet (every picture on one page, small ones magnified) for review.

Rules the windows rely on:
  * launcher_bg.png is 1115 x 691 RGBA, alpha only 0 or 255, transparent in
    all four corners, and free of clAqua (0,255,255): the launcher is a
    colour-keyed window whose key colour shows wherever the picture is
    transparent. The window stretches it to 1134 x 691, so its decoration
    is laid out in window coordinates mapped back through WX().
  * Skin bitmaps are 24-bit uncompressed bottom-up BMPs; each pressed skin is
    the normal one byte for byte, each hover skin a lit variant.
  * The title tile bitmap_1.bmp repeats seamlessly across its width; the
    logo, the strip and the title buttons sit on the same gradient.
  * The icons are classic DIB entries (32-bit BGRA plus AND mask), which the
    resource compiler and every Windows version take as they are.
"""

import math
import os
import random
import struct
import subprocess
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont, ImageOps

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, "..", "pictures"))

FONT_DIR = "/usr/share/fonts/opentype/noto"
SERIF_BOLD = os.path.join(FONT_DIR, "NotoSerifCJK-Bold.ttc")
SERIF_REGULAR = os.path.join(FONT_DIR, "NotoSerifCJK-Regular.ttc")
CJK_SC_INDEX = 2  # the Simplified Chinese face inside the collections

BG_W, BG_H = 1115, 691  # the launcher picture
WIN_W = 1134  # the launcher window it is stretched to
CLAQUA = (0, 255, 255)

# Title tile: top line, then the gradient from the second to the last row.
TILE_W, TILE_H = 70, 30
TILE_TOP = (167, 56, 5)
TILE_FROM = (123, 39, 4)
TILE_TO = (69, 14, 7)

SS = 4  # supersampling factor for small anti-aliased drawings


def WX(x):
    """Window x of the launcher to picture x (the picture is stretched)."""
    return x * BG_W / WIN_W


def font(path, size):
    return ImageFont.truetype(path, size, index=CJK_SC_INDEX, layout_engine=ImageFont.Layout.BASIC)


# ---------------------------------------------------------------- file output


def write_bmp24(img, path):
    """Plain BITMAPFILEHEADER + BITMAPINFOHEADER, BI_RGB, bottom-up rows."""
    img = img.convert("RGB")
    w, h = img.size
    stride = (w * 3 + 3) & ~3
    pad = b"\0" * (stride - w * 3)
    raw = img.tobytes("raw", "BGR")
    rows = [raw[y * w * 3 : (y + 1) * w * 3] + pad for y in range(h - 1, -1, -1)]
    pixels = b"".join(rows)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    head = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    with open(path, "wb") as f:
        f.write(head + info + pixels)


def dib_icon_entry(img):
    """One icon image: BITMAPINFOHEADER (double height), BGRA rows, AND mask."""
    img = img.convert("RGBA")
    w, h = img.size
    raw = img.tobytes("raw", "BGRA")
    xor = b"".join(raw[y * w * 4 : (y + 1) * w * 4] for y in range(h - 1, -1, -1))
    alpha = img.getchannel("A").tobytes()
    mask_stride = ((w + 31) // 32) * 4
    and_rows = []
    for y in range(h - 1, -1, -1):
        row = bytearray(mask_stride)
        for x in range(w):
            if alpha[y * w + x] == 0:
                row[x >> 3] |= 0x80 >> (x & 7)
        and_rows.append(bytes(row))
    mask = b"".join(and_rows)
    info = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return info + xor + mask


def write_ico(images, path):
    entries = [dib_icon_entry(im) for im in images]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for im, data in zip(images, entries):
        w, h = im.size
        out += struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(path, "wb") as f:
        f.write(out + b"".join(entries))


def write_png(img, path):
    img.save(path, "PNG", optimize=False, compress_level=9)
    # The same scanlines, smaller: the executable carries these pictures.
    subprocess.run([sys.executable, os.path.join(HERE, "zopfli_idat.py"), path], check=True)


# ---------------------------------------------------------------- helpers


def lerp(a, b, t):
    return a + (b - a) * t


def lerp_rgb(c0, c1, t):
    return tuple(int(round(lerp(a, b, t))) for a, b in zip(c0, c1))


def clamp8(v):
    return 0 if v < 0 else 255 if v > 255 else int(v)


def vgradient(size, stops):
    """Vertical gradient through (position 0..1, colour) stops."""
    w, h = size
    col = Image.new("RGB", (1, h))
    px = col.load()
    for y in range(h):
        t = y / max(1, h - 1)
        for i in range(len(stops) - 1):
            p0, c0 = stops[i]
            p1, c1 = stops[i + 1]
            if t <= p1 or i == len(stops) - 2:
                u = 0.0 if p1 == p0 else min(1.0, max(0.0, (t - p0) / (p1 - p0)))
                px[0, y] = lerp_rgb(c0, c1, u)
                break
    return col.resize((w, h), Image.NEAREST)


def radial(size, center, radius, inner=255, outer=0, power=1.0):
    """L image falling from inner at center to outer at radius."""
    w, h = size
    cx, cy = center
    img = Image.new("L", size)
    data = []
    for y in range(h):
        dy = (y + 0.5 - cy) / radius
        for x in range(w):
            dx = (x + 0.5 - cx) / radius
            d = min(1.0, math.sqrt(dx * dx + dy * dy))
            data.append(clamp8(lerp(inner, outer, d**power)))
    img.putdata(data)
    return img


def noise_grid(rng, gw, gh):
    return Image.frombytes("L", (gw, gh), bytes(rng.randrange(256) for _ in range(gw * gh)))


def fbm(size, seed, base=6, octaves=6, gain=0.55):
    """Fractal value noise: random grids enlarged bicubically and summed."""
    rng = random.Random(seed)
    w, h = size
    acc = None
    weight_sum = 0.0
    amp = 1.0
    cells = base
    for _ in range(octaves):
        gw = max(2, cells)
        gh = max(2, int(cells * h / w) + 1)
        layer = noise_grid(rng, gw + 3, gh + 3).resize((w, h), Image.BICUBIC, box=(1, 1, gw + 1, gh + 1))
        if acc is None:
            acc = layer
        else:
            acc = Image.blend(acc, layer, amp / (weight_sum + amp))
        weight_sum += amp
        amp *= gain
        cells *= 2
    return ImageOps.autocontrast(acc, cutoff=0.5)


def grain(size, seed):
    rng = random.Random(seed)
    return noise_grid(rng, size[0], size[1])


def shade(img, light, amount):
    """Lighten (light > 128) or darken (light < 128) img by an L map."""
    hi = ImageChops.subtract(light, Image.new("L", light.size, 128), scale=1.0 / amount)
    lo = ImageChops.subtract(Image.new("L", light.size, 128), light, scale=1.0 / amount)
    hi = Image.merge("RGB", (hi, hi, hi))
    lo = Image.merge("RGB", (lo, lo, lo))
    return ImageChops.subtract(ImageChops.add(img, hi), lo)


def bevel_light(mask, blur=1.6, strength=1.0):
    """Light map (128 neutral) of a raised shape lit from the top left."""
    soft = mask.filter(ImageFilter.GaussianBlur(blur))
    k = [-2, -1, 0, -1, 0, 1, 0, 1, 2]
    k = [-v * strength for v in k]
    return soft.filter(ImageFilter.Kernel((3, 3), k, scale=1, offset=128))


def _morph(mask, px, grow):
    """Shrinks or grows a mask by px pixels with an octagonal pen (square and
    cross steps in turn), which keeps circles round. The picture's border
    counts as outside."""
    w, h = mask.size
    padded = Image.new("L", (w + 2 * px + 2, h + 2 * px + 2), 0)
    padded.paste(mask, (px + 1, px + 1))
    pick = ImageChops.lighter if grow else ImageChops.darker
    for i in range(px):
        if i % 2 == 1:
            padded = padded.filter(ImageFilter.MaxFilter(3) if grow else ImageFilter.MinFilter(3))
        else:
            out = padded
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                out = pick(out, ImageChops.offset(padded, dx, dy))
            padded = out
    return padded.crop((px + 1, px + 1, px + 1 + w, px + 1 + h))


def erode(mask, px):
    return _morph(mask, px, grow=False)


def dilate(mask, px):
    return _morph(mask, px, grow=True)


def band(outer, inner):
    return ImageChops.subtract(outer, inner)


def fill(base, colour_img, mask):
    """Paints colour_img (RGB, or a colour) onto base where mask is set."""
    if isinstance(colour_img, tuple):
        colour_img = Image.new("RGB", base.size, colour_img)
    return Image.composite(colour_img, base, mask)


def gold_surface(size, seed, dark=(70, 42, 14), mid=(176, 128, 52), light=(255, 232, 168)):
    n = fbm(size, seed, base=12, octaves=4)
    n = Image.eval(n, lambda v: 96 + v * 64 // 255)
    return ImageOps.colorize(n, dark, light, mid=mid)


def paint_frame(base, mask, seed, bands=((2, "dark"), (5, "gold"), (2, "dark")), blur=1.4):
    """Concentric bands inward from the edge of mask: dark lines and gold."""
    size = base.size
    edge = mask
    gold = gold_surface(size, seed)
    for width, kind in bands:
        inner = erode(edge, width)
        ring = band(edge, inner)
        if kind == "gold":
            lit = shade(gold, bevel_light(ring, blur, 1.2), 0.55)
            base = fill(base, lit, ring)
        elif kind == "bronze":
            bronze = ImageOps.colorize(
                Image.eval(fbm(size, seed + 7, base=14, octaves=3), lambda v: 90 + v // 4),
                (40, 22, 10),
                (190, 120, 70),
                mid=(112, 66, 32),
            )
            lit = shade(bronze, bevel_light(ring, blur, 1.2), 0.6)
            base = fill(base, lit, ring)
        else:
            base = fill(base, (18, 10, 6), ring)
        edge = inner
    return base, edge


def text_mask(size, xy, text, fnt, anchor="mm", stroke=0):
    m = Image.new("L", size, 0)
    ImageDraw.Draw(m).text(xy, text, font=fnt, fill=255, anchor=anchor, stroke_width=stroke, stroke_fill=255)
    return m


def gold_text(base, xy, text, fnt, outline=2, glow=6, glow_colour=(255, 120, 30), glow_strength=0.6,
              stops=None, anchor="mm"):
    """Gold lettering with a dark outline and a warm glow, drawn on base."""
    size = base.size
    core = text_mask(size, xy, text, fnt, anchor)
    box = core.getbbox()
    if stops is None:
        stops = [(0.0, (255, 246, 205)), (0.45, (240, 196, 104)), (0.55, (196, 132, 46)), (1.0, (250, 212, 128))]
    grad = Image.new("RGB", size, (0, 0, 0))
    if box:
        g = vgradient((box[2] - box[0], box[3] - box[1]), stops)
        grad.paste(g, box[:2])
    if glow:
        halo = core.filter(ImageFilter.GaussianBlur(glow)).point(lambda v: int(v * glow_strength))
        base = Image.composite(Image.new("RGB", size, glow_colour), base, halo)
    if outline:
        ring = dilate(core, outline).filter(ImageFilter.GaussianBlur(0.6))
        base = fill(base, (22, 8, 4), ring)
    lit = shade(grad, bevel_light(core, 1.0, 0.8), 0.7)
    return fill(base, lit, core)


def ss_mask(size, draw_fn, factor=SS):
    """Anti-aliased L mask: draw_fn(draw, scale) paints at factor x size."""
    w, h = size
    big = Image.new("L", (w * factor, h * factor), 0)
    draw_fn(ImageDraw.Draw(big), factor)
    return big.resize((w, h), Image.LANCZOS if factor > 2 else Image.BILINEAR)


class Pen:
    """Draws shapes at 4x and hands back an anti-aliased L mask at 1x."""

    F = 4

    def __init__(self, size):
        self.size = size
        self.img = Image.new("L", (size[0] * self.F, size[1] * self.F), 0)
        self.draw = ImageDraw.Draw(self.img)

    def _p(self, v):
        return (v + 0.5) * self.F - 0.5

    def polygon(self, pts, fill=255):
        self.draw.polygon([(self._p(x), self._p(y)) for x, y in pts], fill=fill)

    def ellipse(self, box, fill=255):
        x0, y0, x1, y1 = box
        self.draw.ellipse([self._p(x0), self._p(y0), self._p(x1), self._p(y1)], fill=fill)

    def rounded(self, box, radius, fill=255):
        """box is (left, top, right, bottom) with right and bottom exclusive."""
        x0, y0, x1, y1 = box
        self.draw.rounded_rectangle([x0 * self.F, y0 * self.F, x1 * self.F - 1, y1 * self.F - 1],
                                    radius=radius * self.F, fill=fill)

    def mask(self):
        return self.img.resize(self.size, Image.BOX)


def reduce_rgba(colour, alpha, size):
    """Shrinks a supersampled drawing: sharp colour, ringing-free alpha, and
    black under every fully transparent pixel."""
    rgb = colour.convert("RGB").resize(size, Image.LANCZOS)
    a = alpha.resize(size, Image.BOX)
    out = Image.composite(rgb, Image.new("RGB", size), a.point(lambda v: 255 if v else 0)).convert("RGBA")
    out.putalpha(a)
    return out


# ---------------------------------------------------------------- emblem


def q_glyph(draw, x0, y0, size, fill_value=255, bold=False):
    """The Quorvale glyph, a stressed Q ring cut by a blade tail, in a box.

    The bold cut, for pictures a few pixels high, drops the jewel above the
    ring and thickens the strokes so that they survive the reduction."""

    def P(u, v):
        return (x0 + u * size, y0 + v * size)

    if bold:
        cx, cy = 0.46, 0.42
        draw.ellipse([P(cx - 0.37, cy - 0.41), P(cx + 0.37, cy + 0.41)], fill=fill_value)
        draw.ellipse([P(cx - 0.175, cy - 0.23), P(cx + 0.175, cy + 0.23)], fill=0)
        draw.polygon([P(0.38, 0.74), P(0.56, 0.62), P(0.78, 0.78), P(1.0, 0.80), P(0.95, 0.99), P(0.70, 0.99),
                      P(0.50, 0.86)], fill=fill_value)
        return
    cx, cy = 0.47, 0.43
    draw.ellipse([P(cx - 0.33, cy - 0.38), P(cx + 0.33, cy + 0.38)], fill=fill_value)
    draw.ellipse([P(cx - 0.17, cy - 0.25), P(cx + 0.17, cy + 0.25)], fill=0)
    # The tail: it starts inside the ring's foot and ends in a flat swash.
    draw.polygon([P(0.42, 0.72), P(0.57, 0.65), P(0.78, 0.82), P(0.97, 0.84), P(0.90, 0.96), P(0.70, 0.95),
                  P(0.54, 0.83)], fill=fill_value)
    # A small diamond above the ring, the crest's jewel.
    draw.polygon([P(cx, -0.06), P(cx + 0.055, 0.0), P(cx, 0.055), P(cx - 0.055, 0.0)], fill=fill_value)


def shield_points(x0, y0, w, h, steps=24):
    """Heater shield outline: straight top with notched shoulders, curved point."""
    pts = [(x0, y0 + h * 0.06), (x0 + w * 0.5, y0), (x0 + w, y0 + h * 0.06)]
    # right flank straight down, then an arc to the point
    pts.append((x0 + w, y0 + h * 0.5))
    for i in range(1, steps + 1):
        t = i / steps
        a = t * math.pi / 2
        pts.append((x0 + w * 0.5 + w * 0.5 * math.cos(a), y0 + h * 0.5 + h * 0.5 * math.sin(a) ** 1.3))
    for i in range(steps - 1, -1, -1):
        t = i / steps
        a = t * math.pi / 2
        pts.append((x0 + w * 0.5 - w * 0.5 * math.cos(a), y0 + h * 0.5 + h * 0.5 * math.sin(a) ** 1.3))
    return pts


def draw_emblem(w, h, seed=11, rim=None):
    """The crest: a dark red heater shield, gold rim, light Q glyph. RGBA."""
    f = SS
    W, H = w * f, h * f
    rim = rim if rim is not None else max(1.0, w / 18)
    outline = Image.new("L", (W, H), 0)
    ImageDraw.Draw(outline).polygon(shield_points(0.5, 0.5, W - 1, H - 1), fill=255)
    inner = Image.new("L", (W, H), 0)
    r = rim * f
    ImageDraw.Draw(inner).polygon(shield_points(r, r * 0.9, W - 2 * r, H - 2.1 * r), fill=255)
    glyph = Image.new("L", (W, H), 0)
    bold = w < 32
    gs = min(W, H) * (0.62 if bold else 0.64)
    q_glyph(ImageDraw.Draw(glyph), (W - gs) / 2 + gs * 0.02, H * (0.2 if bold else 0.19), gs, bold=bold)
    glyph = ImageChops.multiply(glyph, inner)

    field = vgradient((W, H), [(0.0, (168, 34, 26)), (0.55, (112, 16, 14)), (1.0, (58, 6, 8))])
    spot = radial((W // 4, H // 4), (W * 0.42 / 4, H * 0.3 / 4), W * 0.55 / 4, 80, 0).resize((W, H), Image.BILINEAR)
    field = ImageChops.add(field, Image.merge("RGB", (spot, spot.point(lambda v: v // 3), spot.point(lambda v: v // 5))))
    gold = gold_surface((W, H), seed)
    ring = band(outline, inner)
    body = fill(Image.new("RGB", (W, H)), shade(gold, bevel_light(ring, 1.5 * f, 1.0), 0.5), ring)
    body = fill(body, field, inner)
    # glyph shadow and the glyph itself
    shadow = ImageChops.offset(glyph, int(f * max(1, w / 40)), int(f * max(1, w / 40))).filter(
        ImageFilter.GaussianBlur(f * 0.6))
    shadow = ImageChops.multiply(shadow, inner)
    body = Image.composite(Image.new("RGB", (W, H), (30, 2, 2)), body, shadow.point(lambda v: v * 3 // 4))
    cream = vgradient((W, H), [(0.0, (255, 250, 232)), (0.6, (246, 220, 160)), (1.0, (222, 176, 96))])
    body = fill(body, shade(cream, bevel_light(glyph, 0.8 * f, 0.6), 0.8), glyph)
    return reduce_rgba(body, outline, (w, h))


def icon_square(n):
    """The emblem as an icon: a light glyph on a dark red rounded square."""
    f = 8
    N = n * f
    radius = max(2, n // 6) * f
    square = Image.new("L", (N, N), 0)
    ImageDraw.Draw(square).rounded_rectangle([0, 0, N - 1, N - 1], radius=radius, fill=255)
    field = vgradient((N, N), [(0.0, (176, 38, 26)), (0.5, (122, 18, 14)), (1.0, (64, 6, 8))])
    spot = radial((N // 8, N // 8), (N * 0.35 / 8, N * 0.25 / 8), N * 0.7 / 8, 70, 0).resize((N, N), Image.BILINEAR)
    field = ImageChops.add(field, Image.merge("RGB", (spot, spot.point(lambda v: v // 3), spot.point(lambda v: v // 5))))
    body = field
    if n >= 32:
        rim_w = max(1, n // 24) * f
        inner = Image.new("L", (N, N), 0)
        ImageDraw.Draw(inner).rounded_rectangle([rim_w, rim_w, N - 1 - rim_w, N - 1 - rim_w],
                                                radius=max(1, radius - rim_w), fill=255)
        ring = band(square, inner)
        body = fill(body, shade(gold_surface((N, N), 5), bevel_light(ring, f, 1.0), 0.5), ring)
    glyph = Image.new("L", (N, N), 0)
    margin = {16: 0.1, 32: 0.17}.get(n, 0.15)
    q_glyph(ImageDraw.Draw(glyph), N * margin, N * margin, N * (1 - 2 * margin), bold=n <= 32)
    sh = ImageChops.offset(glyph, f, f).filter(ImageFilter.GaussianBlur(f * 0.5))
    body = Image.composite(Image.new("RGB", (N, N), (28, 2, 2)), body, sh.point(lambda v: v * 2 // 3))
    cream = vgradient((N, N), [(0.0, (255, 252, 238)), (0.7, (250, 228, 176)), (1.0, (232, 190, 112))])
    body = fill(body, cream, glyph)
    return reduce_rgba(body, square, (n, n))


# ---------------------------------------------------------------- title strip


def title_tile():
    """70 x 30: bright top line, gradient, fine grain periodic in x."""
    rng = random.Random(3003)
    w, h = TILE_W, TILE_H
    raw = [[rng.uniform(-1.0, 1.0) for _ in range(w)] for _ in range(h)]
    img = Image.new("RGB", (w, h))
    px = img.load()
    for y in range(h):
        for x in range(w):
            # neighbours wrap around, so the tile has no seam when repeated
            g = (raw[y][(x - 1) % w] + 2 * raw[y][x] + raw[y][(x + 1) % w]) / 4 * 4.0
            if y == 0:
                base = TILE_TOP
                g *= 0.5
            else:
                base = lerp_rgb(TILE_FROM, TILE_TO, (y - 1) / (h - 2))
            k = 1.0 + g / 60.0
            px[x, y] = tuple(clamp8(round(c * k + g * 0.3)) for c in base)
    return img


def title_background(width, tile):
    """The tile repeated from x = 0 over width pixels."""
    bg = Image.new("RGB", (width, TILE_H))
    for x in range(0, width, TILE_W):
        bg.paste(tile, (x, 0))
    return bg


def title_strip(tile):
    """9 x 30: the tile's gradient without grain, so stretching shows no streaks."""
    img = Image.new("RGB", (9, TILE_H))
    px = img.load()
    tp = tile.load()
    for y in range(TILE_H):
        avg = [sum(tp[x, y][c] for x in range(TILE_W)) / TILE_W for c in range(3)]
        for x in range(9):
            px[x, y] = tuple(int(round(v)) for v in avg)
    return img


def title_button(kind, lit, tile):
    """30 x 30 title-bar button: a light glyph on the title gradient."""
    bg = tile.crop((0, 0, 30, 30))
    if lit:
        glow = radial((30, 30), (15, 15.5), 17, 255, 0, 1.6)
        warm = Image.new("RGB", (30, 30), (226, 98, 40))
        bg = Image.composite(warm, bg, glow.point(lambda v: v * 95 // 255))

    def shape(d, s):
        def R(x0, y0, x1, y1):
            d.rectangle([x0 * s, y0 * s, x1 * s - 1, y1 * s - 1], fill=255)

        if kind == "menu":
            R(9, 9, 21, 11)
            d.polygon([(9 * s, 14 * s), (21 * s, 14 * s), (15 * s, 20.5 * s)], fill=255)
        elif kind == "min":
            R(9, 17, 21, 19)
        elif kind == "max":
            R(9, 9, 21, 21)
            d.rectangle([10.5 * s, 12 * s, 19.5 * s - 1, 19.5 * s - 1], fill=0)
        elif kind == "restore":
            R(12, 8, 22, 17)
            d.rectangle([13.5 * s, 10.5 * s, 20.5 * s - 1, 15.5 * s - 1], fill=0)
            d.rectangle([8 * s, 12 * s, 18 * s - 1, 22 * s - 1], fill=0)
            R(8, 12, 18, 22)
            d.rectangle([9.5 * s, 14.5 * s, 16.5 * s - 1, 20.5 * s - 1], fill=0)
        elif kind == "close":
            t = 1.15 * s
            for (ax, ay, bx, by) in ((9.5, 9.5, 20.5, 20.5), (20.5, 9.5, 9.5, 20.5)):
                dx, dy = bx - ax, by - ay
                ln = math.hypot(dx, dy)
                nx, ny = -dy / ln * t, dx / ln * t
                d.polygon([(ax * s + nx, ay * s + ny), (bx * s + nx, by * s + ny),
                           (bx * s - nx, by * s - ny), (ax * s - nx, ay * s - ny)], fill=255)

    glyph = ss_mask((30, 30), shape)
    shadow = ImageChops.offset(glyph, 1, 1).filter(ImageFilter.GaussianBlur(0.7))
    out = Image.composite(Image.new("RGB", (30, 30), (34, 6, 2)), bg, shadow.point(lambda v: v * 3 // 4))
    colour = (255, 248, 228) if lit else (236, 206, 160)
    return Image.composite(Image.new("RGB", (30, 30), colour), out, glyph)


def logo(tile):
    """148 x 30: the crest and the lettering on the title gradient."""
    w, h = 148, 30
    base = title_background(w, tile)
    crest = draw_emblem(22, 27, seed=21, rim=1.4)
    shadow = crest.getchannel("A").filter(ImageFilter.GaussianBlur(1.2))
    sh = Image.new("L", (w, h), 0)
    sh.paste(shadow, (5, 3))
    base = Image.composite(Image.new("RGB", (w, h), (20, 2, 2)), base, sh.point(lambda v: v * 2 // 3))
    base.paste(crest, (4, 1), crest)
    # Lettering drawn at 4x and reduced, for clean serifs at this size.
    f = 4
    big = base.resize((w * f, h * f), Image.BICUBIC)
    fnt = font(SERIF_BOLD, 21 * f)
    big = gold_text(big, (30 * f, 15.5 * f), "Quorvale", fnt, anchor="lm", outline=f, glow=3 * f,
                    glow_colour=(255, 110, 20), glow_strength=0.45)
    out = big.resize((w, h), Image.LANCZOS)
    # keep the crest crisp: paste it again at its own resolution
    out.paste(crest, (4, 1), crest)
    return out.convert("RGBA")


# ---------------------------------------------------------------- launcher


def jag(rng, n, amp, smooth=3):
    """Smoothed 1-D noise of n samples in [-amp, amp]."""
    raw = [rng.uniform(-1, 1) for _ in range(n + 2 * smooth)]
    out = []
    for i in range(n):
        s = sum(raw[i : i + 2 * smooth + 1]) / (2 * smooth + 1)
        out.append(s * amp * 1.8)
    return out


def rough_polygon(points, rng, step=6, amp=3.0):
    """Subdivides a polygon and pushes its vertices in and out: chipped stone."""
    out = []
    n = len(points)
    for i in range(n):
        (x0, y0), (x1, y1) = points[i], points[(i + 1) % n]
        ln = math.hypot(x1 - x0, y1 - y0)
        k = max(1, int(ln / step))
        nx, ny = (y1 - y0) / (ln or 1), -(x1 - x0) / (ln or 1)
        wob = jag(rng, k, amp, smooth=2)
        for j in range(k):
            t = j / k
            out.append((x0 + (x1 - x0) * t + nx * wob[j], y0 + (y1 - y0) * t + ny * wob[j]))
    return out


def arch_points(cx, top, half_w, base_y, steps=60):
    """Pointed (gothic) arch from the left shoulder over to the right."""
    pts = []
    r = half_w * 1.55
    # left arc centre is right of cx, and vice versa
    lcx = cx - half_w + r
    rcx = cx + half_w - r
    apex_dy = math.sqrt(r * r - (cx - lcx) ** 2)
    scale = (base_y - top) / apex_dy
    for i in range(steps + 1):
        x = cx - half_w + (half_w) * i / steps
        dy = math.sqrt(max(0.0, r * r - (x - lcx) ** 2))
        pts.append((x, base_y - dy * scale))
    for i in range(1, steps + 1):
        x = cx + half_w * i / steps
        dy = math.sqrt(max(0.0, r * r - (x - rcx) ** 2))
        pts.append((x, base_y - dy * scale))
    return pts


# The launcher's layout in picture coordinates.
BROWSER = (WX(370), 195, WX(1045), 555)
LINKS_LEFT = (WX(370), 104, WX(630), 164)
LINKS_RIGHT = (WX(785), 104, WX(1045), 164)
CLOSE_C = (WX(1068), 78)
VERSION = (WX(971), 582, WX(1045), 595)
TEST_ROW = (WX(120), 582, WX(567), 607)  # address box and its button, shown in the test channel only
ART = dict(cx=190.0, left=40.0, right=340.0, top=4.0, shoulder=150.0, bottom=610.0, tip=687.0)
SLAB = (120.0, 46.0, 1094.0, 618.0)


def launcher_outline(grow):
    """The window's shape, anti-aliased; grow (pixels) tunes its area."""
    rng = random.Random(77)
    pen = Pen((BG_W, BG_H))
    x0, y0, x1, y1 = SLAB
    x0 -= grow
    y0 -= grow
    x1 += grow
    y1 += grow
    c = 26  # chamfer
    slab = [(x0 + c, y0), (x1 - c, y0), (x1, y0 + c), (x1, y1 - c), (x1 - c, y1), (x0 + c, y1), (x0, y1 - c),
            (x0, y0 + c)]
    pen.polygon(rough_polygon(slab, rng, 9, 1.3))
    # the art panel: a pointed arch on top, a banner point at the bottom
    a = ART
    arch = arch_points(a["cx"], a["top"] - grow * 0.5, (a["right"] - a["left"]) / 2 + grow, a["shoulder"])
    body = arch + [(a["right"] + grow, a["bottom"]), (a["cx"], a["tip"] + min(grow, 2)), (a["left"] - grow, a["bottom"])]
    pen.polygon(rough_polygon(body, rng, 9, 0.9))
    # a round boss behind the close button
    cx, cy = CLOSE_C
    r = 50 + grow
    pen.ellipse([cx - r, cy - r, cx + r, cy + r])
    # a buttress at the slab's right end
    pen.polygon(rough_polygon([(x1 - 4, 250), (x1 + 14 + grow, 270), (x1 + 14 + grow, 470), (x1 - 4, 490)], rng, 7,
                              1.2))
    return pen.mask()


def binary(mask):
    return mask.point(lambda v: 255 if v >= 128 else 0)


TARGET_TRANSPARENT = 154596  # a fifth of the picture, as the window was designed


def transparent_count(mask):
    return mask.histogram()[0]


def tuned_outline():
    """Grows or shrinks the outline until the cut-out area matches the design.

    Returns the binary alpha and the anti-aliased shape used for the rims."""
    lo, hi = -6.0, 6.0
    best = None
    for _ in range(28):
        mid = (lo + hi) / 2
        smooth = launcher_outline(mid)
        m = binary(smooth)
        n = transparent_count(m)
        if best is None or abs(n - TARGET_TRANSPARENT) < abs(best[1] - TARGET_TRANSPARENT):
            best = (m, n, smooth)
        if n > TARGET_TRANSPARENT:
            lo = mid
        else:
            hi = mid
    mask, n, smooth = best
    # Settle the last few pixels one at a time along the banner's lower edge.
    px = mask.load()
    diff = n - TARGET_TRANSPARENT
    x = int(ART["cx"]) - 60
    step = 1 if diff > 0 else -1
    while diff != 0:
        y = BG_H - 1
        while y > 0 and px[x, y] == 0:
            y -= 1
        if step > 0:
            px[x, y + 1] = 255  # one transparent pixel fewer
        else:
            px[x, y] = 0
        diff -= step
        x += 1
    return mask, smooth


def scene(size, seed):
    """Twilight over the vale: sky, moon, ridges, a castle, mist. RGB."""
    w, h = size
    rng = random.Random(seed)
    img = vgradient(size, [(0.0, (18, 10, 30)), (0.35, (48, 16, 40)), (0.62, (128, 36, 30)), (0.74, (196, 88, 40)),
                           (0.82, (90, 28, 22)), (1.0, (20, 8, 8))])
    # clouds
    cl = fbm(size, seed + 1, base=4, octaves=5)
    cl = ImageChops.multiply(cl, vgradient(size, [(0, (120,) * 3), (0.6, (255,) * 3), (0.8, (60,) * 3),
                                                  (1, (0,) * 3)]).convert("L"))
    cl = cl.point(lambda v: max(0, v - 90) * 2)
    img = Image.composite(Image.new("RGB", size, (214, 110, 84)), img, cl.point(lambda v: v * 40 // 255))
    # stars in the upper sky
    d = ImageDraw.Draw(img)
    for _ in range(110):
        x, y = rng.uniform(0, w), rng.uniform(0, h * 0.45)
        b = rng.randint(120, 255)
        fade = 1 - y / (h * 0.45)
        c = clamp8(b * fade + 30)
        d.point((x, y), fill=(c, c, min(255, c + 10)))
        if rng.random() < 0.08:
            d.point([(x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)], fill=(c // 2, c // 2, c // 2 + 10))
    # the moon, low behind the crest
    mx, my, mr = w * 0.5, h * 0.22, w * 0.3
    halo = radial(size, (mx, my), mr * 2.6, 170, 0, 0.6)
    img = Image.composite(Image.new("RGB", size, (255, 190, 140)), img, halo)
    moon = Image.new("L", size, 0)
    ImageDraw.Draw(moon).ellipse([mx - mr, my - mr, mx + mr, my + mr], fill=255)
    moon = moon.filter(ImageFilter.GaussianBlur(1.2))
    mtex = fbm(size, seed + 2, base=7, octaves=5)
    mcol = ImageOps.colorize(mtex, (214, 160, 128), (255, 246, 226), mid=(246, 214, 180))
    img = Image.composite(mcol, img, moon)

    def ridge(base_y, amp, rough, colour, s, fog=None):
        r = random.Random(s)
        n = w // 4 + 3
        pts = []
        v = 0.0
        vel = 0.0
        for i in range(n):
            vel = vel * 0.85 + r.uniform(-1, 1) * rough
            v = v * 0.96 + vel
            pts.append((i * 4 - 4, base_y - abs(v) * amp))
        pts += [(w + 8, h + 8), (-8, h + 8)]
        m = Image.new("L", size, 0)
        ImageDraw.Draw(m).polygon(pts, fill=255)
        layer = vgradient(size, [(0, colour), (1, tuple(c // 2 for c in colour))])
        return Image.composite(layer, img, m.filter(ImageFilter.GaussianBlur(0.6)))

    img = ridge(h * 0.60, 5.0, 1.0, (92, 36, 52), seed + 3)
    img = ridge(h * 0.68, 4.0, 1.2, (58, 20, 34), seed + 4)
    # the castle on its crag
    cm = Image.new("L", size, 0)
    cd = ImageDraw.Draw(cm)
    base = h * 0.70
    cx = w * 0.5
    cd.polygon([(cx - 118, h), (cx - 92, base + 16), (cx - 60, base + 4), (cx - 30, base - 6), (cx + 34, base - 4),
                (cx + 70, base + 8), (cx + 110, base + 22), (cx + 140, h)], fill=255)
    towers = [(-62, 16, 74, "cone"), (-36, 22, 104, "cone"), (-10, 14, 130, "cone"), (10, 30, 92, "flat"),
              (40, 16, 118, "cone"), (64, 12, 70, "cone")]
    for dx, tw, th, roof in towers:
        x0 = cx + dx - tw / 2
        x1 = cx + dx + tw / 2
        top = base - th
        cd.rectangle([x0, top, x1, base + 10], fill=255)
        if roof == "cone":
            cd.polygon([(x0 - 3, top), (x1 + 3, top), (cx + dx, top - tw * 1.5)], fill=255)
            cd.line([(cx + dx, top - tw * 1.5), (cx + dx, top - tw * 1.5 - 9)], fill=255, width=1)
        else:
            for k in range(4):
                bx = x0 + k * tw / 3.5
                cd.rectangle([bx, top - 5, bx + tw / 7, top], fill=255)
    cd.rectangle([cx - 70, base - 40, cx + 70, base + 10], fill=255)
    for k in range(12):
        bx = cx - 70 + k * 12
        cd.rectangle([bx, base - 46, bx + 6, base - 40], fill=255)
    castle_col = vgradient(size, [(0, (30, 12, 22)), (0.7, (22, 8, 14)), (1, (10, 4, 6))])
    img = Image.composite(castle_col, img, cm)
    # rim light from the moon on the castle's left edges
    rim = ImageChops.subtract(cm, ImageChops.offset(cm, 2, 0))
    img = Image.composite(Image.new("RGB", size, (150, 70, 60)), img, rim.point(lambda v: v * 80 // 255))
    # lit windows
    wd = ImageDraw.Draw(img)
    for dx, tw, th, _ in towers:
        for k in range(2):
            if rng.random() < 0.7:
                wx = cx + dx + rng.uniform(-tw / 4, tw / 4)
                wy = base - th + 14 + k * 22 + rng.uniform(0, 6)
                wd.rectangle([wx - 1, wy - 2, wx + 1, wy + 2], fill=(255, 196, 96))
    # mist in the valley
    mist = fbm(size, seed + 5, base=5, octaves=4)
    band_m = vgradient(size, [(0, (0,) * 3), (0.72, (0,) * 3), (0.84, (255,) * 3), (0.95, (120,) * 3), (1, (0,) * 3)])
    mist = ImageChops.multiply(mist, band_m.convert("L"))
    img = Image.composite(Image.new("RGB", size, (176, 96, 92)), img, mist.point(lambda v: v * 120 // 255))
    return img


def stone(size, seed):
    n = fbm(size, seed, base=10, octaves=7, gain=0.6)
    g = grain(size, seed + 1).filter(ImageFilter.GaussianBlur(0.5))
    n = Image.blend(n, g, 0.18)
    img = ImageOps.colorize(n, (14, 9, 7), (92, 64, 48), mid=(44, 30, 24))
    # a few hairline cracks
    rng = random.Random(seed + 2)
    d = ImageDraw.Draw(img)
    for _ in range(26):
        x, y = rng.uniform(0, size[0]), rng.uniform(0, size[1])
        ang = rng.uniform(0, math.tau)
        pts = [(x, y)]
        for _ in range(rng.randint(4, 12)):
            ang += rng.uniform(-0.6, 0.6)
            x += math.cos(ang) * rng.uniform(3, 9)
            y += math.sin(ang) * rng.uniform(3, 9)
            pts.append((x, y))
        d.line([(px + 1, py + 1) for px, py in pts], fill=(70, 52, 40), width=1)
        d.line(pts, fill=(8, 5, 4), width=1)
    return img


def rect_mask(box, radius=0, size=(BG_W, BG_H)):
    pen = Pen(size)
    pen.rounded(box, radius)
    return pen.mask()


def disc_mask(cx, cy, r, size=(BG_W, BG_H)):
    pen = Pen(size)
    pen.ellipse([cx - r, cy - r, cx + r, cy + r])
    return pen.mask()


def corner_brackets(img, box):
    """Gold L-shaped fittings over the four corners of a frame."""
    x0, y0, x1, y1 = box
    pen = Pen(img.size)
    arm, t = 34, 8
    studs = []
    for sx, sy, cx, cy in ((1, 1, x0, y0), (-1, 1, x1 - 1, y0), (1, -1, x0, y1 - 1), (-1, -1, x1 - 1, y1 - 1)):
        ex, ey = cx - sx * 3, cy - sy * 3
        pen.polygon([(ex, ey), (ex + sx * arm, ey), (ex + sx * (arm - t), ey + sy * t), (ex + sx * t, ey + sy * t),
                     (ex + sx * t, ey + sy * (arm - t)), (ex, ey + sy * arm)])
        studs.append((ex + sx * 4.5, ey + sy * 4.5))
    out, _ = paint_frame(img, pen.mask(), 83, bands=((1, "dark"), (8, "gold")))
    stud = Pen(img.size)
    for x, y in studs:
        stud.ellipse([x - 2.6, y - 2.6, x + 2.6, y + 2.6])
    stud_m = stud.mask()
    lit = shade(Image.new("RGB", img.size, (96, 56, 20)), bevel_light(stud_m, 0.8, 2.5), 0.3)
    return fill(out, lit, stud_m)


def launcher_background():
    size = (BG_W, BG_H)
    outline, smooth = tuned_outline()
    img = stone(size, 501)
    # darken towards the edges, lighten the centre a little
    vign = radial((BG_W // 4, BG_H // 4), (BG_W / 8, BG_H / 8), BG_W / 7, 0, 255, 1.8).resize(size, Image.BILINEAR)
    img = Image.composite(Image.new("RGB", size, (6, 3, 2)), img, vign.point(lambda v: v * 150 // 255))

    img, inner = paint_frame(img, smooth, 61, bands=((2, "dark"), (6, "gold"), (2, "dark"), (3, "bronze"),
                                                    (1, "dark")))
    # the recessed shadow just inside the rim
    inset = ImageChops.subtract(inner, erode(inner, 10)).filter(ImageFilter.GaussianBlur(4))
    img = Image.composite(Image.new("RGB", size, (0, 0, 0)), img, ImageChops.multiply(inset, inner).point(
        lambda v: v * 140 // 255))

    # -- the art panel: a pointed arch window onto the vale
    a = ART
    inset_px = 16
    warch = arch_points(a["cx"], a["top"] + inset_px + 4, (a["right"] - a["left"]) / 2 - inset_px, a["shoulder"] + 6)
    pen = Pen(size)
    pen.polygon(warch + [(a["right"] - inset_px, 600), (a["cx"], 664), (a["left"] + inset_px, 600)])
    win = pen.mask()
    frame_m = dilate(win, 9)
    img, _ = paint_frame(img, frame_m, 71, bands=((1, "dark"), (6, "gold"), (2, "dark")))
    sc_box = win.getbbox()
    sw, sh = sc_box[2] - sc_box[0], sc_box[3] - sc_box[1]
    view = scene((sw, sh), 9001)
    layer = Image.new("RGB", size)
    layer.paste(view, sc_box[:2])
    img = fill(img, layer, win)
    # inner shadow of the window
    wsh = ImageChops.subtract(win, erode(win, 8)).filter(ImageFilter.GaussianBlur(5))
    img = Image.composite(Image.new("RGB", size, (8, 2, 2)), img, ImageChops.multiply(wsh, win).point(
        lambda v: v * 170 // 255))

    # crest in front of the moon
    crest = draw_emblem(118, 140, seed=33, rim=6)
    ccx, ccy = int(a["cx"]) - 59, 66
    csh = Image.new("L", size, 0)
    csh.paste(crest.getchannel("A"), (ccx + 4, ccy + 6))
    csh = csh.filter(ImageFilter.GaussianBlur(6))
    img = Image.composite(Image.new("RGB", size, (10, 0, 0)), img, csh.point(lambda v: v * 180 // 255))
    img.paste(crest, (ccx, ccy), crest)

    # title lettering over the foot of the valley, on a dark scroll of shade
    foot = Image.new("L", size, 0)
    ImageDraw.Draw(foot).ellipse([a["left"] + 10, 478, a["right"] - 10, 604], fill=255)
    foot = ImageChops.multiply(foot.filter(ImageFilter.GaussianBlur(18)), win)
    img = Image.composite(Image.new("RGB", size, (10, 4, 4)), img, foot.point(lambda v: v * 200 // 255))
    img = gold_text(img, (a["cx"], 530), "Quorvale", font(SERIF_BOLD, 54), outline=2, glow=10,
                    glow_strength=0.55)
    sub = font(SERIF_BOLD, 13)
    img = gold_text(img, (a["cx"], 576), "T H E   C R I M S O N   V A L E", sub, outline=1, glow=0,
                    stops=[(0, (236, 214, 170)), (1, (196, 150, 90))])

    # -- browser frame
    bx0, by0, bx1, by1 = BROWSER
    bframe = rect_mask((int(bx0) - 12, by0 - 12, int(math.ceil(bx1)) + 12, by1 + 12), radius=6)
    img, bin_ = paint_frame(img, bframe, 81, bands=((2, "dark"), (6, "gold"), (2, "dark"), (2, "bronze")))
    img = fill(img, (14, 9, 5), bin_)
    img = corner_brackets(img, (int(bx0) - 12, by0 - 12, int(math.ceil(bx1)) + 12, by1 + 12))

    # -- link-button slots, with a medallion between the two pairs
    for box in (LINKS_LEFT, LINKS_RIGHT):
        x0, y0, x1, y1 = box
        slot = rect_mask((int(x0) - 7, y0 - 7, int(math.ceil(x1)) + 7, y1 + 7), radius=4)
        img, sin_ = paint_frame(img, slot, 91, bands=((2, "dark"), (3, "gold"), (2, "dark")))
        img = fill(img, (12, 6, 4), sin_)
    mid_x = (LINKS_LEFT[2] + LINKS_RIGHT[0]) / 2
    d = ImageDraw.Draw(img)
    for side in (-1, 1):
        xs = mid_x + side * 36
        xe = (LINKS_LEFT[2] + 9) if side < 0 else (LINKS_RIGHT[0] - 9)
        d.line([(xs, 134), (xe, 134)], fill=(20, 10, 6), width=5)
        d.line([(xs, 133), (xe, 133)], fill=(196, 146, 62), width=1)
        d.line([(xs, 135), (xe, 135)], fill=(110, 70, 26), width=1)
    med = disc_mask(mid_x, 134, 33)
    img, med_in = paint_frame(img, med, 93, bands=((2, "dark"), (4, "gold"), (2, "dark")))
    img = fill(img, (24, 8, 6), med_in)
    small = draw_emblem(40, 48, seed=34, rim=2.5)
    img.paste(small, (int(mid_x) - 20, 110), small)

    # -- header: a filigree line at the close button's height, a title plate in its middle
    hy = CLOSE_C[1]
    x_from, x_to = 376.0, CLOSE_C[0] - 44
    hx = (LINKS_LEFT[2] + LINKS_RIGHT[0]) / 2
    head_font = font(SERIF_BOLD, 14)
    head_text = "Q U O R V A L E"
    tw = ImageDraw.Draw(img).textlength(head_text, font=head_font)
    gap = tw / 2 + 26
    d = ImageDraw.Draw(img)
    for xs, xe in ((x_from, hx - gap), (hx + gap, x_to)):
        d.line([(xs, hy + 1), (xe, hy + 1)], fill=(8, 4, 2), width=3)
        d.line([(xs, hy), (xe, hy)], fill=(196, 146, 64), width=1)
        n = 4
        for k in range(n + 1):
            x = lerp(xs, xe, k / n)
            r = 5 if k in (0, n) else 3
            d.polygon([(x, hy - r), (x + r, hy), (x, hy + r), (x - r, hy)], fill=(16, 8, 4))
            d.polygon([(x, hy - r + 1.5), (x + r - 1.5, hy), (x, hy + r - 1.5), (x - r + 1.5, hy)],
                      fill=(232, 184, 92))
    img = gold_text(img, (hx, hy), head_text, head_font, outline=1, glow=5, glow_strength=0.35,
                    stops=[(0, (250, 232, 190)), (1, (206, 152, 82))])

    # -- the close button's socket
    cx, cy = CLOSE_C
    # its inside stays flat out to beyond the button's square corners (radius 25.5)
    sock = disc_mask(cx, cy, 35)
    img, sock_in = paint_frame(img, sock, 95, bands=((2, "dark"), (4, "gold"), (2, "dark")))
    img = fill(img, CLOSE_PLATE, sock_in)

    # -- footer: the version label sits on a dark plaque
    vx0, vy0, vx1, vy1 = VERSION
    plaque = rect_mask((int(vx0) - 12, vy0 - 7, int(math.ceil(vx1)) + 8, vy1 + 7), radius=3)
    img, pin = paint_frame(img, plaque, 97, bands=((1, "dark"), (2, "gold"), (1, "dark")))
    img = fill(img, (16, 8, 5), pin)

    out = img.convert("RGBA")
    out.putalpha(outline)
    # transparent pixels carry black, never the key colour
    black = Image.new("RGBA", size, (0, 0, 0, 0))
    return Image.composite(out, black, outline)


CLOSE_PLATE = (20, 9, 6)


def launcher_close(lit):
    """36 x 36: a circular close mark on the socket's plate colour."""
    n = 36
    f = 8
    N = n * f
    img = Image.new("RGB", (N, N), CLOSE_PLATE)
    c = N / 2
    ring = Image.new("L", (N, N), 0)
    d = ImageDraw.Draw(ring)
    d.ellipse([c - 16.5 * f, c - 16.5 * f, c + 16.5 * f, c + 16.5 * f], fill=255)
    disc = Image.new("L", (N, N), 0)
    ImageDraw.Draw(disc).ellipse([c - 13.5 * f, c - 13.5 * f, c + 13.5 * f, c + 13.5 * f], fill=255)
    gold = gold_surface((N, N), 17, light=(255, 244, 200) if lit else (255, 232, 168))
    ring_b = band(ring, disc)
    img = fill(img, shade(gold, bevel_light(ring_b, 1.5 * f, 1.0), 0.5), ring_b)
    if lit:
        field = vgradient((N, N), [(0, (226, 70, 40)), (0.5, (176, 36, 22)), (1, (110, 14, 10))])
    else:
        field = vgradient((N, N), [(0, (160, 36, 26)), (0.5, (116, 18, 14)), (1, (64, 8, 8))])
    spot = radial((N // 8, N // 8), (N * 0.4 / 8, N * 0.3 / 8), N * 0.4 / 8, 90 if lit else 60, 0).resize(
        (N, N), Image.BILINEAR)
    field = ImageChops.add(field, Image.merge("RGB", (spot, spot.point(lambda v: v // 2), spot.point(lambda v: v // 3))))
    img = fill(img, field, disc)
    cross = Image.new("L", (N, N), 0)
    d = ImageDraw.Draw(cross)
    t = 1.9 * f
    arm = 6.6 * f
    for sgn in (1, -1):
        ax, ay, bx, by = c - arm, c - sgn * arm, c + arm, c + sgn * arm
        dx, dy = bx - ax, by - ay
        ln = math.hypot(dx, dy)
        nx, ny = -dy / ln * t, dx / ln * t
        d.polygon([(ax + nx, ay + ny), (bx + nx, by + ny), (bx - nx, by - ny), (ax - nx, ay - ny)], fill=255)
    sh = ImageChops.offset(cross, f, f).filter(ImageFilter.GaussianBlur(f * 0.6))
    img = Image.composite(Image.new("RGB", (N, N), (36, 2, 2)), img, ImageChops.multiply(sh, disc).point(
        lambda v: v * 3 // 4))
    img = fill(img, (255, 252, 240) if lit else (244, 224, 186), cross)
    return img.resize((n, n), Image.LANCZOS)


LINKS = (("site", "官方网站"), ("pay", "快速充值"), ("service", "客服中心"), ("forum", "官方论坛"))


def link_button(caption, lit, seed):
    """130 x 60: a bevelled plate with its caption."""
    w, h = 130, 60
    f = 2
    W, H = w * f, h * f
    plate = rect_mask((0, 0, W, H), radius=5 * f, size=(W, H))
    img = Image.new("RGB", (W, H), (12, 6, 4))
    if lit:
        field = vgradient((W, H), [(0, (200, 62, 34)), (0.48, (150, 30, 18)), (0.52, (126, 20, 12)), (1, (80, 10, 6))])
    else:
        field = vgradient((W, H), [(0, (140, 34, 22)), (0.48, (100, 18, 12)), (0.52, (82, 12, 8)), (1, (44, 6, 4))])
    tex = fbm((W, H), seed, base=8, octaves=4).point(lambda v: 128 + (v - 128) // 6)
    field = shade(field, tex, 1.0)
    img, inner = paint_frame(img, plate, seed + 1, bands=((1 * f, "dark"), (3 * f, "gold"), (1 * f, "dark")), blur=1.5 * f)
    img = fill(img, field, inner)
    # a soft sheen across the upper half
    sheen = vgradient((W, H), [(0, (70,) * 3), (0.45, (20,) * 3), (0.5, (0,) * 3), (1, (0,) * 3)]).convert("L")
    sheen = ImageChops.multiply(sheen, inner)
    img = ImageChops.add(img, Image.merge("RGB", (sheen, sheen.point(lambda v: v * 2 // 3), sheen.point(lambda v: v // 2))))
    if lit:
        glow = radial((W, H), (W / 2, H / 2), W * 0.55, 120, 0, 1.3)
        img = Image.composite(Image.new("RGB", (W, H), (255, 140, 60)), img, ImageChops.multiply(glow, inner).point(
            lambda v: v * 3 // 5))
    # small diamonds at the ends
    d = ImageDraw.Draw(img)
    for x in (13 * f, W - 13 * f):
        r = 4 * f
        d.polygon([(x, H / 2 - r), (x + r, H / 2), (x, H / 2 + r), (x - r, H / 2)], fill=(30, 8, 4))
        r2 = r - 1.5 * f
        d.polygon([(x, H / 2 - r2), (x + r2, H / 2), (x, H / 2 + r2), (x - r2, H / 2)],
                  fill=(255, 220, 140) if lit else (214, 164, 78))
    stops = ([(0, (255, 255, 246)), (0.5, (255, 236, 180)), (1, (246, 200, 120))] if lit else
             [(0, (255, 244, 214)), (0.5, (240, 204, 136)), (1, (206, 150, 70))])
    img = gold_text(img, (W / 2, H / 2 + 1 * f), caption, font(SERIF_BOLD, 20 * f), outline=1 * f,
                    glow=(4 * f if lit else 0), glow_colour=(255, 150, 60), glow_strength=0.5, stops=stops)
    return img.resize((w, h), Image.LANCZOS)


# ---------------------------------------------------------------- checks


def check_bmp24(path, size):
    with open(path, "rb") as f:
        data = f.read()
    sig, fsize, _, _, off = struct.unpack_from("<2sIHHI", data, 0)
    hsize, w, h, planes, bpp, comp = struct.unpack_from("<IiiHHI", data, 14)
    ok = (sig == b"BM" and fsize == len(data) and hsize == 40 and (w, h) == size and planes == 1 and bpp == 24
          and comp == 0 and off == 54 and len(data) == 54 + ((w * 3 + 3) & ~3) * h)
    if not ok:
        raise SystemExit(f"{path}: not a plain {size[0]}x{size[1]} 24-bit bottom-up BMP")


def check_ico(path, sizes):
    with open(path, "rb") as f:
        data = f.read()
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    if (reserved, kind, count) != (0, 1, len(sizes)):
        raise SystemExit(f"{path}: expected an icon group of {len(sizes)} images")
    for i, n in enumerate(sizes):
        w, h, colours, _, planes, bpp, length, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        hsize, dw, dh, dplanes, dbpp, comp = struct.unpack_from("<IiiHHI", data, offset)
        expect = 40 + n * n * 4 + ((n + 31) // 32) * 4 * n
        if ((w, h, planes, bpp) != (n % 256, n % 256, 1, 32) or (hsize, dw, dh, dplanes, dbpp, comp) !=
                (40, n, 2 * n, 1, 32, 0) or length != expect or offset + length > len(data)):
            raise SystemExit(f"{path}: image {i} is not a {n}x{n} 32-bit DIB entry")


def check_all():
    bg = Image.open(os.path.join(OUT, "launcher_bg.png"))
    if bg.size != (BG_W, BG_H) or bg.mode != "RGBA":
        raise SystemExit("launcher_bg.png: wrong size or mode")
    alpha = bg.getchannel("A")
    hist = alpha.histogram()
    if sum(hist[1:255]) != 0:
        raise SystemExit("launcher_bg.png: alpha other than 0 and 255")
    for corner in ((0, 0), (BG_W - 1, 0), (0, BG_H - 1), (BG_W - 1, BG_H - 1)):
        if alpha.getpixel(corner) != 0:
            raise SystemExit(f"launcher_bg.png: corner {corner} is not transparent")
    if hist[0] != TARGET_TRANSPARENT:
        raise SystemExit(f"launcher_bg.png: {hist[0]} transparent pixels, designed for {TARGET_TRANSPARENT}")
    r, g, b = ImageChops.difference(bg.convert("RGB"), Image.new("RGB", bg.size, CLAQUA)).split()
    exact = ImageChops.lighter(ImageChops.lighter(r, g), b).point(lambda v: 255 if v == 0 else 0)
    if exact.getbbox() is not None:
        raise SystemExit(f"launcher_bg.png: clAqua pixel in {exact.getbbox()}")
    # everything the layout places over the picture must lie on opaque ground
    for name, (x0, y0, x1, y1) in (("browser", BROWSER), ("links", LINKS_LEFT), ("links", LINKS_RIGHT),
                                   ("version", VERSION), ("test row", TEST_ROW)):
        if alpha.crop((int(x0), y0, int(math.ceil(x1)), y1)).getextrema()[0] != 255:
            raise SystemExit(f"launcher_bg.png: {name} area is not opaque")
    cx, cy = CLOSE_C
    if alpha.crop((int(cx - 18), cy - 18, int(cx + 18), cy + 18)).getextrema()[0] != 255:
        raise SystemExit("launcher_bg.png: close button area is not opaque")

    for name, size in BMP_SIZES.items():
        check_bmp24(os.path.join(OUT, name), size)
    for stem in ["close"] + [k for k, _ in LINKS] + [f"title_{k}" for k in TITLE_KINDS]:
        normal = open(os.path.join(OUT, f"{stem}_normal.bmp"), "rb").read()
        down = open(os.path.join(OUT, f"{stem}_down.bmp"), "rb").read()
        over = open(os.path.join(OUT, f"{stem}_over.bmp"), "rb").read()
        if normal != down:
            raise SystemExit(f"{stem}: pressed skin differs from the normal one")
        if normal == over:
            raise SystemExit(f"{stem}: hover skin is not lit")
    tile = Image.open(os.path.join(OUT, "bitmap_1.bmp")).convert("RGB")
    for y, want in ((0, TILE_TOP), (1, TILE_FROM), (TILE_H - 1, TILE_TO)):
        row = [tile.getpixel((x, y)) for x in range(TILE_W)]
        avg = [sum(p[c] for p in row) / TILE_W for c in range(3)]
        if max(abs(a - b) for a, b in zip(avg, want)) > 6:
            raise SystemExit(f"bitmap_1.bmp: row {y} averages {avg}, wanted about {want}")
    logo_img = Image.open(os.path.join(OUT, "logo.png"))
    if logo_img.size != (148, 30):
        raise SystemExit("logo.png: wrong size")
    check_ico(os.path.join(OUT, "tray.ico"), [16])
    check_ico(os.path.join(OUT, "mainicon.ico"), [48, 32])


TITLE_KINDS = ("menu", "min", "max", "restore", "close")
BMP_SIZES = {"strip.bmp": (9, 30), "bitmap_1.bmp": (70, 30)}
for _stem in ["close"]:
    for _state in ("normal", "over", "down"):
        BMP_SIZES[f"{_stem}_{_state}.bmp"] = (36, 36)
for _stem, _ in LINKS:
    for _state in ("normal", "over", "down"):
        BMP_SIZES[f"{_stem}_{_state}.bmp"] = (130, 60)
for _stem in TITLE_KINDS:
    for _state in ("normal", "over", "down"):
        BMP_SIZES[f"title_{_stem}_{_state}.bmp"] = (30, 30)


# ---------------------------------------------------------------- main


def mock_launcher():
    """The launcher as its layout places the pictures (one link button lit)."""
    bg = Image.open(os.path.join(OUT, "launcher_bg.png")).resize((WIN_W, BG_H), Image.NEAREST)
    win = Image.new("RGB", bg.size, CLAQUA)
    win.paste(bg, (0, 0), bg)
    win.paste(Image.new("RGB", (675, 360), (14, 9, 5)), (370, 195))
    for (stem, _), x, state in zip(LINKS, (370, 500, 785, 915), ("normal", "over", "normal", "normal")):
        win.paste(Image.open(os.path.join(OUT, f"{stem}_{state}.bmp")), (x, 104))
    win.paste(Image.open(os.path.join(OUT, "close_normal.bmp")), (1050, 60))
    lab = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 10)
    ImageDraw.Draw(win).text((971, 582), "version 1.0.4.9", font=lab, fill=(255, 251, 240))
    return win


def mock_title(width=1000):
    """The game window's title panel at one width, as the panels place the pictures."""
    tile = Image.open(os.path.join(OUT, "bitmap_1.bmp"))
    bar = Image.new("RGB", (width, TILE_H), (128, 0, 0))
    for x in range(0, width, TILE_W):
        bar.paste(tile, (x, 0))
    bar.paste(Image.open(os.path.join(OUT, "strip.bmp")).resize((137, TILE_H), Image.NEAREST), (136, 0))
    lg = Image.open(os.path.join(OUT, "logo.png")).crop((0, 0, 146, TILE_H))
    bar.paste(lg, (0, 0), lg)
    lab = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 10)
    ImageDraw.Draw(bar).text((152, 8), "Quorvale - server 12", font=lab, fill=(255, 255, 225))
    left = width - 5 - 124
    bar.paste(Image.new("RGB", (124, TILE_H), (128, 0, 0)), (left, 0))
    for kind, x, state in (("menu", 0, "normal"), ("min", 31, "over"), ("max", 62, "normal"),
                           ("close", 93, "normal")):
        bar.paste(Image.open(os.path.join(OUT, f"title_{kind}_{state}.bmp")), (left + x, 0))
    return bar


def contact_sheet(path):
    """Mock-ups of both windows and every picture, small ones magnified."""
    sheet_w = 1400
    tiles = []
    for name in sorted(os.listdir(OUT)):
        p = os.path.join(OUT, name)
        if name == "launcher_bg.png":
            continue
        if name.endswith(".ico"):
            ico = Image.open(p)
            for s in sorted(ico.info.get("sizes", [ico.size])):
                ico.size = s
                tiles.append((f"{name}:{s[0]}", ico.convert("RGBA").copy()))
        else:
            tiles.append((name, Image.open(p).convert("RGBA")))
    sheet = Image.new("RGB", (sheet_w, 2400), (40, 44, 52))
    launcher = mock_launcher()
    sheet.paste(launcher, (10, 10))
    y = launcher.size[1] + 20
    title = mock_title()
    sheet.paste(title.resize((title.size[0] * 2 // 2, TILE_H)), (10, y))
    sheet.paste(title.crop((0, 0, 330, TILE_H)).resize((990, 90), Image.NEAREST), (10, y + 40))
    sheet.paste(title.crop((1000 - 200, 0, 1000, TILE_H)).resize((600, 90), Image.NEAREST), (10 + 990 + 10, y + 40))
    x, y, row_h = 10, y + 150, 0
    lab = ImageFont.truetype(SERIF_REGULAR, 11, index=CJK_SC_INDEX)
    d = ImageDraw.Draw(sheet)
    for name, im in tiles:
        k = 3 if max(im.size) <= 60 else 2 if max(im.size) <= 160 else 1
        im2 = im.resize((im.size[0] * k, im.size[1] * k), Image.NEAREST)
        if x + im2.size[0] + 10 > sheet_w:
            x, y, row_h = 10, y + row_h + 24, 0
        sheet.paste(im2, (x, y), im2)
        d.text((x, y + im2.size[1] + 2), name, font=lab, fill=(200, 200, 200))
        x += max(im2.size[0], 150) + 12
        row_h = max(row_h, im2.size[1])
    sheet = sheet.crop((0, 0, sheet_w, y + row_h + 30))
    sheet.save(path)


def main():
    os.makedirs(OUT, exist_ok=True)
    tile = title_tile()
    write_bmp24(tile, os.path.join(OUT, "bitmap_1.bmp"))
    write_bmp24(title_strip(tile), os.path.join(OUT, "strip.bmp"))
    write_png(logo(tile), os.path.join(OUT, "logo.png"))
    for kind in TITLE_KINDS:
        normal = title_button(kind, False, tile)
        over = title_button(kind, True, tile)
        write_bmp24(normal, os.path.join(OUT, f"title_{kind}_normal.bmp"))
        write_bmp24(over, os.path.join(OUT, f"title_{kind}_over.bmp"))
        write_bmp24(normal, os.path.join(OUT, f"title_{kind}_down.bmp"))
    write_png(launcher_background(), os.path.join(OUT, "launcher_bg.png"))
    for lit, state in ((False, "normal"), (True, "over")):
        write_bmp24(launcher_close(lit), os.path.join(OUT, f"close_{state}.bmp"))
    write_bmp24(launcher_close(False), os.path.join(OUT, "close_down.bmp"))
    for i, (stem, caption) in enumerate(LINKS):
        normal = link_button(caption, False, 200 + 10 * i)
        write_bmp24(normal, os.path.join(OUT, f"{stem}_normal.bmp"))
        write_bmp24(link_button(caption, True, 200 + 10 * i), os.path.join(OUT, f"{stem}_over.bmp"))
        write_bmp24(normal, os.path.join(OUT, f"{stem}_down.bmp"))
    write_ico([icon_square(16)], os.path.join(OUT, "tray.ico"))
    write_ico([icon_square(48), icon_square(32)], os.path.join(OUT, "mainicon.ico"))
    check_all()
    for arg in sys.argv[1:]:
        if arg.startswith("--sheet="):
            contact_sheet(arg[len("--sheet="):])
    print(f"pictures written to {OUT} and checked")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Draws the program's icons and writes them as .ico files.

telephone.ico (icon 128): a desk telephone, 32 x 32 and 16 x 16, 16 colours.
about.ico (icon 139): the directory, a blue book with a handset on its
cover, 32 x 32 in 16 colours and 48 x 48 in 256 colours.
Each then holds the same picture in true colour with soft edges at every
size Windows asks for at its display scales, up to 256 x 256 (stored as PNG).

Shapes are drawn in unit coordinates (0..1, y downward), sampled 4 x 4 per
pixel and matched to the palette, so every size comes from one drawing.
Usage: draw_icons.py OUTPUT_DIR
       draw_icons.py --hicolor OUTPUT_DIR   the desktop's icons: kesto-N.png, kesto.svg
"""
import math
import struct
import sys
import zlib
from pathlib import Path

# True-colour sizes of the .ico files: 100 % to 200 % of the small and large icons, and the tile.
ICON_SIZES = [16, 20, 24, 32, 40, 48, 64, 256]
# The hicolor theme's sizes of the desktop's menu icon.
HICOLOR_SIZES = [16, 22, 24, 32, 48, 64, 128, 256]

VGA16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
LEVELS = [0, 51, 102, 153, 204, 255]
CUBE256 = [(r, g, b) for r in LEVELS for g in LEVELS for b in LEVELS] + [(0, 0, 0)] * 40


def rounded_box(x, y, left, top, right, bottom, radius):
    if not (left <= x <= right and top <= y <= bottom):
        return False
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def circle(x, y, cx, cy, r):
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def telephone(x, y):
    """A red desk telephone with a black handset and a white dial."""
    # Handset: a grip across the top with an ear piece and a mouth piece.
    if rounded_box(x, y, 0.04, 0.08, 0.32, 0.40, 0.08) or rounded_box(x, y, 0.68, 0.08, 0.96, 0.40, 0.08):
        return (20, 20, 20) if y > 0.14 else (110, 110, 110)
    if rounded_box(x, y, 0.12, 0.08, 0.88, 0.26, 0.06):
        return (20, 20, 20) if y > 0.13 else (110, 110, 110)
    # Body: a trapezoid widening downward.
    if 0.40 <= y <= 0.94:
        half = 0.28 + (y - 0.40) / 0.54 * 0.18
        if abs(x - 0.5) <= half:
            cx, cy = 0.5, 0.67
            d = math.hypot(x - cx, y - cy)
            if d <= 0.07:
                return (200, 0, 0)
            if d <= 0.21:
                for k in range(10):
                    a = math.radians(-60 + k * 30)
                    if circle(x, y, cx + 0.135 * math.cos(a), cy + 0.135 * math.sin(a), 0.035):
                        return (60, 60, 60)
                return (250, 250, 250)
            if y >= 0.88:
                return (110, 0, 0)
            return (210, 20, 20) if x < 0.5 + half - 0.08 else (140, 0, 0)
    return None


# The book, in unit coordinates; directory_book and book_svg draw from these.
PAGES = (0.84, 0.10, 0.92, 0.92)             # left, top, right, bottom
PAGE_LINES = 40                              # every third fortieth of the height is a grey line
COVER = (0.10, 0.05, 0.86, 0.95, 0.05)       # left, top, right, bottom, corner radius
SPINE_RIGHT = 0.22
HANDSET_CENTRE = (0.54, 0.56)
HANDSET_RADII = (0.16, 0.24)                 # the arc's inner and outer radius
HANDSET_ANGLES = (-160, -20)                 # degrees, y downward: the arc's ends
HANDSET_END_RADIUS = 0.22                    # where the ear and mouth pieces sit
HANDSET_END = (0.08, 0.02, 0.10, 0.04)       # half width, above, below, corner radius
WHITE_PAGE, GREY_LINE = (250, 250, 250), (190, 190, 190)
SPINE, HANDSET = (0, 0, 110), (255, 220, 0)


def cover_colour(y):
    shade = int(24 * (1 - y))
    return (shade, 20 + shade, 215 + shade)


def handset_ends():
    cx, cy = HANDSET_CENTRE
    for a in HANDSET_ANGLES:
        yield cx + HANDSET_END_RADIUS * math.cos(math.radians(a)), cy + HANDSET_END_RADIUS * math.sin(math.radians(a))


def directory_book(x, y):
    """A blue book, its pages showing at the right, a yellow handset on the cover."""
    left, top, right, bottom = PAGES
    if left <= x <= right and top <= y <= bottom:
        return WHITE_PAGE if int(y * PAGE_LINES) % 3 else GREY_LINE
    if rounded_box(x, y, *COVER):
        if x < SPINE_RIGHT:
            return SPINE
        # The handset: an arc open downward, with its two ends.
        cx, cy = HANDSET_CENTRE
        d = math.hypot(x - cx, y - cy)
        angle = math.degrees(math.atan2(y - cy, x - cx))
        if HANDSET_RADII[0] <= d <= HANDSET_RADII[1] and HANDSET_ANGLES[0] <= angle <= HANDSET_ANGLES[1]:
            return HANDSET
        half, above, below, radius = HANDSET_END
        for ex, ey in handset_ends():
            if rounded_box(x, y, ex - half, ey - above, ex + half, ey + below, radius):
                return HANDSET
        return cover_colour(y)
    return None


def book_svg():
    """The same book as a scalable picture, 256 units wide."""
    unit = 256

    def n(v):
        return f"{v * unit:.2f}".rstrip("0").rstrip(".")

    def rgb(colour):
        return "#%02x%02x%02x" % colour

    left, top, right, bottom, radius = COVER
    cover = f'x="{n(left)}" y="{n(top)}" width="{n(right - left)}" height="{n(bottom - top)}" rx="{n(radius)}"'
    cx, cy = HANDSET_CENTRE
    middle = sum(HANDSET_RADII) / 2
    (a0, a1) = (math.radians(a) for a in HANDSET_ANGLES)
    arc = (f"M{n(cx + middle * math.cos(a0))},{n(cy + middle * math.sin(a0))} "
           f"A{n(middle)},{n(middle)} 0 0 1 {n(cx + middle * math.cos(a1))},{n(cy + middle * math.sin(a1))}")
    half, above, below, end_radius = HANDSET_END
    ends = "".join(
        f'<rect x="{n(ex - half)}" y="{n(ey - above)}" width="{n(2 * half)}" height="{n(above + below)}" '
        f'rx="{n(end_radius)}" fill="{rgb(HANDSET)}"/>' for ex, ey in handset_ends())
    p_left, p_top, p_right, p_bottom = PAGES
    lines = "".join(
        f'<rect x="{n(p_left)}" y="{n(max(k / PAGE_LINES, p_top))}" width="{n(p_right - p_left)}" '
        f'height="{n(min((k + 1) / PAGE_LINES, p_bottom) - max(k / PAGE_LINES, p_top))}" fill="{rgb(GREY_LINE)}"/>'
        for k in range(PAGE_LINES) if k % 3 == 0 and (k + 1) / PAGE_LINES > p_top and k / PAGE_LINES < p_bottom)
    return (
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{unit}" height="{unit}" viewBox="0 0 {unit} {unit}">'
        f'<defs><linearGradient id="cover" gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="0" y2="{unit}">'
        f'<stop offset="0" stop-color="{rgb(cover_colour(0))}"/><stop offset="1" stop-color="{rgb(cover_colour(1))}"/>'
        f'</linearGradient><clipPath id="book"><rect {cover}/></clipPath></defs>'
        f'<rect {cover} fill="url(#cover)"/>'
        f'<g clip-path="url(#book)"><rect x="0" y="0" width="{n(SPINE_RIGHT)}" height="{unit}" fill="{rgb(SPINE)}"/>'
        f'<path d="{arc}" fill="none" stroke="{rgb(HANDSET)}" stroke-width="{n(HANDSET_RADII[1] - HANDSET_RADII[0])}"/>'
        f'{ends}</g>'
        f'<rect x="{n(p_left)}" y="{n(p_top)}" width="{n(p_right - p_left)}" height="{n(p_bottom - p_top)}" '
        f'fill="{rgb(WHITE_PAGE)}"/>{lines}</svg>\n')


SAMPLES = 4  # per pixel and axis


def coverage(shape, size):
    """Per pixel: the covered samples' average colour and how many of the 4 x 4 were covered."""
    n = SAMPLES
    pixels = []
    for py in range(size):
        row = []
        for px in range(size):
            samples = []
            for sy in range(n):
                for sx in range(n):
                    colour = shape((px + (sx + 0.5) / n) / size, (py + (sy + 0.5) / n) / size)
                    if colour is not None:
                        samples.append(colour)
            average = tuple(sum(c[i] for c in samples) // len(samples) for i in range(3)) if samples else (0, 0, 0)
            row.append((average, len(samples)))
        pixels.append(row)
    return pixels


def render(shape, size):
    """Palette pictures: a pixel is the average colour, or None where less than half is covered."""
    return [[None if count * 2 < SAMPLES * SAMPLES else colour for colour, count in row]
            for row in coverage(shape, size)]


def render_rgba(shape, size):
    """True colour with an alpha channel: the covered share of a pixel is its opacity."""
    full = SAMPLES * SAMPLES
    return [[colour + ((count * 255 + full // 2) // full,) for colour, count in row] for row in coverage(shape, size)]


def nearest(palette, colour):
    return min(range(len(palette)), key=lambda i: sum((palette[i][k] - colour[k]) ** 2 for k in range(3)))


def icon_image(pixels, palette, bits):
    """One image of an .ico: header, colour table, colour rows, mask rows (bottom-up)."""
    size = len(pixels)
    xor_stride = (size * bits + 31) // 32 * 4
    and_stride = (size + 31) // 32 * 4
    xor_rows, and_rows = [], []
    for row in reversed(pixels):
        indices = [0 if c is None else nearest(palette, c) for c in row]
        packed = bytearray()
        if bits == 4:
            for i in range(0, size, 2):
                packed.append(indices[i] << 4 | (indices[i + 1] if i + 1 < size else 0))
        else:
            packed.extend(indices)
        xor_rows.append(bytes(packed.ljust(xor_stride, b"\0")))
        mask = bytearray(and_stride)
        for i, c in enumerate(row):
            if c is None:
                mask[i // 8] |= 0x80 >> (i % 8)
        and_rows.append(bytes(mask))
    body = b"".join(xor_rows) + b"".join(and_rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, bits, 0, len(body), 0, 0, len(palette), 0)
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    return header + table + body


def true_colour_image(pixels):
    """A 32-bit image of an .ico: BGRA rows bottom-up, and the mask for those who read only that."""
    size = len(pixels)
    and_stride = (size + 31) // 32 * 4
    colour_rows, and_rows = [], []
    for row in reversed(pixels):
        colour_rows.append(b"".join(struct.pack("<BBBB", b, g, r, a) for r, g, b, a in row))
        mask = bytearray(and_stride)
        for i, (_, _, _, a) in enumerate(row):
            if a < 128:
                mask[i // 8] |= 0x80 >> (i % 8)
        and_rows.append(bytes(mask))
    body = b"".join(colour_rows) + b"".join(and_rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(body), 0, 0, 0, 0)
    return header + body


def png(pixels):
    """RGBA pixels as a PNG file."""
    size = len(pixels)
    raw = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def true_colour_images(shape):
    """(size, bits, data) at every size; the largest as PNG, as Windows keeps 256-pixel icons."""
    images = []
    for size in ICON_SIZES:
        pixels = render_rgba(shape, size)
        images.append((size, 32, png(pixels) if size >= 256 else true_colour_image(pixels)))
    return images


def write_icon(path, images):
    """images: (size, bits, data) in order."""
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, bits, data in images:
        colours = 16 if bits == 4 else 0
        out += struct.pack("<BBBBHHII", size % 256, size % 256, colours, 0, 1, bits, len(data), offset)
        offset += len(data)
    out += b"".join(data for _, _, data in images)
    Path(path).write_bytes(out)


def write_hicolor(out):
    """The desktop's menu icon, the directory book, at the theme's sizes and as SVG."""
    for size in HICOLOR_SIZES:
        (out / f"kesto-{size}.png").write_bytes(png(render_rgba(directory_book, size)))
    (out / "kesto.svg").write_text(book_svg())


def main():
    args = sys.argv[1:]
    hicolor = args[:1] == ["--hicolor"]
    out = Path((args[1:] if hicolor else args or ["."])[0])
    out.mkdir(parents=True, exist_ok=True)
    if hicolor:
        write_hicolor(out)
        return
    # The 16-colour pictures first, as they always were; the true-colour ones after.
    write_icon(out / "telephone.ico", [
        (32, 4, icon_image(render(telephone, 32), VGA16, 4)),
        (16, 4, icon_image(render(telephone, 16), VGA16, 4)),
    ] + true_colour_images(telephone))
    write_icon(out / "about.ico", [
        (32, 4, icon_image(render(directory_book, 32), VGA16, 4)),
        (48, 8, icon_image(render(directory_book, 48), CUBE256, 8)),
    ] + true_colour_images(directory_book))


if __name__ == "__main__":
    main()

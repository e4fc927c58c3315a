#!/usr/bin/env python3
"""Draws the program's icons and writes them as .ico files.

telephone.ico (icon 128): a desk telephone, 32 x 32 and 16 x 16, 16 colours.
about.ico (icon 139): the directory, a blue book with a handset on its
cover, 32 x 32 in 16 colours and 48 x 48 in 256 colours.

Shapes are drawn in unit coordinates (0..1, y downward), sampled 4 x 4 per
pixel and matched to the palette, so every size comes from one drawing.
Usage: draw_icons.py OUTPUT_DIR
"""
import math
import struct
import sys
from pathlib import Path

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


def directory_book(x, y):
    """A blue book, its pages showing at the right, a yellow handset on the cover."""
    if 0.84 <= x <= 0.92 and 0.10 <= y <= 0.92:
        return (250, 250, 250) if int(y * 40) % 3 else (190, 190, 190)
    if rounded_box(x, y, 0.10, 0.05, 0.86, 0.95, 0.05):
        if x < 0.22:
            return (0, 0, 110)
        # The handset: an arc open downward, with its two ends.
        cx, cy = 0.54, 0.56
        d = math.hypot(x - cx, y - cy)
        angle = math.degrees(math.atan2(y - cy, x - cx))
        if 0.16 <= d <= 0.24 and -160 <= angle <= -20:
            return (255, 220, 0)
        for a in (-160, -20):
            ex = cx + 0.22 * math.cos(math.radians(a))
            ey = cy + 0.22 * math.sin(math.radians(a))
            if rounded_box(x, y, ex - 0.08, ey - 0.02, ex + 0.08, ey + 0.10, 0.04):
                return (255, 220, 0)
        shade = int(24 * (1 - y))
        return (shade, 20 + shade, 215 + shade)
    return None


def render(shape, size):
    """Average 4 x 4 samples per pixel; None where less than half is covered."""
    pixels = []
    n = 4
    for py in range(size):
        row = []
        for px in range(size):
            samples = []
            for sy in range(n):
                for sx in range(n):
                    colour = shape((px + (sx + 0.5) / n) / size, (py + (sy + 0.5) / n) / size)
                    if colour is not None:
                        samples.append(colour)
            if len(samples) * 2 < n * n:
                row.append(None)
            else:
                row.append(tuple(sum(c[i] for c in samples) // len(samples) for i in range(3)))
        pixels.append(row)
    return pixels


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


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    out.mkdir(parents=True, exist_ok=True)
    write_icon(out / "telephone.ico", [
        (32, 4, icon_image(render(telephone, 32), VGA16, 4)),
        (16, 4, icon_image(render(telephone, 16), VGA16, 4)),
    ])
    write_icon(out / "about.ico", [
        (32, 4, icon_image(render(directory_book, 32), VGA16, 4)),
        (48, 8, icon_image(render(directory_book, 48), CUBE256, 8)),
    ])


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Draws the start-up picture, bitmap 136: splash/startup.bmp.

360 x 312 pixels, 8 bits per pixel with a full 256-entry colour table, rows
stored bottom-up. A rounded card with a round telephone badge standing out of
its top-left corner, the title and an open directory. Everything outside the
card is pure white, the key colour the splash cuts away; the card's outer
border is drawn without anti-aliasing, so no near-white pixel sits on the
outline.

Python's standard library draws the card; ImageMagick (convert) draws the
text, the telephone and the book on it and reduces the colours.
Run: python3 splash/draw_startup_picture.py [output.bmp]
"""

import math
import os
import struct
import subprocess
import sys

WIDTH, HEIGHT = 360, 312
WHITE = (255, 255, 255)
BORDER = (27, 48, 84)  # the card's dark outline
BORDER_WIDTH = 3  # drawn crisp from the outline inward
FONT_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
FONT_TITLE = "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf"

# The card: a rounded plate and the telephone badge, one shape.
PLATE = (6, 42, 353, 305, 26)  # left, top, right, bottom (inclusive), corner radius
BADGE = (74, 74, 65.6)  # centre x, centre y, radius (not whole: no one-pixel nubs)


def in_rounded_rect(x, y, rect):
    left, top, right, bottom, r = rect
    if x < left or x > right or y < top or y > bottom:
        return False
    cx = min(max(x, left + r), right - r)
    cy = min(max(y, top + r), bottom - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def in_circle(x, y, circle):
    cx, cy, r = circle
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def card_mask():
    return [[in_rounded_rect(x, y, PLATE) or in_circle(x, y, BADGE) for x in range(WIDTH)] for y in range(HEIGHT)]


def border_mask(mask):
    """Card pixels within BORDER_WIDTH of the outside: the crisp outline."""
    reach = [(dx, dy) for dy in range(-BORDER_WIDTH, BORDER_WIDTH + 1) for dx in range(-BORDER_WIDTH, BORDER_WIDTH + 1)
             if dx * dx + dy * dy <= BORDER_WIDTH * BORDER_WIDTH]

    def outside(x, y):
        return not (0 <= x < WIDTH and 0 <= y < HEIGHT) or not mask[y][x]

    return [[mask[y][x] and any(outside(x + dx, y + dy) for dx, dy in reach) for x in range(WIDTH)]
            for y in range(HEIGHT)]


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def background(mask):
    """The card's fill: a soft vertical gradient, the badge a warm disc."""
    top, bottom = (236, 244, 252), (196, 216, 240)
    badge_top, badge_bottom = (242, 120, 75), (200, 62, 48)
    rows = []
    for y in range(HEIGHT):
        row = bytearray()
        for x in range(WIDTH):
            if not mask[y][x]:
                colour = WHITE
            elif in_circle(x, y, BADGE):
                colour = mix(badge_top, badge_bottom, (y - (BADGE[1] - BADGE[2])) / (2 * BADGE[2]))
            else:
                colour = mix(top, bottom, (y - PLATE[1]) / (PLATE[3] - PLATE[1]))
            row += bytes(colour)
        rows.append(bytes(row))
    return b"".join(rows)


def book_drawing():
    """The open directory, the title and the telephone, as ImageMagick draw commands."""
    cmds = []
    navy = "#1b3054"
    # Open book: two pages bowing up from the spine, on a dark cover, a ribbon
    # hanging out below.
    sx, top, bottom = 196, 158, 284
    cmds.append(f"fill #c8413a stroke none path 'M {sx - 6},{bottom} L {sx + 6},{bottom} "
                f"L {sx + 6},{bottom + 15} L {sx},{bottom + 10} L {sx - 6},{bottom + 15} Z'")
    cmds.append(f"fill {navy} stroke {navy} stroke-width 2 "
                f"path 'M 44,{top + 14} Q 120,{top - 2} {sx},{top + 12} Q 272,{top - 2} 348,{top + 14} "
                f"L 348,{bottom + 6} Q 272,{bottom - 6} {sx},{bottom + 8} Q 120,{bottom - 6} 44,{bottom + 6} Z'")
    for side in (-1, 1):
        outer = sx + side * 146
        cmds.append(f"fill #fffaf0 stroke #8a7f6a stroke-width 1 "
                    f"path 'M {sx},{top + 8} Q {sx + side * 70},{top - 8} {outer},{top + 6} "
                    f"L {outer},{bottom} Q {sx + side * 70},{bottom - 12} {sx},{bottom + 2} Z'")
    cmds.append(f"stroke #b5aa94 stroke-width 2 line {sx},{top + 10} {sx},{bottom + 1}")
    # Entries: a bold letter heading, then name lines and phone numbers.
    cmds.append(f"stroke none fill #c8413a font '{FONT_BOLD}' font-size 15 text 62,{top + 26} 'А'")
    cmds.append(f"text {sx + 16},{top + 26} 'К'")
    names_left = ["Абрамов", "Агеева", "Алексеев", "Андреев", "Артёмова", "Афанасьев"]
    names_right = ["Козлов", "Крылова", "Кузнецов", "Лебедев", "Макарова", "Морозов"]
    phones = ["21-45-07", "33-18-92", "47-60-15", "52-09-38", "64-72-81", "75-36-24"]
    for i in range(6):
        y = top + 44 + i * 15
        for x0, names in ((60, names_left), (sx + 14, names_right)):
            cmds.append(f"fill #2d3b4e font '{FONT}' font-size 10 text {x0},{y} '{names[i]}'")
            cmds.append(f"fill #5d6b7e text {x0 + 82},{y} '{phones[(i + (x0 > sx) * 3) % 6]}'")
    # Title.
    cmds.append(f"fill {navy} stroke none font '{FONT_TITLE}' font-size 28 text 154,88 'Телефонный'")
    cmds.append(f"text 162,122 'справочник'")
    cmds.append(f"fill #c8413a stroke none rectangle 156,133 340,136")
    # The telephone in the badge, with a soft shadow.
    bx, by, r = BADGE
    cmds.append(f"fill none stroke {navy} stroke-width 3 circle {bx},{by} {bx + r - 1},{by}")
    cmds.append(f"stroke none fill #7a2a20 font '{FONT}' font-size 92 text {bx - 44},{by + 33} '☎'")
    cmds.append(f"fill #ffffff text {bx - 47},{by + 30} '☎'")
    return "\n".join(cmds)


def render(base):
    """ImageMagick draws the details over the card and reduces the colours."""
    header = f"P6 {WIDTH} {HEIGHT} 255\n".encode()
    mvg = book_drawing()
    result = subprocess.run(
        ["convert", "ppm:-", "-draw", mvg, "-dither", "None", "-colors", "250", "-depth", "8", "ppm:-"],
        input=header + base, capture_output=True, check=True)
    return read_ppm(result.stdout)


def read_ppm(data):
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        start = at
        while not data[at:at + 1].isspace():
            at += 1
        fields.append(data[start:at])
    assert fields[0] == b"P6" and int(fields[1]) == WIDTH and int(fields[2]) == HEIGHT and int(fields[3]) == 255
    pixels = data[at + 1:]
    assert len(pixels) == WIDTH * HEIGHT * 3
    return [[tuple(pixels[(y * WIDTH + x) * 3:(y * WIDTH + x) * 3 + 3]) for x in range(WIDTH)] for y in range(HEIGHT)]


def write_bmp(path, image):
    colours = sorted({c for row in image for c in row})
    assert len(colours) <= 256, len(colours)
    colours += [(0, 0, 0)] * (256 - len(colours))  # the table always holds 256 entries
    index = {c: i for i, c in reversed(list(enumerate(colours)))}
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in colours)
    rows = b"".join(bytes(index[c] for c in image[y]) for y in reversed(range(HEIGHT)))  # bottom-up
    assert WIDTH % 4 == 0  # 8-bit rows need no padding
    header = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 8, 0, len(rows), 2835, 2835, 256, 0)
    offset = 14 + len(header) + len(table)
    file_header = struct.pack("<2sIHHI", b"BM", offset + len(rows), 0, 0, offset)
    with open(path, "wb") as out:
        out.write(file_header + header + table + rows)


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                              "startup.bmp")
    mask = card_mask()
    rim = border_mask(mask)
    image = render(background(mask))
    # The outline is ours, not the renderer's: white outside, the dark border inside it.
    for y in range(HEIGHT):
        for x in range(WIDTH):
            if not mask[y][x]:
                image[y][x] = WHITE
            elif rim[y][x]:
                image[y][x] = BORDER
            elif image[y][x] == WHITE:
                image[y][x] = (254, 254, 254)  # pure white belongs to the background alone
    write_bmp(path, image)


if __name__ == "__main__":
    main()

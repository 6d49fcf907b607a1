#!/usr/bin/env python3
"""Draws the library's own small bitmaps (cursors, icon, placeholder, skins and test skins) as BMP
files into resources/.

Run from anywhere: python3 tools/art/make_art.py; the files it writes are committed.  Each
picture is plain geometry in a few flat colours so that every frame and size stays consistent.
The skins are listed in one table (SKINS: id, width, height, drawing).
"""
import math
import os
import struct


def bmp(path, width, height, bits, pixels, palette=None, used=0):
    """pixels: rows top first; values are palette indexes (4/8 bits) or (r, g, b) tuples (24 bits)."""
    stride = ((width * bits + 31) // 32) * 4
    rows = []
    for row in reversed(pixels):  # stored bottom-up
        data = bytearray()
        if bits == 24:
            for r, g, b in row:
                data += bytes((b, g, r))
        elif bits == 8:
            data += bytes(row)
        elif bits == 4:
            for i in range(0, width, 2):
                hi = row[i]
                lo = row[i + 1] if i + 1 < width else 0
                data.append((hi << 4) | lo)
        data += bytes(stride - len(data))
        rows.append(bytes(data))
    image = b"".join(rows)
    colors = b""
    if bits <= 8:
        count = used or (1 << bits)
        pal = list(palette) + [(0, 0, 0)] * (count - len(palette))
        for r, g, b in pal[:count]:
            colors += bytes((b, g, r, 0))
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(image), 2835, 2835, used, 0)
    offset = 14 + len(header) + len(colors)
    filehead = struct.pack("<2sIHHI", b"BM", offset + len(image), 0, 0, offset)
    with open(path, "wb") as f:
        f.write(filehead + header + colors + image)


CURSOR_PALETTE = [(255, 0, 255), (0, 0, 0), (255, 255, 255), (40, 90, 170), (150, 190, 235)]


def busy_frame(step):
    """A wait cursor: a ring of eight dots, the lit dot moving one place per frame."""
    size = 32
    px = [[0] * size for _ in range(size)]
    for i in range(8):
        angle = 2 * math.pi * i / 8 - math.pi / 2
        cx = 16 + 10 * math.cos(angle)
        cy = 16 + 10 * math.sin(angle)
        lit = i == step % 8
        for y in range(size):
            for x in range(size):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                if d <= 3.6:
                    px[y][x] = 1 if d > 2.6 else (3 if lit else 4)
    return px


def segment_distance(x, y, x0, y0, x1, y1):
    dx, dy = x1 - x0, y1 - y0
    t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / float(dx * dx + dy * dy)))
    return math.hypot(x - (x0 + t * dx), y - (y0 + t * dy))


def eyedropper():
    """An eyedropper cursor: a white glass tube from its tip at the bottom left (the hot spot)
    up to a blue rubber bulb at the top right, outlined in black."""
    size = 32
    px = [[0] * size for _ in range(size)]
    for y in range(size):
        for x in range(size):
            cx, cy = x + 0.5, y + 0.5
            bulb = math.hypot(cx - 25, cy - 7)
            tube = segment_distance(cx, cy, 2, 30, 22, 10)
            width = 1.2 + min(2.0, 0.25 * math.hypot(cx - 2, cy - 30))
            if bulb <= 4.5:
                px[y][x] = 1 if bulb > 3.5 else 3
            elif tube <= width + 1.0:
                px[y][x] = 1 if tube > width else 2
    px[30][1] = 1
    return px


def ring():
    """A small ring cursor, its hot spot at the centre (16, 16)."""
    size = 32
    px = [[0] * size for _ in range(size)]
    for y in range(size):
        for x in range(size):
            d = math.hypot(x - 16, y - 16)
            if 3.5 <= d <= 5.5:
                px[y][x] = 1
            elif 2.5 <= d < 3.5 or 5.5 < d <= 6.5:
                px[y][x] = 2
    return px


def edge_cursor():
    """The segment edge cursor: a horizontal double arrow through a vertical bar, its hot spot at
    the centre (15, 15); black with a white outline."""
    size = 32
    px = [[0] * size for _ in range(size)]
    shape = set()
    for y in range(7, 24):
        for x in (14, 15, 16):
            shape.add((x, y))
    for x in range(4, 27):
        shape.add((x, 15))
    for d in range(1, 5):
        for y in range(15 - d, 16 + d):
            shape.add((3 + d, y))
            shape.add((27 - d, y))
    for x, y in shape:
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                if 0 <= x + dx < size and 0 <= y + dy < size and px[y + dy][x + dx] == 0:
                    px[y + dy][x + dx] = 2
    for x, y in shape:
        px[y][x] = 1
    return px


FACE = (236, 233, 216)
DARK = (64, 64, 64)
SHADE = (172, 168, 153)
LIGHT = (255, 255, 255)
BLUE = (40, 90, 170)
PALE = (150, 190, 235)
GREY = (150, 150, 150)


def canvas(w, h, colour):
    return [[colour] * w for _ in range(h)]


def bevel(px, pressed):
    """A one-pixel raised (or sunken) frame around the picture."""
    h, w = len(px), len(px[0])
    top, bottom = (DARK, LIGHT) if pressed else (LIGHT, DARK)
    for x in range(w):
        px[0][x] = top
        px[h - 1][x] = bottom
    for y in range(h):
        px[y][0] = top
        px[y][w - 1] = bottom


def fill(px, x0, y0, x1, y1, colour):
    for y in range(max(0, y0), min(len(px), y1)):
        for x in range(max(0, x0), min(len(px[0]), x1)):
            px[y][x] = colour


def line(px, x0, y0, x1, y1, colour):
    n = max(abs(x1 - x0), abs(y1 - y0), 1)
    for i in range(n + 1):
        x = round(x0 + (x1 - x0) * i / n)
        y = round(y0 + (y1 - y0) * i / n)
        if 0 <= y < len(px) and 0 <= x < len(px[0]):
            px[y][x] = colour


def camera(state):
    """Tool palette camera-mode button, 24 x 22: normal, on (pressed) or disabled."""
    px = canvas(24, 22, SHADE if state == "on" else FACE)
    ink = GREY if state == "disabled" else DARK
    body = FACE if state == "disabled" else BLUE
    fill(px, 5, 8, 17, 16, ink)
    fill(px, 6, 9, 16, 15, body)
    fill(px, 17, 9, 20, 15, ink)     # lens hood
    fill(px, 8, 5, 12, 8, ink)       # viewfinder
    bevel(px, state == "on")
    return px


def display_style(kind):
    """Tool palette display-style states, 24 x 22: wire frame, flat shaded and smooth shaded cube."""
    px = canvas(24, 22, FACE)
    front = [(6, 8), (15, 8), (15, 17), (6, 17)]
    back = [(x + 4, y - 4) for x, y in front]
    if kind != "wire":
        fill(px, 7, 9, 15, 17, BLUE if kind == "flat" else PALE)
        for y in range(5, 9):
            fill(px, 7 + (8 - y), y, 19 - (8 - y) + (8 - y), y + 1, PALE if kind == "flat" else LIGHT)
        fill(px, 16, 5, 19, 13, DARK if kind == "flat" else BLUE)
    for a, b in zip(front, front[1:] + front[:1]):
        line(px, a[0], a[1], b[0], b[1], DARK)
    for a, b in zip(back, back[1:] + back[:1]):
        line(px, a[0], a[1], b[0], b[1], DARK)
    for a, b in zip(front, back):
        line(px, a[0], a[1], b[0], b[1], DARK)
    bevel(px, False)
    return px


def host_layer():
    """A picture well's stand-in for a host layer, 34 x 30: three stacked sheets."""
    px = canvas(34, 30, (200, 200, 200))
    for i, colour in enumerate([(120, 120, 120), PALE, BLUE]):
        x0, y0 = 4 + i * 4, 4 + i * 4
        fill(px, x0, y0, x0 + 18, y0 + 14, DARK)
        fill(px, x0 + 1, y0 + 1, x0 + 17, y0 + 13, colour)
    return px


def ball_room():
    """The material ball's room, 50 x 50 greys: dark beams converging on the open end's
    back wall, bright walls and floor, a window onto hills in the middle."""
    size, near, far = 50, 0, 14
    px = [[0] * size for _ in range(size)]
    for y in range(size):
        for x in range(size):
            inside = far <= x < size - far and far <= y < size - far
            dx, dy = x + 0.5 - 25, y + 0.5 - 25
            if inside:
                g = 176                                     # back wall
                if 18 <= x < 32 and 18 <= y < 30:
                    g = 228 - (y - 18) * 2                  # sky
                    if y > 25 - 2 * math.sin((x - 18) / 3.0):
                        g = 120 + (x % 3) * 6               # hills
                if x in (18, 31) or y in (18, 30):
                    g = 90                                  # window frame
            elif abs(dy) >= abs(dx) and dy < 0:             # ceiling with its beams
                g = 103 + ((x + y) % 3 == 1)
                t = dx / -dy if dy else 0
                if any(abs(t - b) < 0.07 for b in (-0.75, -0.25, 0.25, 0.75)):
                    g = 40
            elif abs(dy) >= abs(dx):                        # floor, brighter towards the front
                g = 200 + int(dy)
            else:                                           # the two walls
                g = 199 + int(abs(dy)) // 2
            px[y][x] = max(0, min(255, g))
    # The sample greys of the table's first row (the picture's bottom row, a dark floor
    # corner) and of its middle row.
    px[49][:5] = [7, 59, 103, 104, 103]
    px[24][0] = px[24][49] = 199
    return px


def light_arches():
    """The light swatch's backdrop, 50 x 50 greys: nearly black arches curving down to the
    lower corners."""
    size = 50
    px = [[0] * size for _ in range(size)]
    for y in range(size):
        for x in range(size):
            g = 14 + y // 5
            for r in (20, 31, 42):
                d = math.hypot(x + 0.5 - 25, y + 0.5 - 52) - r
                if abs(d) < 2.2:
                    g = max(g, int(70 - 18 * abs(d)))
            px[y][x] = g
    return px


def direction_disc():
    """The direction arrow's ground, 45 x 45 greys: a white disc with a thin black rim filling
    the square, on light grey."""
    size = 45
    px = [[238] * size for _ in range(size)]
    for y in range(size):
        for x in range(size):
            d = math.hypot(x - 22, y - 22)
            if d <= 20.6:
                px[y][x] = 255
            elif d <= 22.4:
                px[y][x] = 0
    px[22] = [0, 204] + [255] * 41 + [85, 84]
    return px


def ball_skin(kind):
    """The ball swatch of a material that renders no ball, 50 x 50: a flat grey disc (matte) or
    a white disc casting a dark shadow on a light floor (shadow catcher)."""
    px = canvas(50, 50, (210, 210, 210))
    for y in range(50):
        for x in range(50):
            if kind == "shadow" and y > 30 and ((x - 27) / 20.0) ** 2 + ((y - 40) / 7.0) ** 2 <= 1:
                px[y][x] = (70, 70, 80)
            d = math.hypot(x + 0.5 - 25, y + 0.5 - 24)
            if d <= 16:
                if kind == "matte":
                    px[y][x] = (128, 128, 128)
                else:
                    shade = int(250 - 4 * max(0.0, x - 25 + y - 24))
                    px[y][x] = (shade, shade, shade)
            elif d <= 17:
                px[y][x] = DARK
    return px


def write_grey_tables(path):
    """The three thumbnail backgrounds as grey tables of the document library's source, rows
    bottom first as the renders they lie under (the thumbnail is flipped after compositing)."""
    tables = [("kBallBackgroundGreys", 50, ball_room()), ("kLightBackgroundGreys", 50, light_arches()),
              ("kDirectionBackgroundGreys", 45, direction_disc())]
    out = ["// The grey levels of the three thumbnail backgrounds, one byte a pixel, row after row,",
           "// the picture's bottom row first.",
           "// Written by tools/art/make_art.py; do not edit.",
           '#include "document/ThumbnailBackgrounds.h"', "", "// clang-format off"]
    for name, size, px in tables:
        assert len(px) == size and all(len(row) == size for row in px), name
        out.append("const unsigned char %s[%d] = {" % (name, size * size))
        for row in reversed(px):
            out.append("    " + ", ".join(str(v) for v in row) + ",")
        out.append("};")
        out.append("")
    out.append("// clang-format on")
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")


# A 5 x 7 pixel font for the profile view's words and marker numbers (rows top first).
FONT5X7 = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "C": ["01110", "10001", "10000", "10000", "10000", "10001", "01110"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "H": ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    "I": ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "2": ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
    "3": ["11110", "00001", "00001", "01110", "00001", "00001", "11110"],
    "4": ["00010", "00110", "01010", "10010", "11111", "00010", "00010"],
    "5": ["11111", "10000", "11110", "00001", "00001", "10001", "01110"],
    "6": ["00110", "01000", "10000", "11110", "10001", "10001", "01110"],
    "G": ["01110", "10001", "10000", "10111", "10001", "10001", "01111"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "V": ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    "W": ["10001", "10001", "10001", "10101", "10101", "10101", "01010"],
    "Y": ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
    "0": ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    "-": ["00000", "00000", "00000", "11111", "00000", "00000", "00000"],
    ".": ["00000", "00000", "00000", "00000", "00000", "01100", "01100"],
    "J": ["00111", "00010", "00010", "00010", "00010", "10010", "01100"],
    "Q": ["01110", "10001", "10001", "10001", "10101", "10010", "01101"],
    "X": ["10001", "10001", "01010", "00100", "01010", "10001", "10001"],
    "Z": ["11111", "00001", "00010", "00100", "01000", "10000", "11111"],
    "7": ["11111", "00001", "00010", "00100", "01000", "01000", "01000"],
    "8": ["01110", "10001", "10001", "01110", "10001", "10001", "01110"],
    "9": ["01110", "10001", "10001", "01111", "00001", "00010", "01100"],
    " ": ["00000", "00000", "00000", "00000", "00000", "00000", "00000"],
}

LABEL_INK = (170, 170, 170)


def stamp(px, text, x0, y0, colour):
    """Draws the glyph at (x0, y0), its top-left corner."""
    for gy, bits in enumerate(FONT5X7[text]):
        for gx, bit in enumerate(bits):
            y, x = y0 + gy, x0 + gx
            if bit == "1" and 0 <= y < len(px) and 0 <= x < len(px[0]):
                px[y][x] = colour


def word_label(word, width, height, vertical):
    """Light-grey letters on white, stacked top to bottom or written left to right, centred."""
    px = canvas(width, height, LIGHT)
    n = len(word)
    if vertical:
        step = (height - 7) / max(n - 1, 1)
        for i, ch in enumerate(word):
            stamp(px, ch, (width - 5) // 2, int(round(i * step)), LABEL_INK)
    else:
        step = (width - 5) / max(n - 1, 1)
        for i, ch in enumerate(word):
            stamp(px, ch, int(round(i * step)), (height - 7) // 2, LABEL_INK)
    return px


def material_marker(index):
    """A 13 x 13 round button on white: green with the number 1 to 6, or red with a cross."""
    px = canvas(13, 13, LIGHT)
    face = (40, 160, 60) if index < 6 else (200, 40, 40)
    edge = (20, 90, 30) if index < 6 else (120, 20, 20)
    for y in range(13):
        for x in range(13):
            d = math.hypot(x - 6, y - 6)
            if d <= 6.3:
                px[y][x] = edge if d > 5.2 else face
    if index < 6:
        stamp(px, str(index + 1), 4, 3, LIGHT)
    else:
        for k in range(-3, 4):
            for dx in (0, 1):
                px[6 + k][6 + k + dx - (1 if dx and k == 3 else 0)] = LIGHT
                px[6 + k][6 - k - dx + (1 if dx and k == -3 else 0)] = LIGHT
    return px


def write_profile_view_art(path):
    """The profile view's word labels and material markers as RGB rows, bottom row first, for
    glDrawPixels."""
    images = [("kProfileLabelHoles", word_label("HOLES", 10, 57, True)),
              ("kProfileLabelOutside", word_label("OUTSIDE", 10, 81, True)),
              ("kProfileLabelBack", word_label("BACK", 35, 9, False)),
              ("kProfileLabelFront", word_label("FRONT", 46, 9, False))]
    images += [("kProfileMarker%d" % i, material_marker(i)) for i in range(7)]
    out = ["// The profile view's word labels and material markers: RGB, one byte a channel, row after",
           "// row, the picture's bottom row first.",
           "// Written by tools/art/make_art.py; do not edit.",
           '#include "render/ProfileViewArt.h"', "", "// clang-format off"]
    for name, px in images:
        out.append("const unsigned char %s[%d] = {" % (name, len(px) * len(px[0]) * 3))
        for row in reversed(px):
            out.append("    " + ", ".join("%d, %d, %d" % c for c in row) + ",")
        out.append("};")
        out.append("")
    out.append("// clang-format on")
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")


def tab_strip(tabs, selected, width):
    """A strip of named tabs side by side from x 0, 14 pixels high, the selected one in front;
    tabs: (name, width) pairs, each name centred in its tab."""
    px = canvas(width, 14, FACE)
    x0 = 0
    for i, (name, w) in enumerate(tabs):
        front = i == selected
        top = 1 if front else 3
        fill(px, x0 + 2, top, x0 + w - 2, 14, LIGHT if front else SHADE)
        line(px, x0, 13, x0 + 2, top, DARK)
        line(px, x0 + 2, top, x0 + w - 3, top, DARK)
        line(px, x0 + w - 3, top, x0 + w - 1, 13, DARK)
        text_width = 6 * len(name) - 1
        assert text_width <= w - 6, name
        words(px, name, x0 + (w - text_width) // 2, 4 if front else 5, BLUE if front else DARK)
        if not front:
            line(px, x0, 13, x0 + w - 1, 13, DARK)
        x0 += w
    assert x0 <= width
    return px


def spin(pressed):
    """A spin button, 14 x 17: an up and a down arrow; the pressed half sunken and dark."""
    px = canvas(14, 17, FACE)
    for half, (y0, y1) in enumerate([(0, 8), (9, 17)]):
        down = pressed == half + 1
        fill(px, 0, y0, 14, y1, SHADE if down else FACE)
        for x in range(14):
            px[y0][x] = DARK if down else LIGHT
            px[y1 - 1][x] = LIGHT if down else DARK
        for y in range(y0, y1):
            px[y][0] = DARK if down else LIGHT
            px[y][13] = LIGHT if down else DARK
        cy = (y0 + y1) // 2
        for i in range(3):
            row = cy - 1 + i if half == 0 else cy + 1 - i
            fill(px, 7 - i, row, 8 + i, row + 1, BLUE if down else DARK)
    return px


def dropper_button(highlighted):
    """The dropper button, 20 x 20: an eyedropper across a raised face (pale blue when on)."""
    px = canvas(20, 20, PALE if highlighted else FACE)
    bevel(px, highlighted)
    for y in range(20):
        for x in range(20):
            tube = segment_distance(x + 0.5, y + 0.5, 4, 16, 13, 7)
            if math.hypot(x + 0.5 - 14.5, y + 0.5 - 5.5) <= 2.6:
                px[y][x] = BLUE
            elif tube <= 1.2:
                px[y][x] = LIGHT
            elif tube <= 2.0:
                px[y][x] = DARK
    px[16][3] = DARK
    return px


def step_arrow(up, pressed):
    """A step button, 14 x 9: an arrow up or down on a raised face, sunken and blue when pressed."""
    px = canvas(14, 9, SHADE if pressed else FACE)
    bevel(px, pressed)
    for i in range(3):
        row = 3 + i if up else 5 - i
        fill(px, 6 - i, row, 8 + i, row + 1, BLUE if pressed else DARK)
    return px


def frame_arrow(right, on):
    """A frame step arrow, 7 x 13: a triangle pointing left or right on the page's grey, dark
    at rest and blue while pressed."""
    px = canvas(7, 13, (216, 216, 216))
    for row in range(13):
        span = 6 - abs(row - 6)
        for i in range(span):
            x = 1 + i if right else 5 - i
            px[row][x] = BLUE if on else DARK
    return px


def words(px, text, x0, y0, colour, scale=1):
    """Writes text in the 5 x 7 font, scale pixels a font pixel, 6 font pixels a character."""
    for i, ch in enumerate(text):
        for gy, bits in enumerate(FONT5X7[ch]):
            for gx, bit in enumerate(bits):
                if bit != "1":
                    continue
                for sy in range(scale):
                    for sx in range(scale):
                        y, x = y0 + gy * scale + sy, x0 + (i * 6 + gx) * scale + sx
                        if 0 <= y < len(px) and 0 <= x < len(px[0]):
                            px[y][x] = colour


def ring_arc(px, cx, cy, r, a0, a1, colour):
    """An arc of a circle, degrees from +x counter-clockwise as seen on the screen."""
    steps = max(8, int(abs(a1 - a0) * r / 20))
    for k in range(steps + 1):
        a = math.radians(a0 + (a1 - a0) * k / steps)
        x, y = int(round(cx + r * math.cos(a))), int(round(cy - r * math.sin(a)))
        if 0 <= y < len(px) and 0 <= x < len(px[0]):
            px[y][x] = colour


def arrow_head(px, x, y, dx, dy, colour):
    """A small filled arrowhead pointing along (dx, dy) with its tip at (x, y)."""
    for k in range(4):
        for j in range(-k, k + 1):
            px_ = x - dx * k + (j if dy else 0)
            py_ = y - dy * k + (j if dx else 0)
            if 0 <= py_ < len(px) and 0 <= px_ < len(px[0]):
                px[py_][px_] = colour


def glyph(kind, ink, accent):
    """The picture of one tool button, drawn on a 24 x 22 face."""
    def draw(px):
        if kind == "light":
            for y in range(22):
                for x in range(24):
                    if math.hypot(x - 12, y - 9) <= 5:
                        px[y][x] = accent
            fill(px, 10, 14, 15, 18, ink)
            for a in range(0, 360, 45):
                ring_arc(px, 12, 9, 8, a, a + 1, ink)
        elif kind == "object":
            fill(px, 6, 8, 16, 18, accent)
            line(px, 6, 8, 10, 4, ink); line(px, 16, 8, 20, 4, ink); line(px, 10, 4, 20, 4, ink)
            line(px, 20, 4, 20, 14, ink); line(px, 16, 18, 20, 14, ink)
            for a, b in [((6, 8), (16, 8)), ((16, 8), (16, 18)), ((16, 18), (6, 18)), ((6, 18), (6, 8))]:
                line(px, a[0], a[1], b[0], b[1], ink)
        elif kind == "tumble":
            ring_arc(px, 12, 11, 7, 20, 320, ink)
            ring_arc(px, 12, 11, 6, 20, 320, accent)
            arrow_head(px, 18, 8, 0, -1, ink)
        elif kind == "roll":
            ring_arc(px, 12, 13, 8, 10, 170, ink)
            ring_arc(px, 12, 13, 7, 10, 170, accent)
            arrow_head(px, 19, 12, 0, 1, ink)
            fill(px, 11, 12, 14, 15, ink)
        elif kind == "track":
            line(px, 5, 11, 19, 11, ink); line(px, 12, 4, 12, 18, ink)
            arrow_head(px, 4, 11, -1, 0, accent); arrow_head(px, 20, 11, 1, 0, accent)
            arrow_head(px, 12, 3, 0, -1, accent); arrow_head(px, 12, 19, 0, 1, accent)
        elif kind == "dolly":
            line(px, 12, 5, 12, 17, ink)
            arrow_head(px, 12, 3, 0, -1, accent); arrow_head(px, 12, 19, 0, 1, accent)
            line(px, 6, 17, 18, 17, ink)
        elif kind == "scale":
            fill(px, 5, 10, 13, 18, accent)
            for a, b in [((5, 4), (19, 4)), ((19, 4), (19, 18)), ((19, 18), (5, 18)), ((5, 18), (5, 4))]:
                line(px, a[0], a[1], b[0], b[1], ink)
            line(px, 13, 10, 18, 5, ink)
        elif kind == "select":
            for x in range(5, 20, 2):
                px[4][x] = ink; px[17][x] = ink
            for y in range(4, 18, 2):
                px[y][5] = ink; px[y][19] = ink
            for k in range(6):
                fill(px, 10, 8 + k, 11 + k, 9 + k, accent)
        elif kind == "zoom":
            for y in range(22):
                for x in range(24):
                    d = math.hypot(x - 10, y - 9)
                    if d <= 6:
                        px[y][x] = accent if d < 5 else ink
            line(px, 14, 13, 19, 18, ink); line(px, 15, 13, 20, 18, ink)
        elif kind == "joints":
            line(px, 4, 17, 12, 6, ink); line(px, 12, 6, 20, 14, ink)
            for cx, cy in ((4, 17), (12, 6), (20, 14)):
                fill(px, cx - 2, cy - 2, cx + 2, cy + 2, accent)
        elif kind == "edit":
            for k in range(9):
                fill(px, 7, 4 + k, 8 + k, 5 + k, ink if k in (0, 8) else accent)
            line(px, 7, 4, 7, 16, ink); line(px, 7, 16, 15, 12, ink)
    return draw


def tool_button(kind, state):
    """A tool palette button, 24 x 22: normal, on (sunken) or disabled (greyed)."""
    px = canvas(24, 22, SHADE if state == "on" else FACE)
    if state == "disabled":
        glyph(kind, GREY, FACE)(px)
    else:
        glyph(kind, DARK, BLUE if state == "on" else PALE)(px)
    bevel(px, state == "on")
    return px


def area_skin(width, height, title, base):
    """A window area's background: a soft vertical gradient of the base grey, a one-pixel
    bevel and the area's name in small capitals at the bottom right."""
    px = []
    for y in range(height):
        g = base + int(10 * (0.5 - y / max(height - 1, 1)))
        px.append([(g, g, g + 4)] * width)
    for x in range(width):
        px[0][x] = LIGHT
        px[height - 1][x] = (120, 120, 124)
    for y in range(height):
        px[y][0] = LIGHT
        px[y][width - 1] = (120, 120, 124)
    words(px, title, width - 6 * len(title) - 6, height - 11, (base - 28, base - 28, base - 22))
    return px


def offline_badge():
    """The camera-offline banner, 128 x 16: OFFLINE in white on black between two pairs of
    arrowheads."""
    px = canvas(128, 16, (0, 0, 0))
    words(px, "OFFLINE", 64 - 21, 4, LIGHT)
    for x0, d in ((8, 1), (20, 1), (119, -1), (107, -1)):
        for k in range(5):
            fill(px, x0 - d * k if d > 0 else x0 + k, 8 - (4 - k), (x0 - d * k if d > 0 else x0 + k) + 1,
                 8 + (4 - k), LIGHT)
    return px


def help_card(lines_):
    """The help window's picture, 633 x 376: a title band, the keyboard and mouse summary in
    small capitals, and a frame."""
    px = canvas(633, 376, (240, 240, 236))
    fill(px, 0, 0, 633, 34, BLUE)
    words(px, "DIMENSIATOR HELP", 14, 9, LIGHT, 2)
    for i, text in enumerate(lines_):
        words(px, text, 20, 50 + i * 18, DARK)
    for x in range(633):
        px[375][x] = DARK
    for y in range(376):
        px[y][0] = DARK
        px[y][632] = DARK
    return px


HELP_LINES = ["MOUSE IN THE VIEWER - DRAG WITH THE TOOL OF THE PALETTE",
              "SPACE - TRACK THE CAMERA.  SPACE CTRL - DOLLY.  SPACE ALT - TUMBLE",
              "C L O - CAMERA LIGHT OBJECT MODE",
              "T R M D S - TUMBLE ROLL TRACK DOLLY SCALE.  V - SELECT.  Z - ZOOM",
              "CTRL Z - UNDO.  CTRL Y - REDO.  CTRL N - NEW SCENE",
              "CTRL O - OPEN.  CTRL S - SAVE.  CTRL R - RENDER THE FRAME",
              "CTRL OK - TEST RENDER.  DELETE - DELETE THE SELECTION",
              "CLICK ANYWHERE TO CLOSE THIS WINDOW"]


def about_card():
    """The About box's picture, 620 x 260: a blue band with the name, a cube and room for the
    version and notice captions below."""
    px = canvas(620, 260, (244, 244, 240))
    fill(px, 0, 0, 620, 90, BLUE)
    words(px, "3D DIMENSIATOR", 150, 28, LIGHT, 4)
    fill(px, 30, 20, 90, 80, PALE)
    line(px, 30, 20, 50, 8, LIGHT); line(px, 90, 20, 110, 8, LIGHT); line(px, 50, 8, 110, 8, LIGHT)
    line(px, 110, 8, 110, 68, LIGHT); line(px, 90, 80, 110, 68, LIGHT)
    for y in range(260):
        px[y][0] = DARK
        px[y][619] = DARK
    for x in range(620):
        px[259][x] = DARK
    return px


def align_button(kind, on):
    """An alignment button of the text dialog, 25 x 13: four lines of "text" set left, centred,
    right, justified or justified to the last line; sunken and blue when on."""
    px = canvas(25, 13, PALE if on else FACE)
    bevel(px, on)
    ink = BLUE if on else DARK
    lengths = [15, 11, 15, 8]
    for i, n in enumerate(lengths):
        y = 2 + i * 3
        full = kind == "justify_all" or (kind == "justify" and i < 3)
        width = 17 if full else n
        x0 = {"left": 4, "centre": 4 + (17 - width) // 2, "right": 21 - width}.get(kind, 4)
        fill(px, x0, y, x0 + width, y + 2, ink)
    return px


def text_strip():
    """The text dialog's background strip, 1600 x 90: the control rows' face with a light top
    edge and a shaded band above the ruler."""
    px = canvas(1600, 90, (238, 238, 238))
    fill(px, 0, 0, 1600, 1, LIGHT)
    fill(px, 0, 82, 1600, 88, (222, 222, 218))
    fill(px, 0, 88, 1600, 89, SHADE)
    fill(px, 0, 89, 1600, 90, DARK)
    return px


def value_arrow(on):
    """The arrow of a value menu, 18 x 17: a downward triangle on a raised face, sunken when on."""
    px = canvas(18, 17, SHADE if on else FACE)
    bevel(px, on)
    for i in range(4):
        fill(px, 5 + i, 6 + i, 13 - i, 7 + i, BLUE if on else DARK)
    return px


def panel_button(kind, state):
    """A button of the effect-controls panel's control row, 18 x 16 (IMPORT 72 x 17): normal,
    on (sunken) or disabled (greyed)."""
    w, h = (72, 17) if kind == "import" else (18, 16)
    px = canvas(w, h, SHADE if state == "on" else FACE)
    ink = GREY if state == "disabled" else DARK
    accent = FACE if state == "disabled" else (BLUE if state == "on" else PALE)
    if kind == "import":
        fill(px, 4, 4, 12, 13, accent)
        line(px, 8, 3, 8, 11, ink)
        arrow_head(px, 8, 12, 0, 1, ink)
        words(px, "IMPORT", 18, 5, ink)
    elif kind == "help":
        for y in range(h):
            for x in range(w):
                if 5.5 <= math.hypot(x - 9, y - 8) <= 6.8:
                    px[y][x] = accent
        for gy, bits in enumerate(["01110", "10001", "00001", "00110", "00100", "00000", "00100"]):
            for gx, bit in enumerate(bits):
                if bit == "1":
                    px[4 + gy][7 + gx] = ink
    elif kind == "camera":
        fill(px, 3, 5, 12, 12, accent)
        for a, b in [((3, 5), (12, 5)), ((12, 5), (12, 12)), ((12, 12), (3, 12)), ((3, 12), (3, 5))]:
            line(px, a[0], a[1], b[0], b[1], ink)
        line(px, 12, 8, 15, 5, ink); line(px, 15, 5, 15, 12, ink); line(px, 12, 9, 15, 12, ink)
    elif kind == "lights":
        for y in range(h):
            for x in range(w):
                if math.hypot(x - 9, y - 7) <= 4:
                    px[y][x] = accent
        fill(px, 7, 11, 12, 14, ink)
        for a in range(0, 360, 45):
            ring_arc(px, 9, 7, 6, a, a + 1, ink)
    elif kind == "setup":
        fill(px, 3, 3, 15, 13, accent)
        for a, b in [((3, 3), (14, 3)), ((14, 3), (14, 12)), ((14, 12), (3, 12)), ((3, 12), (3, 3))]:
            line(px, a[0], a[1], b[0], b[1], ink)
        fill(px, 3, 3, 15, 5, ink)
        fill(px, 5, 7, 8, 11, LIGHT if state != "disabled" else FACE)
    bevel(px, state == "on")
    return px


def update_button(on):
    """The object style cell's update button, 47 x 18: the word UPDATE on a raised orange face,
    sunken and darker while pressed."""
    px = canvas(47, 18, (200, 110, 20) if on else (245, 160, 40))
    words(px, "UPDATE", 6, 5, LIGHT if on else DARK)
    bevel(px, on)
    return px


def row_eye(open_):
    """A track row's visibility picture, 20 x 20: an eye, dark and blue when the track is shown,
    faded grey when it is hidden."""
    px = canvas(20, 20, FACE)
    ink = DARK if open_ else (190, 188, 178)
    iris = BLUE if open_ else (205, 203, 195)
    for x in range(3, 17):
        h = int(round(5 * (1 - ((x - 10) / 7.0) ** 2)))
        px[10 - h][x] = ink
        px[10 + h][x] = ink
    for y in range(20):
        for x in range(20):
            if (x - 10) ** 2 + (y - 10) ** 2 <= 6:
                px[y][x] = iris
            if (x - 10) ** 2 + (y - 10) ** 2 <= 1:
                px[y][x] = ink
    return px


def row_sphere(kind):
    """A track row's solo picture, 20 x 20: a sphere, faded (solo off), shaded (solo) or
    hatched (ghost)."""
    px = canvas(20, 20, FACE)
    for y in range(20):
        for x in range(20):
            r2 = (x - 10) ** 2 + (y - 10) ** 2
            if r2 > 49:
                continue
            if kind == "faded":
                c = (205, 203, 195)
            elif kind == "shaded":
                light = max(0.0, 1.0 - ((x - 7) ** 2 + (y - 7) ** 2) / 120.0)
                c = (int(40 + 180 * light), int(90 + 150 * light), int(170 + 80 * light))
            else:
                c = BLUE if (x + y) % 4 == 0 else PALE
            px[y][x] = c
            if 42 < r2:
                px[y][x] = DARK if kind != "faded" else (190, 188, 178)
    return px


def row_padlock(closed):
    """A track row's lock picture, 20 x 20: a padlock, dark when the track is locked, faded
    grey when it is open to edits."""
    px = canvas(20, 20, FACE)
    ink = DARK if closed else (190, 188, 178)
    body = (200, 160, 40) if closed else (215, 212, 200)
    fill(px, 5, 9, 15, 17, body)
    for x in range(5, 15):
        px[9][x] = ink
        px[16][x] = ink
    for y in range(9, 17):
        px[y][5] = ink
        px[y][14] = ink
    for y in range(3, 9):
        px[y][7] = ink
        px[y][12] = ink
    for x in range(8, 12):
        px[2][x] = ink
    fill(px, 9, 12, 11, 14, ink)
    return px


def zoom_button(kind, pressed):
    """A zoom button under the track list, 25 x 16: a magnifier with a minus (out) or a plus
    (in), or two arrows spreading to a bracket on each side (fit); sunken while pressed."""
    px = canvas(25, 16, SHADE if pressed else FACE)
    ink = BLUE if pressed else DARK
    if kind == "fit":
        for x in (3, 21):
            line(px, x, 3, x, 12, ink)
        line(px, 6, 8, 18, 8, ink)
        arrow_head(px, 6, 8, -1, 0, ink)
        arrow_head(px, 18, 8, 1, 0, ink)
    else:
        for y in range(16):
            for x in range(25):
                d = (x - 10) ** 2 + (y - 7) ** 2
                if 12 <= d <= 22:
                    px[y][x] = ink
        line(px, 14, 11, 18, 14, ink)
        line(px, 15, 11, 19, 14, ink)
        line(px, 8, 7, 12, 7, ink)
        if kind == "in":
            line(px, 10, 5, 10, 9, ink)
    bevel(px, pressed)
    return px


def size_grip(pressed):
    """The track list's size grip, 16 x 16: three diagonal ridges towards the lower right
    corner, blue while held."""
    px = canvas(16, 16, FACE)
    ink = BLUE if pressed else DARK
    for k in (4, 8, 12):
        line(px, 15 - k, 15, 15, 15 - k, LIGHT)
        line(px, 16 - k, 15, 15, 16 - k, ink)
    return px


def details_triangle(down):
    """The details toggle, 10 x 10: a dark triangle pointing right (closed) or down (open)."""
    px = canvas(10, 10, FACE)
    for i in range(5):
        for j in range(i, 9 - i):
            if down:
                px[2 + i][j] = DARK
            else:
                px[j][2 + i] = DARK
    return px


def edge_strip():
    """The strip under the track list, 1024 x 5: a light line over a shaded band and a dark line."""
    px = canvas(1024, 5, SHADE)
    fill(px, 0, 0, 1024, 1, LIGHT)
    fill(px, 0, 4, 1024, 5, DARK)
    return px


def triangle(px, x0, y0, size, direction, colour):
    """A filled triangle of the given height pointing left, right, up or down from (x0, y0)."""
    for i in range(size):
        for j in range(-i, i + 1):
            if direction == "right":
                x, y = x0 + size - 1 - i, y0 + j
            elif direction == "left":
                x, y = x0 - size + 1 + i, y0 + j
            elif direction == "down":
                x, y = x0 + j, y0 + size - 1 - i
            else:
                x, y = x0 + j, y0 - size + 1 + i
            if 0 <= y < len(px) and 0 <= x < len(px[0]):
                px[y][x] = colour


def transport_button(kind, on):
    """A transport or display button of the animation window, 36 x 22: its picture dark on the
    face, or blue on a sunken face while on or pressed."""
    px = canvas(36, 22, SHADE if on else FACE)
    ink = BLUE if on else DARK
    if kind == "start":
        fill(px, 11, 6, 13, 16, ink)
        triangle(px, 14, 11, 6, "left", ink)
        triangle(px, 20, 11, 6, "left", ink)
    elif kind == "back":
        triangle(px, 13, 11, 6, "left", ink)
        fill(px, 20, 6, 22, 16, ink)
    elif kind == "workspace":
        fill(px, 9, 5, 11, 17, ink)
        fill(px, 25, 5, 27, 17, ink)
        triangle(px, 14, 11, 7, "right", ink)
    elif kind == "play":
        triangle(px, 14, 11, 8, "right", ink)
    elif kind == "pause":
        fill(px, 13, 5, 16, 17, ink)
        fill(px, 20, 5, 23, 17, ink)
    elif kind == "forward":
        fill(px, 14, 6, 16, 16, ink)
        triangle(px, 18, 11, 6, "right", ink)
    elif kind == "end":
        triangle(px, 11, 11, 6, "right", ink)
        triangle(px, 17, 11, 6, "right", ink)
        fill(px, 23, 6, 25, 16, ink)
    elif kind == "loop":
        ring_arc(px, 18, 11, 6, 20, 340, ink)
        arrow_head(px, 24, 9, 0, -1, ink)
    elif kind == "hold":
        ring_arc(px, 14, 11, 6, 20, 340, ink)
        fill(px, 23, 6, 25, 16, ink)
        fill(px, 27, 6, 29, 16, ink)
    elif kind == "paths":
        for x in range(6, 30):
            y = int(round(15 - 8 * math.sin((x - 6) / 24.0 * math.pi)))
            px[y][x] = ink
        for x in (6, 18, 29):
            y = int(round(15 - 8 * math.sin((x - 6) / 24.0 * math.pi)))
            fill(px, x - 1, y - 1, x + 2, y + 2, ink)
    bevel(px, on)
    return px


def nudge_button(direction, on):
    """A direction button of the Easy pose bar, 14 x 14: an arrow, or the centre dot (ring
    for the reversed direction)."""
    px = canvas(14, 14, SHADE if on else FACE)
    ink = BLUE if on else DARK
    if direction == "centre":
        fill(px, 5, 5, 9, 9, ink)
    elif direction == "reversed":
        for y in range(14):
            for x in range(14):
                if 4 <= math.hypot(x - 6.5, y - 6.5) <= 5.2:
                    px[y][x] = ink
    else:
        x, y = {"up": (7, 3), "down": (7, 10), "left": (3, 7), "right": (10, 7)}[direction]
        triangle(px, x, y, 5, direction, ink)
    bevel(px, on)
    return px


def tab_button(kind, on):
    """A tab button of the action panes, 24 x 24: a turning arrow (action) or an eye
    (visibility), on a raised face, sunken and blue while its pane is shown."""
    px = canvas(24, 24, SHADE if on else FACE)
    ink = BLUE if on else DARK
    if kind == "action":
        ring_arc(px, 12, 12, 7, 40, 320, ink)
        arrow_head(px, 18, 8, 0, -1, ink)
    else:
        for x in range(4, 21):
            h = int(round(5 * (1 - ((x - 12) / 8.0) ** 2)))
            px[12 - h][x] = ink
            px[12 + h][x] = ink
        fill(px, 10, 10, 15, 15, ink)
    bevel(px, on)
    return px


def warning_mark():
    """A swatch's missing-map warning, 16 x 16: a yellow triangle edged black with a black
    exclamation mark, on the cells' grey."""
    px = canvas(16, 16, (109, 109, 109))
    for y in range(1, 15):
        half = (y - 1) * 7 / 13.0
        for x in range(16):
            d = abs(x - 7.5)
            if d <= half + 0.5:
                px[y][x] = (0, 0, 0) if d > half - 1.0 or y == 14 else (250, 210, 20)
    fill(px, 7, 5, 9, 10, (0, 0, 0))
    fill(px, 7, 11, 9, 13, (0, 0, 0))
    return px


def dock_badge(digit):
    """A palette dock's number, 13 x 13: a white digit on a green disc."""
    px = canvas(13, 13, FACE)
    for y in range(13):
        for x in range(13):
            r2 = (x - 6) ** 2 + (y - 6) ** 2
            if r2 <= 38:
                px[y][x] = (20, 120, 40) if r2 > 26 else (40, 170, 60)
    stamp(px, digit, 4, 3, LIGHT)
    return px


def separator_strip():
    """The pages' separator, 318 x 6: a sunken groove across the face colour."""
    px = canvas(318, 6, FACE)
    for x in range(318):
        px[2][x] = SHADE
        px[3][x] = LIGHT
    return px


def layer_map_picture():
    """A texture row's layer-map picture, 35 x 30: two stacked layer cards, the front one with
    a small landscape."""
    px = canvas(35, 30, FACE)
    fill(px, 9, 2, 33, 20, (190, 190, 205))
    for x in range(9, 33):
        px[2][x] = DARK
        px[19][x] = DARK
    for y in range(2, 20):
        px[y][9] = DARK
        px[y][32] = DARK
    fill(px, 2, 9, 26, 28, (120, 170, 230))
    fill(px, 2, 20, 26, 28, (70, 140, 60))
    for i in range(8):
        line(px, 6 + i, 20, 12, 14, (70, 140, 60))
        line(px, 18 - i, 20, 12, 14, (70, 140, 60))
    fill(px, 19, 11, 23, 15, (250, 210, 20))
    for x in range(2, 26):
        px[9][x] = DARK
        px[27][x] = DARK
    for y in range(9, 28):
        px[y][2] = DARK
        px[y][25] = DARK
    return px


TOOL_BUTTONS = [
    ("light", 110, 108, 312), ("tumble", 127, 115, 128), ("roll", 122, 123, 121), ("track", 116, 117, 207),
    ("dolly", 119, 120, 118), ("scale", 125, 126, 124), ("select", 132, 130, 322), ("zoom", 170, 190, 316),
]


# The right column's tab strips: the object, material and object style pages, and in light mode
# the light properties and lighting styles pages (names and widths).
SETUP_TABS = [("OBJECT", 51), ("MATERIAL", 70), ("STYLES", 58)]
LIGHT_TABS = [("LIGHTS", 49), ("LIGHTING STYLES", 143)]

#Skin bitmaps named by the interface : id, width, height, drawing.
SKINS = [
    (349, 7, 13, lambda: frame_arrow(True, False)),
    (350, 7, 13, lambda: frame_arrow(True, True)),
    (351, 7, 13, lambda: frame_arrow(False, False)),
    (352, 7, 13, lambda: frame_arrow(False, True)),
    (346, 25, 13, lambda: align_button("left", False)),
    (345, 25, 13, lambda: align_button("left", True)),
    (344, 25, 13, lambda: align_button("centre", False)),
    (343, 25, 13, lambda: align_button("centre", True)),
    (342, 25, 13, lambda: align_button("right", False)),
    (341, 25, 13, lambda: align_button("right", True)),
    (1085, 25, 13, lambda: align_button("justify", False)),
    (1086, 25, 13, lambda: align_button("justify", True)),
    (1202, 25, 13, lambda: align_button("justify_all", False)),
    (1203, 25, 13, lambda: align_button("justify_all", True)),
    (1090, 18, 17, lambda: value_arrow(False)),
    (1091, 18, 17, lambda: value_arrow(True)),
    (1087, 14, 17, lambda: spin(0)),
    (1088, 14, 17, lambda: spin(1)),
    (1089, 14, 17, lambda: spin(2)),
    (134, 191, 14, lambda: tab_strip(SETUP_TABS, 0, 191)),
    (135, 191, 14, lambda: tab_strip(SETUP_TABS, 1, 191)),
    (133, 191, 14, lambda: tab_strip(SETUP_TABS, 2, 191)),
    (187, 192, 14, lambda: tab_strip(LIGHT_TABS, 0, 192)),
    (186, 192, 14, lambda: tab_strip(LIGHT_TABS, 1, 192)),
    (103, 24, 22, lambda: camera("on")),
    (104, 24, 22, lambda: camera("normal")),
    (356, 24, 22, lambda: camera("disabled")),
    (114, 24, 22, lambda: display_style("wire")),
    (1021, 24, 22, lambda: display_style("flat")),
    (208, 24, 22, lambda: display_style("smooth")),
    (358, 34, 30, host_layer),
    (334, 72, 17, lambda: panel_button("import", "normal")),
    (335, 72, 17, lambda: panel_button("import", "on")),
    (326, 18, 16, lambda: panel_button("help", "normal")),
    (325, 18, 16, lambda: panel_button("help", "on")),
    (327, 18, 16, lambda: panel_button("camera", "normal")),
    (328, 18, 16, lambda: panel_button("camera", "on")),
    (355, 18, 16, lambda: panel_button("camera", "disabled")),
    (329, 18, 16, lambda: panel_button("lights", "normal")),
    (330, 18, 16, lambda: panel_button("lights", "on")),
    (336, 18, 16, lambda: panel_button("lights", "disabled")),
    (337, 18, 16, lambda: panel_button("setup", "normal")),
    (338, 18, 16, lambda: panel_button("setup", "on")),
    (1150, 50, 50, lambda: ball_skin("matte")),
    (1151, 50, 50, lambda: ball_skin("shadow")),
    (323, 20, 20, lambda: dropper_button(False)),
    (324, 20, 20, lambda: dropper_button(True)),
    (1170, 14, 9, lambda: step_arrow(True, False)),
    (1171, 14, 9, lambda: step_arrow(True, True)),
    (1172, 14, 9, lambda: step_arrow(False, False)),
    (1173, 14, 9, lambda: step_arrow(False, True)),
    (109, 24, 22, lambda: tool_button("object", "normal")),
    (107, 24, 22, lambda: tool_button("object", "on")),
    (313, 24, 22, lambda: tool_button("object", "normal")),
    (314, 24, 22, lambda: tool_button("object", "on")),
    (168, 24, 22, lambda: tool_button("joints", "normal")),
    (174, 24, 22, lambda: tool_button("joints", "on")),
    (178, 24, 22, lambda: tool_button("edit", "normal")),
    (179, 24, 22, lambda: tool_button("edit", "on")),
    (1198, 128, 16, offline_badge),
    (171, 24, 22, lambda: tool_button("track", "normal")),
    (1174, 20, 20, lambda: row_eye(False)),
    (1175, 20, 20, lambda: row_eye(True)),
    (1177, 20, 20, lambda: row_sphere("faded")),
    (1178, 20, 20, lambda: row_sphere("shaded")),
    (1179, 20, 20, lambda: row_sphere("hatched")),
    (1180, 20, 20, lambda: row_padlock(False)),
    (1181, 20, 20, lambda: row_padlock(True)),
    (1201, 20, 20, lambda: canvas(20, 20, FACE)),
    (1195, 20, 20, lambda: row_eye(True)),
    (1196, 20, 20, lambda: row_sphere("shaded")),
    (1197, 20, 20, lambda: row_padlock(True)),
    (1070, 25, 16, lambda: zoom_button("out", False)),
    (1072, 25, 16, lambda: zoom_button("out", True)),
    (1071, 25, 16, lambda: zoom_button("in", False)),
    (1069, 25, 16, lambda: zoom_button("in", True)),
    (1505, 25, 16, lambda: zoom_button("fit", False)),
    (1506, 25, 16, lambda: zoom_button("fit", True)),
    (1025, 16, 16, lambda: size_grip(False)),
    (1026, 16, 16, lambda: size_grip(True)),
    (1073, 10, 10, lambda: details_triangle(False)),
    (1075, 10, 10, lambda: details_triangle(True)),
    (1074, 1024, 5, edge_strip),
    (1029, 36, 22, lambda: transport_button("start", False)),
    (1030, 36, 22, lambda: transport_button("start", True)),
    (1039, 36, 22, lambda: transport_button("back", False)),
    (1065, 36, 22, lambda: transport_button("back", True)),
    (1040, 36, 22, lambda: transport_button("workspace", False)),
    (1041, 36, 22, lambda: transport_button("workspace", True)),
    (1042, 36, 22, lambda: transport_button("play", False)),
    (1031, 36, 22, lambda: transport_button("pause", True)),
    (1032, 36, 22, lambda: transport_button("forward", False)),
    (1033, 36, 22, lambda: transport_button("forward", True)),
    (1034, 36, 22, lambda: transport_button("end", False)),
    (1035, 36, 22, lambda: transport_button("end", True)),
    (1036, 36, 22, lambda: transport_button("loop", False)),
    (1037, 36, 22, lambda: transport_button("loop", True)),
    (1050, 36, 22, lambda: transport_button("hold", False)),
    (1043, 36, 22, lambda: transport_button("hold", True)),
    (1200, 36, 22, lambda: transport_button("paths", False)),
    (1199, 36, 22, lambda: transport_button("paths", True)),
    (1044, 14, 14, lambda: nudge_button("up", False)),
    (1045, 14, 14, lambda: nudge_button("up", True)),
    (1046, 14, 14, lambda: nudge_button("left", False)),
    (1055, 14, 14, lambda: nudge_button("left", True)),
    (1056, 14, 14, lambda: nudge_button("down", False)),
    (1057, 14, 14, lambda: nudge_button("down", True)),
    (1058, 14, 14, lambda: nudge_button("right", False)),
    (1059, 14, 14, lambda: nudge_button("right", True)),
    (1051, 14, 14, lambda: nudge_button("centre", False)),
    (1052, 14, 14, lambda: nudge_button("centre", True)),
    (1066, 14, 14, lambda: nudge_button("reversed", True)),
    (1182, 24, 24, lambda: tab_button("action", False)),
    (1183, 24, 24, lambda: tab_button("action", True)),
    (1184, 24, 24, lambda: tab_button("visibility", False)),
    (1185, 24, 24, lambda: tab_button("visibility", True)),
    (1188, 24, 24, lambda: tab_button("action", False)),
    (1189, 24, 24, lambda: tab_button("action", True)),
    (1190, 24, 24, lambda: tab_button("visibility", False)),
    (1191, 24, 24, lambda: tab_button("visibility", True)),
    (1194, 16, 16, warning_mark),
    (185, 13, 13, lambda: dock_badge("1")),
    (181, 13, 13, lambda: dock_badge("2")),
    (182, 13, 13, lambda: dock_badge("3")),
    (183, 13, 13, lambda: dock_badge("4")),
    (184, 13, 13, lambda: dock_badge("5")),
    (180, 13, 13, lambda: dock_badge("6")),
    (311, 318, 6, separator_strip),
    (317, 35, 30, layer_map_picture),
    (320, 47, 18, lambda: update_button(False)),
    (321, 47, 18, lambda: update_button(True)),
    (189, 24, 22, lambda: tool_button("track", "on")),
] + [(n, 24, 22, (lambda k=kind, s=state: tool_button(k, s)))
     for kind, normal, on, off in TOOL_BUTTONS
     for n, state in ((normal, "normal"), (on, "on"), (off, "disabled"))]

#The large skins are drawn in few colours and stored with 8 bits a pixel.
LARGE_SKINS = [
    (1022, 428, 210, lambda: area_skin(428, 210, "SET-UP", 206)),
    (1023, 428, 347, lambda: area_skin(428, 347, "SCENE PREVIEW", 206)),
    (1078, 316, 557, lambda: area_skin(316, 557, "PALETTE", 200)),
    (1084, 1600, 90, text_strip),
    (1076, 633, 376, lambda: help_card(HELP_LINES)),
    (1077, 633, 376, lambda: help_card(HELP_LINES[:1] + ["CLICK ANYWHERE TO CLOSE THIS WINDOW"])),
    (354, 620, 260, about_card),
    (1028, 1024, 512, lambda: area_skin(1024, 512, "ANIMATION", 206)),
]


def indexed(px):
    """The picture as palette indexes and its palette (at most 256 colours)."""
    palette = []
    lookup = {}
    rows = []
    for row in px:
        out = []
        for c in row:
            if c not in lookup:
                lookup[c] = len(palette)
                palette.append(c)
            out.append(lookup[c])
        rows.append(out)
    assert len(palette) <= 256
    return rows, palette


def main():
    os.chdir(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources"))
    for number, width, height, draw in SKINS:
        px = draw()
        assert len(px) == height and all(len(row) == width for row in px), number
        bmp("bitmaps/%d.bmp" % number, width, height, 24, px)
    for number, width, height, draw in LARGE_SKINS:
        px = draw()
        assert len(px) == height and all(len(row) == width for row in px), number
        rows, palette = indexed(px)
        bmp("bitmaps/%d.bmp" % number, width, height, 8, rows, palette, len(palette))
    write_grey_tables(os.path.join("..", "document", "ThumbnailBackgroundTables.cpp"))
    write_profile_view_art(os.path.join("..", "render", "ProfileViewArt.cpp"))
    for n in range(8):
        bmp("cursors/%d.bmp" % (209 + n), 32, 32, 4, busy_frame(n), CURSOR_PALETTE)
    bmp("cursors/208.bmp", 32, 32, 4, eyedropper(), CURSOR_PALETTE)
    bmp("cursors/218.bmp", 32, 32, 4, ring(), CURSOR_PALETTE)
    bmp("cursors/217.bmp", 32, 32, 4, edge_cursor(), CURSOR_PALETTE)

#The program icon : a blue cube corner on white, 8 bits.
    icon_palette = [(255, 255, 255), (30, 60, 120), (60, 110, 190), (120, 170, 230), (0, 0, 0)]
    icon = [[0] * 32 for _ in range(32)]
    for y in range(32):
        for x in range(32):
            if 6 <= x < 26 and 10 <= y < 28:
                icon[y][x] = 2 if x < 16 else 1
            if 6 <= y < 12 and 6 + (11 - y) <= x < 26 - (y - 6) + 4 and x < 30:
                icon[y][x] = 3
    bmp("icons/209.bmp", 32, 32, 8, icon, icon_palette)

#Missing - image placeholder, 37 x 32, 24 bits : grey card with a dark cross.
    ph = []
    for y in range(32):
        row = []
        for x in range(37):
            c = (200, 200, 200)
            if x in (0, 36) or y in (0, 31):
                c = (90, 90, 90)
            elif abs(x * 32 - y * 37) < 40 or abs((36 - x) * 32 - y * 37) < 40:
                c = (150, 30, 30)
            row.append(c)
        ph.append(row)
    bmp("bitmaps/1080.bmp", 37, 32, 24, ph)

#Test skins : a 4 - bit, an 8 - bit(17 used colours) and a 24 - bit picture of known colours.
    pal16 = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
             (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
             (255, 0, 255), (0, 255, 255), (255, 255, 255)]
    bmp("bitmaps/60001.bmp", 16, 4, 4, [[x for x in range(16)] for _ in range(2)] + [[15 - x for x in range(16)] for _ in range(2)], pal16)
    pal17 = [(i * 15, 255 - i * 15, (i * 40) % 256) for i in range(17)]
    bmp("bitmaps/60002.bmp", 17, 3, 8, [[x for x in range(17)], [16 - x for x in range(17)], [x % 2 for x in range(17)]], pal17, used=17)
    bmp("bitmaps/60003.bmp", 10, 6, 24,
        [[(255, 0, 0)] * 10, [(0, 255, 0)] * 10, [(0, 0, 255)] * 10, [(x * 25, 80, 128) for x in range(10)],
         [(255, 255, 255)] * 10, [(0, 0, 0)] * 10])

#An 8 - bit test skin whose header leaves the used - colours count at 0(all 256 entries).
    grey = [(i, i, i) for i in range(256)]
    bmp("bitmaps/60004.bmp", 4, 2, 8, [[0, 64, 128, 255], [255, 128, 64, 0]], grey)
#A damaged test skin : its header claims far more rows than the resource holds.
    with open("bitmaps/60005.bmp", "wb") as f:
        header = struct.pack("<IiiHHIIiiII", 40, 1000, 1000, 1, 24, 0, 0, 0, 0, 0, 0)
        f.write(struct.pack("<2sIHHI", b"BM", 14 + 40 + 12, 0, 0, 54) + header + bytes(12))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Draws bitmap 339, the picture shown for a layer map that has no pixels: 80 x 80, 24 bits,
a grey card with a darker frame and the words "layer" and "MAP".  Run from this folder; the file
it writes is committed."""
import struct

# 5 x 7 letters, rows top first.
FONT = {
    'l': ["01100", "00100", "00100", "00100", "00100", "00100", "01110"],
    'a': ["00000", "00000", "01110", "00001", "01111", "10001", "01111"],
    'y': ["00000", "00000", "10001", "10001", "01111", "00001", "01110"],
    'e': ["00000", "00000", "01110", "10001", "11111", "10000", "01110"],
    'r': ["00000", "00000", "10110", "11001", "10000", "10000", "10000"],
    'M': ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    'A': ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    'P': ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
}

W = H = 80
BACK, FRAME, INK = (160, 160, 160), (96, 96, 96), (40, 40, 40)


def draw():
    px = [[BACK for _ in range(W)] for _ in range(H)]
    for y in range(H):
        for x in range(W):
            if x < 3 or y < 3 or x >= W - 3 or y >= H - 3:
                px[y][x] = FRAME

    def word(text, top, scale):
        width = len(text) * 6 * scale - scale
        left = (W - width) // 2
        for i, ch in enumerate(text):
            for r, row in enumerate(FONT[ch]):
                for c, bit in enumerate(row):
                    if bit == '1':
                        for dy in range(scale):
                            for dx in range(scale):
                                px[top + r * scale + dy][left + (i * 6 + c) * scale + dx] = INK

    word("layer", 16, 2)
    word("MAP", 46, 2)
    return px


def write(path, px):
    stride = (W * 3 + 3) // 4 * 4
    data = b"".join(bytes(b for r, g, bl in row for b in (bl, g, r)) + bytes(stride - W * 3) for row in reversed(px))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


if __name__ == "__main__":
    write("bitmaps/339.bmp", draw())

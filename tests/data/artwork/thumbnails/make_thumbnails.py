#!/usr/bin/env python3
"""Writes Illustrator-style files whose thumbnail comment holds a picture quantised by ImageMagick.

For each source: NAME.png is ImageMagick's built-in "rose:" image, resized and reduced to at most
256 colours (`convert -colors 256`); NAME-rle.ai and NAME-plain.ai carry it as an 8-bit
thumbnail (palette, then indices with or without the "RLE" run code), lines ended by CR.
Run from this folder: python3 make_thumbnails.py
"""
import subprocess

SOURCES = [("rose", "70x46!"), ("rose-wide", "128x64!")]


def pixels(png):
    size = subprocess.run(["identify", "-format", "%w %h", png], check=True, capture_output=True, text=True).stdout
    w, h = (int(v) for v in size.split())
    raw = subprocess.run(["convert", png, "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout
    return w, h, [raw[i:i + 3] for i in range(0, len(raw), 3)]


def runs(indices):
    out = bytearray()
    i = 0
    while i < len(indices):
        v = indices[i]
        n = 1
        while i + n < len(indices) and indices[i + n] == v and n < 255:
            n += 1
        if n >= 3:
            out += bytes([0xFD, n, v])
        elif v == 0xFD:
            out += bytes([0xFD, 0xFD]) * n
        else:
            out += bytes([v]) * n
        i += n
    return bytes(out)


def thumbnail_file(w, h, data):
    text = data.hex().upper()
    lines = ["%!PS-Adobe-3.0", "%%Creator: make_thumbnails.py", "%%%%BoundingBox: 0 0 %d %d" % (w, h),
             "%%AI7_Thumbnail: %d %d 8" % (w, h), "%%%%BeginData: %d Hex Bytes" % len(text)]
    lines += ["%" + text[i:i + 64] for i in range(0, len(text), 64)]
    lines += ["%%EndData", "%%EndComments", "%%EOF"]
    return ("\r".join(lines) + "\r").encode("ascii")


for name, size in SOURCES:
    png = name + ".png"
    subprocess.run(["convert", "rose:", "-resize", size, "+dither", "-colors", "256", "PNG24:" + png], check=True)
    w, h, px = pixels(png)
    palette = sorted(set(px))
    assert len(palette) <= 256
    where = {c: i for i, c in enumerate(palette)}
    indices = bytes(where[c] for c in px)
    table = b"".join(palette) + b"\0\0\0" * (256 - len(palette))
    with open(name + "-plain.ai", "wb") as f:
        f.write(thumbnail_file(w, h, table + indices))
    with open(name + "-rle.ai", "wb") as f:
        f.write(thumbnail_file(w, h, table + b"RLE" + runs(indices)))

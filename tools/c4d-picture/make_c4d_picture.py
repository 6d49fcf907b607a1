#!/usr/bin/env python3
"""Writes import_export/models/C4DPicture.cpp: the 64 x 64 picture every
material of a written C4D file carries, a baseline JFIF JPEG of three
components.  The picture is our own: a diagonal colour ramp under a grid of
light squares.  cjpeg (libjpeg-turbo-progs) encodes it.

Usage: tools/c4d-picture/make_c4d_picture.py [output.cpp]
"""
import os
import subprocess
import sys

SIZE = 64


def picture_ppm():
    rows = []
    for y in range(SIZE):
        for x in range(SIZE):
            r = 60 + (x * 150) // (SIZE - 1)
            g = 60 + (y * 150) // (SIZE - 1)
            b = 200 - ((x + y) * 120) // (2 * SIZE - 2)
            if (x // 8 + y // 8) % 2 == 0:
                r, g, b = (r + 255) // 2, (g + 255) // 2, (b + 255) // 2
            rows.append(bytes((r, g, b)))
    return b"P6\n%d %d\n255\n" % (SIZE, SIZE) + b"".join(rows)


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "import_export", "models", "C4DPicture.cpp")
    jpeg = subprocess.run(["cjpeg", "-baseline", "-quality", "85"], input=picture_ppm(),
                          stdout=subprocess.PIPE, check=True).stdout
    lines = []
    for i in range(0, len(jpeg), 16):
        lines.append("    " + ", ".join("0x%02X" % b for b in jpeg[i:i + 16]) + ",")
    text = (
        "// The picture every material of a written C4D file carries: a 64 x 64\n"
        "// baseline JFIF JPEG of three components.  Written by\n"
        "// tools/c4d-picture/make_c4d_picture.py; do not edit.\n"
        "#include \"import_export/models/ModelC4D.h\"\n\n"
        "const unsigned char kC4DPicture[] = {\n" + "\n".join(lines) + "\n};\n\n"
        "const size_t kC4DPictureSize = sizeof kC4DPicture;\n")
    with open(out, "w") as f:
        f.write(text)
    print("%s: %d bytes of JPEG" % (out, len(jpeg)))


if __name__ == "__main__":
    main()

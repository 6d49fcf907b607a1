#!/usr/bin/env python3
"""Box and Gaussian-approximation blurs computed directly from their
definition, for checking the image blurs.

usage: blur_reference.py WIDTH HEIGHT IN OUT MODE RADIUS [OUT MODE RADIUS ...]
  IN, OUT: raw R, G, B, A bytes, row 0 first; one OUT for each blur, all of
  IN (one call for many blurs, as starting Python with numpy takes seconds).
  MODE: exact (one box r + 1 wide), mix (two boxes mixed by the fraction of
  the radius) or gauss (three mix passes of radius x 0.6666667).
Colour is averaged over the covered (alpha non-zero) pixels of the window
clipped to the image, alpha over the clipped window's area.
"""
import sys

import numpy as np


def window_values(img, x, y, high, low):
    """Colour mean over covered pixels and alpha mean of the window reaching
    high pixels towards higher indices and low - 1 towards lower ones."""
    h, w, _ = img.shape
    win = img[max(0, y - low + 1):min(h, y + high + 1), max(0, x - low + 1):min(w, x + high + 1)]
    alpha = win[:, :, 3]
    covered = alpha > 0
    count = int(covered.sum())
    colour = [0, 0, 0]
    if count:
        colour = [int(win[:, :, c][covered].sum() / count + 0.001) for c in range(3)]
    return colour, int(alpha.sum() / alpha.size)


def exact_box(img, r):
    high = r // 2 if r % 2 == 0 else r // 2 + 1
    low = high + 1 if r % 2 == 0 else high
    out = img.copy()
    for y in range(img.shape[0]):
        for x in range(img.shape[1]):
            colour, alpha = window_values(img, x, y, high, low)
            out[y, x] = colour + [alpha]
    return out


def mixed_boxes(img, radius):
    r = int(radius)
    f = (radius - (r & ~1)) * 0.5
    g = 1.0 - f
    high = r >> 1
    out = img.copy()
    for y in range(img.shape[0]):
        for x in range(img.shape[1]):
            ci, ai = window_values(img, x, y, high, high + 1)
            co, ao = window_values(img, x, y, high + 1, high + 2)
            alpha = int(g * ai + f * ao)
            if ai and ao:
                colour = [int(g * a + f * b) for a, b in zip(ci, co)]
            elif ai:
                colour = ci
            else:
                colour = co
            out[y, x] = colour + [alpha]
    return out


def blur(img, mode, radius):
    if mode == "exact":
        return exact_box(img, int(radius))
    if mode == "mix":
        return mixed_boxes(img, radius)
    box = float(np.float32(radius) * np.float32(0.6666667))
    out = img
    for _ in range(3):
        out = mixed_boxes(out, box)
    return out


def main():
    width, height = int(sys.argv[1]), int(sys.argv[2])
    img = np.fromfile(sys.argv[3], dtype=np.uint8).astype(np.int64).reshape(height, width, 4)
    rest = sys.argv[4:]
    if not rest or len(rest) % 3:
        sys.exit(__doc__)
    for at in range(0, len(rest), 3):
        out, mode, radius = rest[at], rest[at + 1], float(np.float32(rest[at + 2]))
        blur(img, mode, radius).astype(np.uint8).tofile(out)


if __name__ == "__main__":
    main()

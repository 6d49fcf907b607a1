// The pixel extent of a 3D view: left, right, top, bottom, with y growing upwards.
#pragma once

struct ViewportRect {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;

    ViewportRect() = default;
    ViewportRect(int l, int r, int t, int b) : left(l), right(r), top(t), bottom(b) {}
};

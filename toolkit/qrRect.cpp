/*
 * Resizes a rectangle along one axis by moving one edge, or both edges about the centre.
 */
#include "toolkit/qrRect.h"

void qrRect::setWidth(int w, int anchor)
{
    switch (anchor) {
    case 0: right_ = left_ + w; break;
    case 1: left_ = right_ - w; break;
    case 2: {
        const int c = centerX();
        left_ = c - w / 2;
        right_ = c + w / 2;
        // Halving drops the odd pixel: edges 10 and 20 with w 5 give 13 and 17, so the right edge
        // goes on to 18.
        if (right_ - left_ < w)
            ++right_;
        break;
    }
    default: break;
    }
}

void qrRect::setHeight(int h, int anchor)
{
    switch (anchor) {
    case 0: bottom_ = top_ + h; break;
    case 1: top_ = bottom_ - h; break;
    case 2: {
        const int c = centerY();
        top_ = c - h / 2;
        bottom_ = c + h / 2;
        if (bottom_ - top_ < h)
            ++bottom_;
        break;
    }
    default: break;
    }
}

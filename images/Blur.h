// Summed-area tables of the blurs: running sums and box sums taken modulo
// 2^32, exact for every box whose own sum fits 32 bits however large the
// running sums grow.
#pragma once

#include <cstdint>

class RasterImage;

// The four sums A, R, G, B of the box holding columns x0 + 1 .. x1 and rows
// y0 + 1 .. y1 of a summed-area image (kind PIXEL_ARGB32I); x0 and y0 may be
// -1 (the running sums before the first column or row are 0).
void SummedAreaBoxSums(RasterImage* sums, int x0, int y0, int x1, int y1, std::uint32_t* argb);

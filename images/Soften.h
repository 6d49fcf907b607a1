// Soften filter: a Gaussian kernel over each pixel, everywhere or only where
// neighbouring colours differ (edge softening for anti-aliasing).
//
// The kernel is n x n with n = 2 * ceil(radius - 0.5) + 1, weights
// 2^(-2 (x^2 + y^2)) at sample offsets centred on the pixel, normalised.
#pragma once

#include <cstdint>

class Box2;
class RasterImage;

// Fills n x n weights for the scale s, row-major.
void gaussianKernel(double s, int n, float* weights);
// The kernel size for a radius (at least 1).  Throws the out-of-memory
// failure for a radius whose kernel cannot be held.
int softenKernelSize(double radius);
// Edge thresholds red, green, blue: contrast x 102, 77, 153, clamped to 0..255.
void softenThresholds(double contrast, unsigned char* thresholds);

// Edge tests on an RGBA8 and an RGB8 image (the working copy).
bool isColorEdgeRGBA(int x, int y, double radius, const unsigned char* thresholds, RasterImage* image, int width,
                     int height);
bool isColorEdgeRGB(int x, int y, double radius, const unsigned char* thresholds, RasterImage* image, int width,
                    int height);

// One filtered pixel of an RGBA8 / RGB8 source into out (4 / 3 bytes).
// The 4-byte form averages colour over covered pixels only.
void convolvePixelRGBA(const float* weights, int n, int x, int y, RasterImage* source, unsigned char* out);
void convolvePixelRGB(const float* weights, int n, int x, int y, RasterImage* source, unsigned char* out);

// Filters an RGB8 or RGBA8 image in place; 0, or -1 for other kinds.
int softenImage(RasterImage* image, bool edgesOnly, double radius, double contrast, std::int64_t memoryLimit);
// Filters every pixel inside the region after widening it by the kernel size
// on every side (in place), or the whole image without a region.
int softenRegion(RasterImage* image, double radius, Box2* region);
// Filter caller buffers of 4-byte pixels in place (pixel (x, y) at
// y * rowBytes + 4x), bytes B, G, R, A or A, R, G, B.
int softenBGRA(bool edgesOnly, double radius, double contrast, int width, int rowBytes, int height,
               unsigned char* pixels, std::int64_t memoryLimit);
int softenARGB(bool edgesOnly, double radius, double contrast, int width, int rowBytes, int height,
               unsigned char* pixels, std::int64_t memoryLimit);

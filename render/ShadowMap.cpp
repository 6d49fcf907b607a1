#include "render/ShadowMap.h"

#include <cmath>

int ClampedShadowSoftness(int softness)
{
    return softness < 1 ? 1 : (softness > 64 ? 64 : softness);
}

ShadowMap::ShadowMap(bool directional, const Matrix4& lightWorldMatrix, int width, int height, int softness)
    : RasterImage(width, height, PIXEL_RECORD16),
      directional_(directional ? 1 : 0),
      worldToLight_(lightWorldMatrix.inverse()),
      width_(width),
      height_(height)
{
    validBox_.reset();
    kernelSize_ = 2 * ClampedShadowSoftness(softness) - 1;
    const int k = kernelSize_;
    kernel_ = new float[static_cast<size_t>(k) * k];
    const int e = k / 2;
    double sum = 0.0;
    for (int r = 0; r < k; ++r)
        for (int c = 0; c < k; ++c) {
            double y = k == 1 ? 0.0 : static_cast<double>(r) / e - 1.0;
            double x = k == 1 ? 0.0 : static_cast<double>(c) / e - 1.0;
            double w = std::pow(2.0, -2.0 * (x * x + y * y));
            kernel_[r * k + c] = static_cast<float>(w);
            sum += w;
        }
    for (int i = 0; i < k * k; ++i)
        kernel_[i] = static_cast<float>(kernel_[i] / sum);
}

ShadowMap::~ShadowMap()
{
    delete[] kernel_;
}

void ShadowMap::setBounds(double xmin, double ymin, double zmin, double xmax, double ymax, double zmax)
{
    bounds_[0] = xmin;
    bounds_[1] = ymin;
    bounds_[2] = zmin;
    bounds_[3] = xmax;
    bounds_[4] = ymax;
    bounds_[5] = zmax;
}

void ShadowMap::bounds(double* xmin, double* ymin, double* zmin, double* xmax, double* ymax, double* zmax) const
{
    *xmin = bounds_[0];
    *ymin = bounds_[1];
    *zmin = bounds_[2];
    *xmax = bounds_[3];
    *ymax = bounds_[4];
    *zmax = bounds_[5];
}

double ShadowMap::litFraction(int column, int row, double depth)
{
    if (!validBox_.contains(Vector2(column, row)))
        return 1.0;
    const int k = kernelSize_, h = k / 2;
    const double outside = 1.0 / (static_cast<double>(k) * k);
    const double* data = reinterpret_cast<const double*>(getPixelData());
    double sum = 0.0;
    for (int j = row - h; j <= row + h; ++j)
        for (int i = column - h; i <= column + h; ++i) {
            if (i < 0 || j < 0 || i >= width_ || j >= height_) {
                sum += outside;
                continue;
            }
            double record[2];
            if (data) {
                record[0] = data[2 * (static_cast<size_t>(j) * width_ + i)];
                record[1] = data[2 * (static_cast<size_t>(j) * width_ + i) + 1];
            } else {
                getPixelRecord16(i, j, record);
            }
            double s = record[0];
            if (s > 0.00001 && s + 0.001 < depth)
                sum += kernel_[(j - row + h) * k + (i - column + h)] * record[1];
        }
    return 1.0 - sum;
}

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

namespace {

// Depth and opacity of cell (i, j): from the pixel data when there is any.
void CellRecord(ShadowMap& map, const double* data, int width, int i, int j, double* record)
{
    if (data) {
        record[0] = data[2 * (static_cast<size_t>(j) * width + i)];
        record[1] = data[2 * (static_cast<size_t>(j) * width + i) + 1];
    } else {
        map.getPixelRecord16(i, j, record);
    }
}

bool IsOccluder(double depth)
{
    return depth > 0.00001;
}

}  // namespace

void ShadowMap::countOccluders()
{
    const double* data = reinterpret_cast<const double*>(getPixelData());
    const size_t stride = static_cast<size_t>(width_) + 1;
    rowOccluders_.assign(stride * static_cast<size_t>(height_ > 0 ? height_ : 0), 0);
    for (int j = 0; j < height_; ++j) {
        int* counts = &rowOccluders_[j * stride];
        for (int i = 0; i < width_; ++i) {
            double record[2];
            CellRecord(*this, data, width_, i, j, record);
            counts[i + 1] = counts[i] + (IsOccluder(record[0]) ? 1 : 0);
        }
    }
}

double ShadowMap::litFraction(int column, int row, double depth)
{
    if (!validBox_.contains(Vector2(column, row)))
        return 1.0;
    const int k = kernelSize_, h = k / 2;
    const double outside = 1.0 / (static_cast<double>(k) * k);
    const double* data = reinterpret_cast<const double*>(getPixelData());
    // A window inside the map skips the rows without occluders, which add nothing.
    const bool counted = !rowOccluders_.empty() && column - h >= 0 && row - h >= 0 && column + h < width_ &&
                         row + h < height_;
    const size_t stride = static_cast<size_t>(width_) + 1;
    double sum = 0.0;
    for (int j = row - h; j <= row + h; ++j) {
        if (counted) {
            const int* counts = &rowOccluders_[j * stride];
            if (counts[column + h + 1] == counts[column - h])
                continue;
            if (data) {
                // The same sum, without the edge tests.
                const double* cell = data + 2 * (static_cast<size_t>(j) * width_ + (column - h));
                const float* weight = kernel_ + (j - row + h) * k;
                for (int c = 0; c < k; ++c) {
                    double s = cell[2 * c];
                    if (IsOccluder(s) && s + 0.001 < depth)
                        sum += weight[c] * cell[2 * c + 1];
                }
                continue;
            }
        }
        for (int i = column - h; i <= column + h; ++i) {
            if (i < 0 || j < 0 || i >= width_ || j >= height_) {
                sum += outside;
                continue;
            }
            double record[2];
            CellRecord(*this, data, width_, i, j, record);
            double s = record[0];
            if (IsOccluder(s) && s + 0.001 < depth)
                sum += kernel_[(j - row + h) * k + (i - column + h)] * record[1];
        }
    }
    return 1.0 - sum;
}

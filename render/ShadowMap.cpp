#include "render/ShadowMap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

int ClampedShadowSoftness(int softness)
{
    return softness < 1 ? 1 : (softness > 64 ? 64 : softness);
}

ShadowMap::ShadowMap(bool directional, const Matrix4& lightWorldMatrix, int width, int height, int softness)
    : RasterImage(width, height, PIXEL_RECORD16), width_(width), height_(height)
{
    start(directional, lightWorldMatrix, softness);
}

ShadowMap::~ShadowMap() = default;

void ShadowMap::reset(bool directional, const Matrix4& lightWorldMatrix, int softness)
{
    if (unsigned char* data = getPixelData())
        std::memset(data, 0, static_cast<size_t>(width_) * height_ * 2 * sizeof(double));
    start(directional, lightWorldMatrix, softness);
}

void ShadowMap::start(bool directional, const Matrix4& lightWorldMatrix, int softness)
{
    directional_ = directional ? 1 : 0;
    coneAngle_ = 0.0;
    projectionScale_ = 1.0;
    std::fill(bounds_, bounds_ + 6, 0.0);
    worldToLight_ = lightWorldMatrix.inverse();
    validBox_.reset();
    // The index of the last occluders goes; its memory stays for the next.
    rowOccluders_.clear();
    windowNearest_.clear();
    windowFarthest_.clear();
    fullSums_.clear();
    kernelSize_ = 2 * ClampedShadowSoftness(softness) - 1;
    const int k = kernelSize_;
    kernel_.resize(static_cast<size_t>(k) * k);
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

void ShadowMap::indexOccluders()
{
    const double* data = reinterpret_cast<const double*>(getPixelData());
    const int w = width_ > 0 ? width_ : 0, hgt = height_ > 0 ? height_ : 0;
    const size_t stride = static_cast<size_t>(w) + 1;
    const size_t cells = static_cast<size_t>(w) * hgt;
    const double far = std::numeric_limits<double>::infinity();
    const int h = kernelSize_ / 2;
    rowOccluders_.assign(stride * hgt, 0);
    windowNearest_.assign(cells, far);
    windowFarthest_.assign(cells, -far);
    // The nearest and farthest occluder of each cell's kernel window: along
    // the rows, then down the columns (cells beyond the map hold none).
    std::vector<double> rowDepths(static_cast<size_t>(w));
    for (int j = 0; j < hgt; ++j) {
        int* counts = &rowOccluders_[j * stride];
        for (int i = 0; i < w; ++i) {
            double record[2];
            CellRecord(*this, data, w, i, j, record);
            const bool occluder = IsOccluder(record[0]);
            counts[i + 1] = counts[i] + (occluder ? 1 : 0);
            rowDepths[i] = occluder ? record[0] : std::nan("");
        }
        for (int i = 0; i < w; ++i) {
            double& nearest = windowNearest_[static_cast<size_t>(j) * w + i];
            double& farthest = windowFarthest_[static_cast<size_t>(j) * w + i];
            for (int c = std::max(i - h, 0); c <= std::min(i + h, w - 1); ++c)
                if (rowDepths[c] == rowDepths[c]) {
                    nearest = std::min(nearest, rowDepths[c]);
                    farthest = std::max(farthest, rowDepths[c]);
                }
        }
    }
    std::vector<double> columnNearest(static_cast<size_t>(hgt)), columnFarthest(static_cast<size_t>(hgt));
    for (int i = 0; i < w; ++i) {
        for (int j = 0; j < hgt; ++j) {
            columnNearest[j] = windowNearest_[static_cast<size_t>(j) * w + i];
            columnFarthest[j] = windowFarthest_[static_cast<size_t>(j) * w + i];
        }
        for (int j = 0; j < hgt; ++j) {
            double nearest = far, farthest = -far;
            for (int r = std::max(j - h, 0); r <= std::min(j + h, hgt - 1); ++r) {
                nearest = std::min(nearest, columnNearest[r]);
                farthest = std::max(farthest, columnFarthest[r]);
            }
            windowNearest_[static_cast<size_t>(j) * w + i] = nearest;
            windowFarthest_[static_cast<size_t>(j) * w + i] = farthest;
        }
    }
    fullSums_.assign(cells, std::nan(""));
}

double ShadowMap::insideSum(int column, int row, double depth, bool everyOccluder) const
{
    const int k = kernelSize_, h = k / 2;
    const double* data = reinterpret_cast<const double*>(getPixelData());
    const size_t stride = static_cast<size_t>(width_) + 1;
    double sum = 0.0;
    for (int j = row - h; j <= row + h; ++j) {
        // Rows without occluders add nothing.
        const int* counts = &rowOccluders_[j * stride];
        if (counts[column + h + 1] == counts[column - h])
            continue;
        const double* cell = data + 2 * (static_cast<size_t>(j) * width_ + (column - h));
        const float* weight = kernel_.data() + (j - row + h) * k;
        for (int c = 0; c < k; ++c) {
            double s = cell[2 * c];
            if (IsOccluder(s) && (everyOccluder || s + 0.001 < depth))
                sum += weight[c] * cell[2 * c + 1];
        }
    }
    return sum;
}

double ShadowMap::litFraction(int column, int row, double depth)
{
    if (!validBox_.contains(Vector2(column, row)))
        return 1.0;
    const int k = kernelSize_, h = k / 2;
    const double* data = reinterpret_cast<const double*>(getPixelData());
    if (!rowOccluders_.empty() && data && column - h >= 0 && row - h >= 0 && column + h < width_ &&
        row + h < height_) {
        // The bias test grows with the occluder's depth: when the window's
        // nearest occluder fails it (or there is none) no cell shades the
        // point, and when its farthest passes every occluder does, which
        // gives the window's whole sum, kept for the next lookup.
        const size_t at = static_cast<size_t>(row) * width_ + column;
        if (!(windowNearest_[at] + 0.001 < depth))
            return 1.0;
        if (windowFarthest_[at] + 0.001 < depth) {
            double& sum = fullSums_[at];
            if (sum != sum)
                sum = insideSum(column, row, depth, true);
            return 1.0 - sum;
        }
        return 1.0 - insideSum(column, row, depth, false);
    }
    const double outside = 1.0 / (static_cast<double>(k) * k);
    double sum = 0.0;
    for (int j = row - h; j <= row + h; ++j)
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
    return 1.0 - sum;
}

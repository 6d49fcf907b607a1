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

namespace {

// The nearer and the farther of two depths, with the depth that stands for
// no occluder.
struct Least {
    static constexpr double kNone = std::numeric_limits<double>::infinity();
    double operator()(double a, double b) const { return b < a ? b : a; }
};
struct Greatest {
    static constexpr double kNone = -std::numeric_limits<double>::infinity();
    double operator()(double a, double b) const { return b > a ? b : a; }
};

// Of each window of 2h + 1 of the n values centred on it (values beyond the
// ends count as none), the pick, by van Herk's running extremes: the values
// padded by h of none at each end are cut into blocks of a window's length,
// and a window is the end of one block and the start of the next.
template <class Pick>
void WindowExtremes(const double* in, int n, int h, double* out, std::vector<double>& work)
{
    const Pick pick;
    const size_t k = 2 * static_cast<size_t>(h) + 1;
    const size_t m = static_cast<size_t>(n) + 2 * static_cast<size_t>(h);
    work.resize(3 * m);
    double* padded = work.data();
    double* prefix = padded + m;
    double* suffix = prefix + m;
    std::fill(padded, padded + m, Pick::kNone);
    std::copy(in, in + n, padded + h);
    for (size_t t = 0; t < m; ++t)
        prefix[t] = t % k == 0 ? padded[t] : pick(prefix[t - 1], padded[t]);
    for (size_t t = m; t-- > 0;)
        suffix[t] = (t % k == k - 1 || t + 1 == m) ? padded[t] : pick(suffix[t + 1], padded[t]);
    for (size_t i = 0; i < static_cast<size_t>(n); ++i)
        out[i] = pick(suffix[i], prefix[i + k - 1]);
}

// The pick of count rows of w values, cell by cell.
template <class Pick>
void ColumnExtremes(const double* rows, int count, int w, double* out)
{
    const Pick pick;
    std::copy(rows, rows + w, out);
    for (int r = 1; r < count; ++r) {
        const double* in = rows + static_cast<size_t>(r) * w;
        for (int i = 0; i < w; ++i)
            out[i] = pick(out[i], in[i]);
    }
}

}  // namespace

void ShadowMap::indexOccluders()
{
    const double* data = reinterpret_cast<const double*>(getPixelData());
    const int w = width_ > 0 ? width_ : 0, hgt = height_ > 0 ? height_ : 0;
    const size_t stride = static_cast<size_t>(w) + 1;
    const size_t cells = static_cast<size_t>(w) * hgt;
    const int h = kernelSize_ / 2;
    rowOccluders_.assign(stride * hgt, 0);
    windowNearest_.resize(cells);
    windowFarthest_.resize(cells);
    // The nearest and farthest occluder of each cell's kernel window: along
    // the rows, then down the columns (cells beyond the map hold none).
    rowNearest_.resize(cells);
    rowFarthest_.resize(cells);
    std::vector<double>& depths = rowDepths_;
    depths.resize(2 * static_cast<size_t>(w));
    double* nearDepths = depths.data();
    double* farDepths = nearDepths + w;
    for (int j = 0; j < hgt; ++j) {
        int* counts = &rowOccluders_[j * stride];
        for (int i = 0; i < w; ++i) {
            double record[2];
            CellRecord(*this, data, w, i, j, record);
            const bool occluder = IsOccluder(record[0]);
            counts[i + 1] = counts[i] + (occluder ? 1 : 0);
            nearDepths[i] = occluder ? record[0] : Least::kNone;
            farDepths[i] = occluder ? record[0] : Greatest::kNone;
        }
        const size_t row = static_cast<size_t>(j) * w;
        WindowExtremes<Least>(nearDepths, w, h, &rowNearest_[row], work_);
        WindowExtremes<Greatest>(farDepths, w, h, &rowFarthest_[row], work_);
    }
    for (int j = 0; j < hgt; ++j) {
        const size_t row = static_cast<size_t>(j) * w;
        const int first = std::max(j - h, 0), last = std::min(j + h, hgt - 1);
        const size_t from = static_cast<size_t>(first) * w;
        ColumnExtremes<Least>(&rowNearest_[from], last - first + 1, w, &windowNearest_[row]);
        ColumnExtremes<Greatest>(&rowFarthest_[from], last - first + 1, w, &windowFarthest_[row]);
    }
    fullSums_.assign(cells, std::nan(""));
}

double ShadowMap::insideSum(int column, int row, const ShadowReceiver& receiver, bool everyOccluder) const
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
            if (IsOccluder(s) && (everyOccluder || s + 0.001 < receiver.depthAt(c - h, j - row)))
                sum += weight[c] * cell[2 * c + 1];
        }
    }
    return sum;
}

double ShadowMap::litFraction(int column, int row, double depth)
{
    ShadowReceiver flat;
    flat.level = depth;
    return litFractionOnPlane(column, row, flat);
}

double ShadowMap::litFractionOnPlane(int column, int row, const ShadowReceiver& receiver)
{
    if (!validBox_.contains(Vector2(column, row)))
        return 1.0;
    const int k = kernelSize_, h = k / 2;
    const double* data = reinterpret_cast<const double*>(getPixelData());
    if (!rowOccluders_.empty() && data && column - h >= 0 && row - h >= 0 && column + h < width_ &&
        row + h < height_) {
        // The bias test grows with the occluder's depth: when the window's
        // nearest occluder fails it against the receiver's farthest depth
        // (or there is none) no cell shades the point, and when its farthest
        // passes against the receiver's nearest every occluder does, which
        // gives the window's whole sum, kept for the next lookup.
        const size_t at = static_cast<size_t>(row) * width_ + column;
        double nearest, farthest;
        receiver.depthRange(h, &nearest, &farthest);
        if (!(windowNearest_[at] + 0.001 < farthest))
            return 1.0;
        if (windowFarthest_[at] + 0.001 < nearest) {
            double& sum = fullSums_[at];
            if (sum != sum)
                sum = insideSum(column, row, receiver, true);
            return 1.0 - sum;
        }
        return 1.0 - insideSum(column, row, receiver, false);
    }
    // A cell past the image's edge counts as partly shadowed, except in a
    // directional map: that map frames every object, so nothing beyond it
    // can stand between the light and a point, and the objects' outline
    // (which touches its edges) would otherwise darken where it is lit.
    const double outside = directional_ ? 0.0 : 1.0 / (static_cast<double>(k) * k);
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
            if (IsOccluder(s) && s + 0.001 < receiver.depthAt(i - column, j - row))
                sum += kernel_[(j - row + h) * k + (i - column + h)] * record[1];
        }
    return 1.0 - sum;
}

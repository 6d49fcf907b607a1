#include "geometry2d/SegmentGrid2.h"

#include <algorithm>
#include <cmath>

namespace {

// The grown box of a segment, computed as the near-segment test computes it.
struct GrownBox {
    double minX, maxX, minY, maxY;
};

GrownBox Grown(const Vector2& a, const Vector2& b, double margin)
{
    GrownBox box;
    box.minX = (a.x < b.x ? a.x : b.x) - margin;
    box.maxX = (a.x < b.x ? b.x : a.x) + margin;
    box.minY = (a.y < b.y ? a.y : b.y) - margin;
    box.maxY = (a.y < b.y ? b.y : a.y) + margin;
    return box;
}

// At most this many cells a side.
const int kMaxCellsPerSide = 2048;

}  // namespace

SegmentGrid2::SegmentGrid2(const qrqrArray<Vector2>& p, double margin)
{
    int n = p.count();
    if (n == 0 || !(margin >= 0.0))
        return;
    std::vector<GrownBox> boxes(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        boxes[i] = Grown(p.item(i), p.item(i + 1 < n ? i + 1 : 0), margin);
        const GrownBox& b = boxes[i];
        if (!(std::isfinite(b.minX) && std::isfinite(b.maxX) && std::isfinite(b.minY) && std::isfinite(b.maxY)))
            return;
        if (i == 0 || b.minX < x0_)
            x0_ = b.minX;
        if (i == 0 || b.maxX > x1_)
            x1_ = b.maxX;
        if (i == 0 || b.minY < y0_)
            y0_ = b.minY;
        if (i == 0 || b.maxY > y1_)
            y1_ = b.maxY;
    }
    double w = x1_ - x0_, h = y1_ - y0_;
    if (!(std::isfinite(w) && std::isfinite(h)))
        return;  // boxes too wide for cells: no grid
    // Square cells, about one a segment, never narrower than the margin
    // (a wide margin would list each segment in many cells).
    double cell = std::sqrt(w * h / (n));
    if (!(cell >= margin))
        cell = margin;
    double side = (w > h ? w : h) / kMaxCellsPerSide;
    if (!(cell >= side))
        cell = side;
    if (!(cell > 0.0))
        cell = 1.0;
    scale_ = 1.0 / cell;
    nx_ = std::min(kMaxCellsPerSide, static_cast<int>(w * scale_) + 1);
    ny_ = std::min(kMaxCellsPerSide, static_cast<int>(h * scale_) + 1);
    start_.assign(static_cast<size_t>(nx_) * ny_ + 1, 0);
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < n; ++i) {
            const GrownBox& b = boxes[i];
            int c0 = column(b.minX), c1 = column(b.maxX), r0 = row(b.minY), r1 = row(b.maxY);
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c) {
                    size_t cellIndex = static_cast<size_t>(r) * nx_ + c;
                    if (pass == 0)
                        ++start_[cellIndex + 1];
                    else
                        segments_[start_[cellIndex]++] = i;
                }
        }
        if (pass == 0) {
            for (size_t k = 1; k < start_.size(); ++k)
                start_[k] += start_[k - 1];
            segments_.resize(static_cast<size_t>(start_.back()));
        } else {
            // The fill moved each start to the next cell's: move them back.
            for (size_t k = start_.size() - 1; k > 0; --k)
                start_[k] = start_[k - 1];
            start_[0] = 0;
        }
    }
}

int SegmentGrid2::column(double x) const
{
    int c = static_cast<int>((x - x0_) * scale_);
    return c < 0 ? 0 : (c >= nx_ ? nx_ - 1 : c);
}

int SegmentGrid2::row(double y) const
{
    int r = static_cast<int>((y - y0_) * scale_);
    return r < 0 ? 0 : (r >= ny_ ? ny_ - 1 : r);
}

const int* SegmentGrid2::candidates(const Vector2& q, int* count) const
{
    *count = 0;
    // Outside the union of the grown boxes no segment's box holds q (NaN too).
    if (nx_ == 0 || !(q.x >= x0_ && q.x <= x1_ && q.y >= y0_ && q.y <= y1_))
        return nullptr;
    size_t cellIndex = static_cast<size_t>(row(q.y)) * nx_ + column(q.x);
    *count = start_[cellIndex + 1] - start_[cellIndex];
    return segments_.data() + start_[cellIndex];
}

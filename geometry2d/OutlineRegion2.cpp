// The non-zero region of an outline: its corners laid on an integer grid and
// merged where they are one place, the edges it walks both ways cancelled,
// the rest resolved by Clipper's union, and the corners that lie on the
// region's edges put back as corners of its loops.
#include "geometry2d/OutlineRegion2.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <unordered_map>
#include <utility>

namespace {

using ClipperLib::cInt;
using ClipperLib::IntPoint;

// Grid steps across the longer side of the outline's box: every coordinate
// stays within Clipper's range for its fast exact products.
const double kGridSteps = 1073741824.0;  // 2^30
const cInt kHalfGrid = 536870912;        // 2^29
// Edges an outline may walk more often than twice each, in all.
const size_t kMostRepeatedEdges = 256;

uint64_t PointKey(cInt x, cInt y)
{
    return (static_cast<uint64_t>(static_cast<uint32_t>(x + 2 * kHalfGrid)) << 32) |
           static_cast<uint32_t>(y + 2 * kHalfGrid);
}

uint64_t PairKey(int a, int b)
{
    return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
}

// The distinct places of the outline on a coarse grid of cells, each cell
// listing the places in it: the places near an edge, or near a point, are
// found in the cells along it.
class PlaceGrid {
public:
    PlaceGrid(const std::vector<IntPoint>& at, const std::vector<int>& places) : at_(at), stamp_(at.size(), 0)
    {
        cells_ = std::max<cInt>(1, static_cast<cInt>(std::ceil(std::sqrt(static_cast<double>(places.size())))));
        size_ = 2 * kHalfGrid / cells_ + 1;
        std::vector<std::pair<size_t, int>> byCell;
        for (int p : places)
            byCell.emplace_back(cellOf(at[static_cast<size_t>(p)]), p);
        std::sort(byCell.begin(), byCell.end());
        first_.assign(static_cast<size_t>(cells_ * cells_) + 1, 0);
        for (const auto& c : byCell) {
            ++first_[c.first + 1];
            members_.push_back(c.second);
        }
        std::partial_sum(first_.begin(), first_.end(), first_.begin());
    }

    // Calls visit(place) once for every place in the cells within reach
    // (in grid steps) of the segment from a to b.
    template <typename Visit>
    void alongSegment(const IntPoint& a, const IntPoint& b, double reach, Visit visit)
    {
        ++round_;
        double dx = static_cast<double>(b.X - a.X), dy = static_cast<double>(b.Y - a.Y);
        double length = std::sqrt(dx * dx + dy * dy);
        cInt steps = static_cast<cInt>(std::ceil(length / static_cast<double>(size_))) + 1;
        cInt wide = static_cast<cInt>(std::ceil(reach / static_cast<double>(size_))) + 1;
        for (cInt s = 0; s <= steps; ++s) {
            double t = static_cast<double>(s) / static_cast<double>(steps);
            cInt cx = column(static_cast<cInt>(static_cast<double>(a.X) + t * dx));
            cInt cy = column(static_cast<cInt>(static_cast<double>(a.Y) + t * dy));
            for (cInt x = std::max<cInt>(0, cx - wide); x <= std::min(cells_ - 1, cx + wide); ++x)
                for (cInt y = std::max<cInt>(0, cy - wide); y <= std::min(cells_ - 1, cy + wide); ++y) {
                    size_t cell = static_cast<size_t>(x * cells_ + y);
                    for (size_t k = first_[cell]; k < first_[cell + 1]; ++k) {
                        int p = members_[k];
                        if (stamp_[static_cast<size_t>(p)] != round_) {
                            stamp_[static_cast<size_t>(p)] = round_;
                            visit(p);
                        }
                    }
                }
        }
    }

    // The place nearest to q.
    int nearest(const IntPoint& q) const
    {
        cInt cx = column(q.X), cy = column(q.Y);
        int best = -1;
        double bestDistance = 0.0;
        for (cInt ring = 0; ring <= cells_; ++ring) {
            if (best >= 0 && static_cast<double>((ring - 1) * size_) > std::sqrt(bestDistance))
                break;
            for (cInt x = cx - ring; x <= cx + ring; ++x)
                for (cInt y = cy - ring; y <= cy + ring; ++y) {
                    if (x < 0 || y < 0 || x >= cells_ || y >= cells_ ||
                        (std::abs(x - cx) != ring && std::abs(y - cy) != ring))
                        continue;
                    size_t cell = static_cast<size_t>(x * cells_ + y);
                    for (size_t k = first_[cell]; k < first_[cell + 1]; ++k) {
                        const IntPoint& p = at_[static_cast<size_t>(members_[k])];
                        double ddx = static_cast<double>(p.X - q.X), ddy = static_cast<double>(p.Y - q.Y);
                        double d = ddx * ddx + ddy * ddy;
                        if (best < 0 || d < bestDistance) {
                            best = members_[k];
                            bestDistance = d;
                        }
                    }
                }
        }
        return best;
    }

private:
    cInt column(cInt v) const { return std::min(cells_ - 1, std::max<cInt>(0, (v + kHalfGrid) / size_)); }
    size_t cellOf(const IntPoint& p) const { return static_cast<size_t>(column(p.X) * cells_ + column(p.Y)); }

    const std::vector<IntPoint>& at_;
    cInt cells_ = 1, size_ = 1;
    std::vector<size_t> first_;
    std::vector<int> members_;
    std::vector<unsigned> stamp_;
    unsigned round_ = 0;
};

// Each corner's place: the first corner at its grid point, merged with the
// places within reach (grid steps) of it, the lowest-numbered standing for
// them all.
std::vector<int> MergePlaces(const std::vector<IntPoint>& at, double reach)
{
    size_t n = at.size();
    std::vector<int> place(n);
    std::unordered_map<uint64_t, int> first;
    for (size_t i = 0; i < n; ++i)
        place[i] = first.emplace(PointKey(at[i].X, at[i].Y), static_cast<int>(i)).first->second;
    if (!(reach >= 1.0))
        return place;
    auto root = [&](int i) {
        while (place[static_cast<size_t>(i)] != i)
            i = place[static_cast<size_t>(i)] = place[static_cast<size_t>(place[static_cast<size_t>(i)])];
        return i;
    };
    cInt cell = static_cast<cInt>(std::ceil(std::min(reach, static_cast<double>(kHalfGrid))));
    std::unordered_map<uint64_t, std::vector<int>> cells;
    for (const auto& f : first) {
        const IntPoint& q = at[static_cast<size_t>(f.second)];
        cells[PointKey(q.X / cell, q.Y / cell)].push_back(f.second);
    }
    for (const auto& f : first) {
        const IntPoint& q = at[static_cast<size_t>(f.second)];
        for (cInt x = q.X / cell - 1; x <= q.X / cell + 1; ++x)
            for (cInt y = q.Y / cell - 1; y <= q.Y / cell + 1; ++y) {
                auto found = cells.find(PointKey(x, y));
                if (found == cells.end())
                    continue;
                for (int other : found->second) {
                    const IntPoint& o = at[static_cast<size_t>(other)];
                    double dx = static_cast<double>(o.X - q.X), dy = static_cast<double>(o.Y - q.Y);
                    if (dx * dx + dy * dy <= reach * reach) {
                        int a = root(f.second), b = root(other);
                        place[static_cast<size_t>(std::max(a, b))] = std::min(a, b);
                    }
                }
            }
    }
    for (size_t i = 0; i < n; ++i)
        place[i] = root(static_cast<int>(i));
    return place;
}

// The closed walks that the edges of the loops make once every edge walked
// both ways has cancelled, each edge left as often as the loops walk it more
// one way than the other, divided by the greatest common divisor of those
// counts (the winding numbers shrink by it and keep their signs).
std::vector<std::vector<int>> NetWalks(const std::vector<std::vector<int>>& loops, size_t* distinct = nullptr)
{
    std::unordered_map<uint64_t, long> count;
    std::vector<uint64_t> order;
    for (const std::vector<int>& chain : loops)
        for (size_t e = 0; e < chain.size(); ++e) {
            int a = chain[e], b = chain[(e + 1) % chain.size()];
            auto inserted = count.emplace(PairKey(std::min(a, b), std::max(a, b)), 0);
            if (inserted.second)
                order.push_back(inserted.first->first);
            inserted.first->second += a < b ? 1 : -1;
        }
    long divisor = 0;
    size_t kept = 0;
    for (const auto& c : count) {
        divisor = std::gcd(divisor, std::labs(c.second));
        kept += c.second != 0;
    }
    if (distinct)
        *distinct = kept;
    std::unordered_map<int, std::vector<int>> out;
    std::vector<int> starts;
    for (uint64_t key : order) {
        long m = count[key];
        if (m == 0)
            continue;
        int a = static_cast<int>(key >> 32), b = static_cast<int>(key & 0xffffffffu);
        if (m < 0)
            std::swap(a, b);
        std::vector<int>& list = out[a];
        if (list.empty())
            starts.push_back(a);
        for (long k = 0; k < std::labs(m) / divisor; ++k)
            list.push_back(b);
    }
    // Hierholzer's walk: every edge once, in closed walks.
    std::vector<std::vector<int>> walks;
    for (int start : starts) {
        if (out[start].empty())
            continue;
        std::vector<int> stack{start}, walk;
        while (!stack.empty()) {
            std::vector<int>& next = out[stack.back()];
            if (next.empty()) {
                walk.push_back(stack.back());
                stack.pop_back();
            } else {
                stack.push_back(next.back());
                next.pop_back();
            }
        }
        walk.pop_back();  // the start again
        std::reverse(walk.begin(), walk.end());
        if (walk.size() >= 3)
            walks.push_back(std::move(walk));
    }
    return walks;
}

}  // namespace

bool FindOutlineRegion2(const std::vector<Vector2>& points, double tolerance, OutlineRegion2& region)
{
    region = OutlineRegion2();
    size_t n = points.size();
    if (n < 3)
        return false;
    Vector2 low = points[0], high = points[0];
    for (const Vector2& q : points) {
        if (!std::isfinite(q.x) || !std::isfinite(q.y))
            return false;
        low = Vector2(std::min(low.x, q.x), std::min(low.y, q.y));
        high = Vector2(std::max(high.x, q.x), std::max(high.y, q.y));
    }
    double size = std::max(high.x - low.x, high.y - low.y);
    double scale = kGridSteps / size;
    if (!(size > 0.0) || !std::isfinite(size) || !std::isfinite(scale))
        return false;
    Vector2 middle = (low + high) * 0.5;
    std::vector<IntPoint> at(n);
    for (size_t i = 0; i < n; ++i)
        at[i] = IntPoint(static_cast<cInt>(std::llround((points[i].x - middle.x) * scale)),
                         static_cast<cInt>(std::llround((points[i].y - middle.y) * scale)));
    double reach = tolerance >= 0.0 && std::isfinite(tolerance) ? tolerance * scale : 0.0;
    std::vector<int> place = MergePlaces(at, reach);
    std::vector<int> chain;
    for (size_t i = 0; i < n; ++i)
        if (chain.empty() || place[i] != chain.back())
            chain.push_back(place[i]);
    while (chain.size() > 1 && chain.front() == chain.back())
        chain.pop_back();

    ClipperLib::Clipper clipper;
    ClipperLib::PolyTree tree;
    // Clipper's time grows with the square of the edges that lie on one
    // another where other edges cross them: an outline that still walks its
    // edges many times over (unlike one loop gone round again, which the
    // divisor takes back to once) is refused rather than left to stall.
    size_t distinct = 0, walked = 0;
    std::vector<std::vector<int>> walks = NetWalks({chain}, &distinct);
    for (const std::vector<int>& walk : walks)
        walked += walk.size();
    if (walked > 2 * distinct + kMostRepeatedEdges)
        return false;
    // Every edge walked as often one way as the other: nothing is enclosed
    // (and Clipper, given no edge, would answer failure).
    if (walks.empty())
        return true;
    try {
        for (const std::vector<int>& walk : walks) {
            ClipperLib::Path path;
            for (int p : walk)
                path.push_back(at[static_cast<size_t>(p)]);
            clipper.AddPath(path, ClipperLib::ptSubject, true);
        }
        if (!clipper.Execute(ClipperLib::ctUnion, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero))
            return false;
    } catch (const std::exception&) {
        return false;
    }

    // The places, and each grid point of the answer as a place: a corner, or
    // a crossing (new, unless a place lies within reach of it).
    std::vector<int> places;
    std::unordered_map<uint64_t, int> byPoint;
    for (size_t i = 0; i < n; ++i)
        if (place[i] == static_cast<int>(i)) {
            places.push_back(static_cast<int>(i));
            byPoint.emplace(PointKey(at[i].X, at[i].Y), static_cast<int>(i));
        }
    PlaceGrid grid(at, places);
    std::vector<IntPoint> crossingAt;
    // Crossings within reach of one another (Clipper rounds each crossing
    // of two edges on its own) are one place.
    cInt near = static_cast<cInt>(std::ceil(std::min(reach + 1.0, static_cast<double>(kHalfGrid))));
    std::unordered_map<uint64_t, std::vector<int>> crossingCells;
    auto within = [&](const IntPoint& a, const IntPoint& b) {
        double dx = static_cast<double>(a.X - b.X), dy = static_cast<double>(a.Y - b.Y);
        return dx * dx + dy * dy <= (reach + 1.0) * (reach + 1.0);
    };
    auto placeOf = [&](const IntPoint& q) {
        auto found = byPoint.find(PointKey(q.X, q.Y));
        if (found != byPoint.end())
            return found->second;
        int nearest = grid.nearest(q);
        int id = within(at[static_cast<size_t>(nearest)], q) ? nearest : -1;
        for (cInt x = q.X / near - 1; x <= q.X / near + 1 && id < 0; ++x)
            for (cInt y = q.Y / near - 1; y <= q.Y / near + 1 && id < 0; ++y) {
                auto cell = crossingCells.find(PointKey(x, y));
                if (cell != crossingCells.end())
                    for (int c : cell->second)
                        if (id < 0 && within(crossingAt[static_cast<size_t>(c)], q))
                            id = static_cast<int>(n) + c;
            }
        if (id < 0) {
            id = static_cast<int>(n + crossingAt.size());
            crossingCells[PointKey(q.X / near, q.Y / near)].push_back(static_cast<int>(crossingAt.size()));
            crossingAt.push_back(q);
            region.crossings.push_back(
                Vector2(static_cast<double>(q.X) / scale + middle.x, static_cast<double>(q.Y) / scale + middle.y));
            region.nearest.push_back(nearest);
        }
        byPoint.emplace(PointKey(q.X, q.Y), id);
        return id;
    };
    auto point = [&](int id) -> const IntPoint& {
        return static_cast<size_t>(id) < n ? at[static_cast<size_t>(id)] : crossingAt[static_cast<size_t>(id) - n];
    };
    // A loop of the answer as places, with every place that lies within
    // reach of one of its edges (and between its ends) put in as a corner.
    auto asLoop = [&](const ClipperLib::Path& path) {
        std::vector<int> ids, loop;
        for (const IntPoint& q : path) {
            int id = placeOf(q);
            if (ids.empty() || ids.back() != id)
                ids.push_back(id);
        }
        while (ids.size() > 1 && ids.front() == ids.back())
            ids.pop_back();
        std::vector<std::pair<double, int>> on;
        for (size_t e = 0; e < ids.size(); ++e) {
            int a = ids[e], b = ids[(e + 1) % ids.size()];
            IntPoint pa = point(a), pb = point(b);
            double dx = static_cast<double>(pb.X - pa.X), dy = static_cast<double>(pb.Y - pa.Y);
            double length2 = dx * dx + dy * dy;
            on.clear();
            grid.alongSegment(pa, pb, reach + 1.0, [&](int p) {
                if (p == a || p == b)
                    return;
                double px = static_cast<double>(at[static_cast<size_t>(p)].X - pa.X);
                double py = static_cast<double>(at[static_cast<size_t>(p)].Y - pa.Y);
                double along = px * dx + py * dy, off = std::fabs(dx * py - dy * px);
                if (along > 0.0 && along < length2 && off <= (reach + 1.0) * std::sqrt(length2))
                    on.emplace_back(along, p);
            });
            std::sort(on.begin(), on.end());
            loop.push_back(a);
            for (const auto& o : on)
                loop.push_back(o.second);
        }
        return loop;
    };
    // A loop no wider than the reach (a sliver that rounding left between
    // edges on one line) encloses nothing.
    auto enclosing = [&](const std::vector<int>& loop) {
        double area = 0.0, perimeter = 0.0;
        for (size_t k = 0; k < loop.size(); ++k) {
            const IntPoint& a = point(loop[k]);
            const IntPoint& b = point(loop[(k + 1) % loop.size()]);
            area += static_cast<double>(a.X) * static_cast<double>(b.Y) -
                    static_cast<double>(b.X) * static_cast<double>(a.Y);
            perimeter += std::hypot(static_cast<double>(b.X - a.X), static_cast<double>(b.Y - a.Y));
        }
        return loop.size() >= 3 && std::fabs(area) > 2.0 * (reach + 1.0) * perimeter;
    };
    // Edges that the loops, with those corners, now walk both ways (a part
    // no wider than the reach) cancel, and a walk that passes a place twice
    // is cut there into loops that do not.
    std::vector<std::vector<int>> loops;
    for (ClipperLib::PolyNode* node = tree.GetFirst(); node; node = node->GetNext())
        loops.push_back(asLoop(node->Contour));
    std::unordered_map<int, size_t> onStack;
    for (std::vector<int>& walk : NetWalks(loops)) {
        onStack.clear();
        std::vector<int> stack;
        for (int id : walk) {
            auto found = onStack.find(id);
            if (found != onStack.end()) {
                size_t from = found->second;
                std::vector<int> stretch(stack.begin() + static_cast<long>(from), stack.end());
                for (size_t k = from; k < stack.size(); ++k)
                    onStack.erase(stack[k]);
                stack.resize(from);
                if (enclosing(stretch))
                    region.loops.push_back(std::move(stretch));
            }
            onStack[id] = stack.size();
            stack.push_back(id);
        }
        if (enclosing(stack))
            region.loops.push_back(std::move(stack));
    }
    region.grid.reserve(n + crossingAt.size());
    for (size_t i = 0; i < n; ++i)
        region.grid.push_back(Vector2(static_cast<double>(at[i].X), static_cast<double>(at[i].Y)));
    for (const IntPoint& q : crossingAt)
        region.grid.push_back(Vector2(static_cast<double>(q.X), static_cast<double>(q.Y)));
    region.stepsPerUnit = scale;
    return true;
}

// The non-zero region of an outline: its corners laid on an integer grid and
// merged where they are one place, the edges it walks both ways cancelled,
// the rest resolved by Clipper's union, and the corners that lie on the
// region's edges put back as corners of its loops.
#include "geometry2d/OutlineRegion2.h"

#include <polyclipping/clipper.hpp>

#include "core/KeyTable.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <numeric>
#include <set>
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

// The most corners a walk of n corners may have once the places on its
// edges are put in.  Where edges only meet (T-junctions, a comb's teeth
// along a thin strip's other side) each place lies on an edge or two, and
// the walk grows by no more than its places; more is an outline that lies
// on itself over and over (one squeezed onto a line, its long edges each
// passing every place), whose corners would grow with the square of its
// edges: it is refused, as one that walks its edges many times over is.
size_t MostCornersPut(size_t n)
{
    return 4 * n + kMostRepeatedEdges;
}

// Grid steps beyond the tolerance within which a crossing Clipper rounded is
// the place it meets, and within which a place lies on a line.
const double kSamePlaceSteps = 4.0;
const double kOnLineSteps = 2.0;
// Corners of an outline that Clipper is given where they are; a larger one's
// places are moved (Moved) first.
const size_t kMostCornersUnmoved = 1024;

uint64_t PointKey(cInt x, cInt y)
{
    return (static_cast<uint64_t>(static_cast<uint32_t>(x + 2 * kHalfGrid)) << 32) |
           static_cast<uint32_t>(y + 2 * kHalfGrid);
}

// Place p at q, on the outline's pass-th pass through it, moved by up to
// two grid steps across and up, the way a hash of both says: no more than
// 2.9 steps in all, less than kSamePlaceSteps.
IntPoint Moved(const IntPoint& q, int p, int pass)
{
    uint64_t h = (static_cast<uint64_t>(static_cast<uint32_t>(p)) | static_cast<uint64_t>(pass) << 32) *
                 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
    return IntPoint(q.X + static_cast<cInt>(h % 5) - 2, q.Y + static_cast<cInt>((h >> 8) % 5) - 2);
}

uint64_t PairKey(int a, int b)
{
    return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
}

// The distinct places of the outline in a tree of boxes: each node holds
// the places of its box and halves them across the box's wider side, down
// to a few.  The places near an edge, or nearest a point, are found in the
// boxes that come near enough, in time that grows with the log of the places
// and with those found, however the places bunch together (on a grid of
// cells of one size, a cell can hold thousands of places along one line,
// walked again for every edge passing by).
class PlaceTree {
public:
    PlaceTree(const std::vector<IntPoint>& at, std::vector<int> places) : at_(at), places_(std::move(places))
    {
        if (places_.empty())
            return;
        nodes_.resize(1);
        build(0, 0, places_.size());
    }

    // Calls visit(place) once for every place whose box's node comes within
    // reach (in grid steps) of the segment from a to b: every place within
    // reach of it, and some a little further off.
    template <typename Visit>
    void alongSegment(const IntPoint& a, const IntPoint& b, double reach, Visit visit) const
    {
        if (nodes_.empty())
            return;
        const double ax = static_cast<double>(a.X), ay = static_cast<double>(a.Y);
        const double dx = static_cast<double>(b.X) - ax, dy = static_cast<double>(b.Y) - ay;
        std::vector<size_t>& stack = stack_;
        stack.assign(1, 0);
        while (!stack.empty()) {
            const Node& node = nodes_[stack.back()];
            stack.pop_back();
            if (!SegmentMeetsBox(ax, ay, dx, dy, node.lowX - reach, node.lowY - reach, node.highX + reach,
                                 node.highY + reach))
                continue;
            if (node.left == 0) {
                for (size_t k = node.first; k < node.last; ++k)
                    visit(places_[k]);
                continue;
            }
            stack.push_back(node.left);
            stack.push_back(node.left + 1);
        }
    }

    // The place nearest to q (of two as near, the lower-numbered).
    int nearest(const IntPoint& q) const
    {
        int best = -1;
        double bestDistance = 0.0;
        if (nodes_.empty())
            return best;
        const double qx = static_cast<double>(q.X), qy = static_cast<double>(q.Y);
        std::vector<size_t>& stack = stack_;
        stack.assign(1, 0);
        while (!stack.empty()) {
            const Node& node = nodes_[stack.back()];
            stack.pop_back();
            double ox = std::max({node.lowX - qx, 0.0, qx - node.highX});
            double oy = std::max({node.lowY - qy, 0.0, qy - node.highY});
            if (best >= 0 && ox * ox + oy * oy > bestDistance)
                continue;
            if (node.left == 0) {
                for (size_t k = node.first; k < node.last; ++k) {
                    const IntPoint& p = at_[static_cast<size_t>(places_[k])];
                    double px = static_cast<double>(p.X) - qx, py = static_cast<double>(p.Y) - qy;
                    double d = px * px + py * py;
                    if (best < 0 || d < bestDistance || (d == bestDistance && places_[k] < best)) {
                        best = places_[k];
                        bestDistance = d;
                    }
                }
                continue;
            }
            // The nearer half last, so that it is searched first.
            const Node& left = nodes_[node.left];
            bool leftNearer = node.acrossX ? qx <= left.highX : qy <= left.highY;
            stack.push_back(leftNearer ? node.left + 1 : node.left);
            stack.push_back(leftNearer ? node.left : node.left + 1);
        }
        return best;
    }

private:
    static constexpr size_t kLeafPlaces = 8;

    struct Node {
        double lowX = 0.0, lowY = 0.0, highX = 0.0, highY = 0.0;
        size_t first = 0, last = 0;
        size_t left = 0;  // its halves at left and left + 1; 0: a leaf
        bool acrossX = false;
    };

    // Whether the segment from (ax, ay) along (dx, dy) meets the box (its
    // part within each slab of the box, clipped in turn, is not empty).
    static bool SegmentMeetsBox(double ax, double ay, double dx, double dy, double lowX, double lowY, double highX,
                                double highY)
    {
        double from = 0.0, to = 1.0;
        auto clip = [&](double start, double along, double low, double high) {
            if (along == 0.0)
                return start >= low && start <= high;
            double t0 = (low - start) / along, t1 = (high - start) / along;
            if (t0 > t1)
                std::swap(t0, t1);
            from = std::max(from, t0);
            to = std::min(to, t1);
            return from <= to;
        };
        return clip(ax, dx, lowX, highX) && clip(ay, dy, lowY, highY);
    }

    // Fills node `index` with the box of places_[first, last) and, where
    // they are more than a few, makes its two halves after the nodes so far.
    void build(size_t index, size_t first, size_t last)
    {
        Node node;
        node.first = first;
        node.last = last;
        const IntPoint& p0 = at_[static_cast<size_t>(places_[first])];
        node.lowX = node.highX = static_cast<double>(p0.X);
        node.lowY = node.highY = static_cast<double>(p0.Y);
        for (size_t k = first; k < last; ++k) {
            const IntPoint& p = at_[static_cast<size_t>(places_[k])];
            node.lowX = std::min(node.lowX, static_cast<double>(p.X));
            node.highX = std::max(node.highX, static_cast<double>(p.X));
            node.lowY = std::min(node.lowY, static_cast<double>(p.Y));
            node.highY = std::max(node.highY, static_cast<double>(p.Y));
        }
        if (last - first > kLeafPlaces) {
            const bool acrossX = node.highX - node.lowX >= node.highY - node.lowY;
            node.acrossX = acrossX;
            size_t middle = first + (last - first) / 2;
            std::nth_element(places_.begin() + static_cast<long>(first),
                             places_.begin() + static_cast<long>(middle),
                             places_.begin() + static_cast<long>(last), [&](int a, int b) {
                                 const IntPoint& pa = at_[static_cast<size_t>(a)];
                                 const IntPoint& pb = at_[static_cast<size_t>(b)];
                                 return acrossX ? pa.X < pb.X : pa.Y < pb.Y;
                             });
            node.left = nodes_.size();
            nodes_.resize(nodes_.size() + 2);
            build(node.left, first, middle);
            build(node.left + 1, middle, last);
        }
        nodes_[index] = node;
    }

    const std::vector<IntPoint>& at_;
    std::vector<int> places_;
    std::vector<Node> nodes_;
    mutable std::vector<size_t> stack_;  // the nodes a search has yet to look at
};

// Puts into the closed walk ids (places at[id]) every place of the tree
// that lies within onLine grid steps of one of its edges, between the
// edge's ends, as a corner of that edge in its order along it.  Answers
// false, leaving ids as they were, where the walk would then have more
// than `most` corners.
bool PutPlacesOnEdges(const std::vector<IntPoint>& at, const PlaceTree& tree, double onLine, size_t most,
                      std::vector<int>& ids)
{
    std::vector<std::pair<double, int>> on;
    std::vector<int> loop;
    for (size_t e = 0; e < ids.size(); ++e) {
        int a = ids[e], b = ids[(e + 1) % ids.size()];
        const IntPoint &pa = at[static_cast<size_t>(a)], &pb = at[static_cast<size_t>(b)];
        double dx = static_cast<double>(pb.X - pa.X), dy = static_cast<double>(pb.Y - pa.Y);
        double length2 = dx * dx + dy * dy;
        on.clear();
        tree.alongSegment(pa, pb, onLine, [&](int p) {
            if (p == a || p == b)
                return;
            double px = static_cast<double>(at[static_cast<size_t>(p)].X - pa.X);
            double py = static_cast<double>(at[static_cast<size_t>(p)].Y - pa.Y);
            double along = px * dx + py * dy, off = std::fabs(dx * py - dy * px);
            if (along > 0.0 && along < length2 && off <= onLine * std::sqrt(length2))
                on.emplace_back(along, p);
        });
        if (loop.size() + 1 + on.size() + (ids.size() - e - 1) > most)
            return false;
        std::sort(on.begin(), on.end());
        loop.push_back(a);
        for (const auto& o : on)
            loop.push_back(o.second);
    }
    ids.swap(loop);
    return true;
}

// Calls near(p, q) for each two places p and q of ids (p with itself too)
// that lie within reach grid steps of one another, until it answers true;
// answers whether it did.  Places are binned in cells of the reach, so that
// each is measured only against those of the cells around its own.
template <class Near>
bool VisitNearPlaces(const std::vector<IntPoint>& at, const std::vector<int>& ids, double reach, Near near)
{
    cInt cell = static_cast<cInt>(std::ceil(std::min(std::max(reach, 1.0), static_cast<double>(kHalfGrid))));
    // The places sorted by their cells (by column, then up it).
    std::vector<std::pair<uint64_t, int>> byCell;
    byCell.reserve(ids.size());
    for (int p : ids) {
        const IntPoint& q = at[static_cast<size_t>(p)];
        byCell.emplace_back(PointKey(q.X / cell, q.Y / cell), p);
    }
    std::sort(byCell.begin(), byCell.end());
    // Taken in that order, the places of the three cells up each of the
    // columns around a place's own begin no earlier than they did for the
    // place before it: each column's run is found from where the last began.
    size_t from[3] = {0, 0, 0};
    for (const auto& entry : byCell) {
        const int p = entry.second;
        const IntPoint& q = at[static_cast<size_t>(p)];
        for (size_t c = 0; c < 3; ++c) {
            const cInt x = q.X / cell - 1 + static_cast<cInt>(c);
            const uint64_t low = PointKey(x, q.Y / cell - 1), high = PointKey(x, q.Y / cell + 1);
            while (from[c] < byCell.size() && byCell[from[c]].first < low)
                ++from[c];
            for (size_t k = from[c]; k < byCell.size() && byCell[k].first <= high; ++k) {
                int other = byCell[k].second;
                const IntPoint& o = at[static_cast<size_t>(other)];
                double dx = static_cast<double>(o.X - q.X), dy = static_cast<double>(o.Y - q.Y);
                if (dx * dx + dy * dy <= reach * reach && near(p, other))
                    return true;
            }
        }
    }
    return false;
}

// Each corner's place: the first corner at its grid point, merged with the
// places within reach (grid steps) of it, the lowest-numbered standing for
// them all.
std::vector<int> MergePlaces(const std::vector<IntPoint>& at, double reach)
{
    size_t n = at.size();
    std::vector<int> place(n);
    KeyTable<int> first(n);
    for (size_t i = 0; i < n; ++i)
        place[i] = *first.emplace(PointKey(at[i].X, at[i].Y), static_cast<int>(i)).first;
    if (!(reach >= 1.0))
        return place;
    auto root = [&](int i) {
        while (place[static_cast<size_t>(i)] != i)
            i = place[static_cast<size_t>(i)] = place[static_cast<size_t>(place[static_cast<size_t>(i)])];
        return i;
    };
    std::vector<int> places;
    places.reserve(first.size());
    first.forEach([&](uint64_t, int p) { places.push_back(p); });
    VisitNearPlaces(at, places, reach, [&](int p, int other) {
        int a = root(p), b = root(other);
        place[static_cast<size_t>(std::max(a, b))] = std::min(a, b);
        return false;
    });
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
    size_t places = 0;
    for (const std::vector<int>& chain : loops)
        for (int p : chain)
            places = std::max(places, static_cast<size_t>(p) + 1);
    // The count of each edge, and the edges in the order first walked: both
    // grow with the distinct edges, not with the edges walked (a loop gone
    // round many times walks a few edges over and over).
    KeyTable<long> count;
    std::vector<uint64_t> order;
    for (const std::vector<int>& chain : loops)
        for (size_t e = 0; e < chain.size(); ++e) {
            int a = chain[e], b = chain[(e + 1) % chain.size()];
            uint64_t key = PairKey(std::min(a, b), std::max(a, b));
            auto inserted = count.emplace(key, 0);
            if (inserted.second)
                order.push_back(key);
            *inserted.first += a < b ? 1 : -1;
        }
    long divisor = 0;
    size_t kept = 0;
    for (uint64_t key : order) {
        long m = *count.find(key);
        divisor = std::gcd(divisor, std::labs(m));
        kept += m != 0;
    }
    if (distinct)
        *distinct = kept;
    // The edges out of each place, in the order they were first walked:
    // places numbered in the order their first edge out comes (starts),
    // the far ends of place i's edges at to[runStart[i]] on, taken from the
    // last of the left[i] not yet walked.
    std::vector<int> starts;
    const size_t kNone = SIZE_MAX;
    std::vector<size_t> number(places, kNone);  // place (numbered from 0) -> its index in starts
    std::vector<size_t> left;
    std::vector<std::pair<size_t, int>> edges;  // (index of the near end, far end) per edge walked
    for (uint64_t key : order) {
        long m = *count.find(key);
        if (m == 0)
            continue;
        int a = static_cast<int>(key >> 32), b = static_cast<int>(key & 0xffffffffu);
        if (m < 0)
            std::swap(a, b);
        size_t& i = number[static_cast<size_t>(a)];
        if (i == kNone) {
            i = starts.size();
            starts.push_back(a);
            left.push_back(0);
        }
        for (long k = 0; k < std::labs(m) / divisor; ++k) {
            edges.emplace_back(i, b);
            ++left[i];
        }
    }
    std::vector<size_t> runStart(left.size() + 1, 0);
    for (size_t i = 0; i < left.size(); ++i)
        runStart[i + 1] = runStart[i] + left[i];
    std::vector<int> to(edges.size());
    {
        std::vector<size_t> fill(runStart.begin(), runStart.end() - 1);
        for (const auto& e : edges)
            to[fill[e.first]++] = e.second;
    }
    // Hierholzer's walk: every edge once, in closed walks.
    std::vector<std::vector<int>> walks;
    std::vector<int> stack, walk;
    for (size_t s = 0; s < starts.size(); ++s) {
        if (left[s] == 0)
            continue;
        stack.assign(1, starts[s]);
        walk.clear();
        while (!stack.empty()) {
            const size_t i = number[static_cast<size_t>(stack.back())];
            if (i == kNone || left[i] == 0) {
                walk.push_back(stack.back());
                stack.pop_back();
            } else {
                --left[i];
                stack.push_back(to[runStart[i] + left[i]]);
            }
        }
        walk.pop_back();  // the start again
        std::reverse(walk.begin(), walk.end());
        if (walk.size() >= 3)
            walks.push_back(walk);
    }
    return walks;
}


// Takes out of the loop (places on the grid at[id]) every crossing, numbered
// from firstCrossing, that lies within onLine of the line through its
// neighbours, and every place at the far end of a stretch the loop runs out
// and back along one line (within onLine of the line through its neighbours,
// not between them): the loop takes the straight way.  A loop left with
// fewer than three places is emptied.
void StraightenLoop(const std::vector<IntPoint>& at, int firstCrossing, double onLine, std::vector<int>& loop)
{
    int m = static_cast<int>(loop.size());
    if (m < 3) {
        loop.clear();
        return;
    }
    std::vector<int> next(static_cast<size_t>(m)), prev(static_cast<size_t>(m));
    for (int k = 0; k < m; ++k) {
        next[static_cast<size_t>(k)] = (k + 1) % m;
        prev[static_cast<size_t>(k)] = (k + m - 1) % m;
    }
    std::vector<char> gone(static_cast<size_t>(m), 0);
    std::vector<int> work(static_cast<size_t>(m));
    std::iota(work.begin(), work.end(), 0);
    int left = m, start = 0;
    auto unlink = [&](int k) {
        int a = prev[static_cast<size_t>(k)], c = next[static_cast<size_t>(k)];
        next[static_cast<size_t>(a)] = c;
        prev[static_cast<size_t>(c)] = a;
        gone[static_cast<size_t>(k)] = 1;
        if (start == k)
            start = c;
        --left;
        work.push_back(a);
        work.push_back(c);
    };
    while (!work.empty() && left > 2) {
        int k = work.back();
        work.pop_back();
        if (gone[static_cast<size_t>(k)])
            continue;
        int a = prev[static_cast<size_t>(k)], c = next[static_cast<size_t>(k)];
        int id = loop[static_cast<size_t>(k)];
        if (loop[static_cast<size_t>(a)] == loop[static_cast<size_t>(c)]) {
            // Out to this place and straight back: a hair.
            unlink(k);
            unlink(c);
            continue;
        }
        const IntPoint &pa = at[static_cast<size_t>(loop[static_cast<size_t>(a)])],
                       &pv = at[static_cast<size_t>(id)],
                       &pc = at[static_cast<size_t>(loop[static_cast<size_t>(c)])];
        double dx = static_cast<double>(pc.X - pa.X), dy = static_cast<double>(pc.Y - pa.Y);
        double vx = static_cast<double>(pv.X - pa.X), vy = static_cast<double>(pv.Y - pa.Y);
        double length2 = dx * dx + dy * dy, along = vx * dx + vy * dy;
        if (!(std::fabs(dx * vy - dy * vx) <= onLine * std::sqrt(length2)))
            continue;
        if (id >= firstCrossing || !(along > 0.0 && along < length2))
            unlink(k);
    }
    std::vector<int> kept;
    for (int k = start, count = 0; count < left && left > 2; k = next[static_cast<size_t>(k)], ++count)
        kept.push_back(loop[static_cast<size_t>(k)]);
    loop.swap(kept);
}

// Exact orientation of c against the line a -> b on the grid: positive when
// c lies on its left.
int Orientation(const IntPoint& a, const IntPoint& b, const IntPoint& c)
{
    __int128 d = static_cast<__int128>(b.X - a.X) * (c.Y - a.Y) - static_cast<__int128>(b.Y - a.Y) * (c.X - a.X);
    return d > 0 ? 1 : (d < 0 ? -1 : 0);
}

// True when q, on the line through a and b, lies between them (ends
// included).
bool WithinSpan(const IntPoint& a, const IntPoint& b, const IntPoint& q)
{
    return std::min(a.X, b.X) <= q.X && q.X <= std::max(a.X, b.X) && std::min(a.Y, b.Y) <= q.Y &&
           q.Y <= std::max(a.Y, b.Y);
}

// True when the segments a-b and c-d have a point in common.
bool SegmentsMeet(const IntPoint& a, const IntPoint& b, const IntPoint& c, const IntPoint& d)
{
    int o1 = Orientation(a, b, c), o2 = Orientation(a, b, d), o3 = Orientation(c, d, a), o4 = Orientation(c, d, b);
    if (o1 != o2 && o3 != o4 && o1 * o2 <= 0 && o3 * o4 <= 0)
        return true;
    return (o1 == 0 && WithinSpan(a, b, c)) || (o2 == 0 && WithinSpan(a, b, d)) ||
           (o3 == 0 && WithinSpan(c, d, a)) || (o4 == 0 && WithinSpan(c, d, b));
}

// True when two of the places the walk passes lie within reach of one
// another.
bool PlacesNear(const std::vector<IntPoint>& at, const std::vector<int>& walk, double reach)
{
    return VisitNearPlaces(at, walk, reach, [](int p, int other) { return other != p; });
}

// True when the closed walk through the places at[walk[0]], at[walk[1]], ...
// is a simple loop: it passes no place twice, and no two of its edges meet
// but neighbours at their common corner (exactly, on the grid).  A sweep from
// the top down keeps the edges it crosses in their order along it and tests
// only edges that come next to one another there (n log n).  With near set,
// it also tells when a corner lies within `reach` across the sweep line of
// an edge next to it there (not one of its own): every edge within reach
// of a corner and no steeper than the diagonal is found so; the sweep from
// left to right finds the others.
bool IsSimpleWalk(const std::vector<IntPoint>& at, const std::vector<int>& walk, double reach = 0.0,
                  bool* near = nullptr)
{
    size_t m = walk.size();
    if (m < 3)
        return false;
    auto point = [&](size_t k) -> const IntPoint& { return at[static_cast<size_t>(walk[k % m])]; };
    // The sweep meets the higher place first, of two as high the one further left.
    auto before = [](const IntPoint& a, const IntPoint& b) { return a.Y != b.Y ? a.Y > b.Y : a.X < b.X; };
    // Edge k runs from corner k to corner k + 1, from its upper end down.
    std::vector<IntPoint> up(m), down(m);
    for (size_t k = 0; k < m; ++k) {
        bool forward = before(point(k), point(k + 1));
        up[k] = forward ? point(k) : point(k + 1);
        down[k] = forward ? point(k + 1) : point(k);
    }
    bool met = false;
    // Of two edges that both cross the sweep line, the one left of the other
    // there: seen from the edge that began higher, where the other begins
    // (left of an edge running down is west).
    struct LeftOf {
        const std::vector<IntPoint>* up;
        const std::vector<IntPoint>* down;
        bool* met;
        bool operator()(size_t a, size_t b) const
        {
            if (a == b)
                return false;
            const IntPoint &ua = (*up)[a], &ub = (*up)[b];
            int o;
            bool swapped = false;
            if (ua == ub) {
                o = Orientation(ub, (*down)[b], (*down)[a]);
            } else if (ua.Y != ub.Y ? ua.Y < ub.Y : ua.X > ub.X) {
                o = Orientation(ub, (*down)[b], ua);
            } else {
                o = Orientation(ua, (*down)[a], ub);
                swapped = true;
            }
            if (o == 0)
                *met = true;  // one lies on the other
            return swapped ? o > 0 : o < 0;
        }
    };
    std::set<size_t, LeftOf> status(LeftOf{&up, &down, &met});
    std::vector<std::set<size_t, LeftOf>::iterator> where(m, status.end());
    auto meet = [&](size_t a, size_t b) {
        if ((a + 1) % m == b || (b + 1) % m == a) {
            // Neighbours share a corner: they meet elsewhere only lying on
            // one line and turning back.
            size_t first = (a + 1) % m == b ? a : b;
            const IntPoint &p = point(first), &q = point(first + 1), &r = point(first + 2);
            return Orientation(p, q, r) == 0 &&
                   static_cast<double>(q.X - p.X) * static_cast<double>(r.X - q.X) +
                           static_cast<double>(q.Y - p.Y) * static_cast<double>(r.Y - q.Y) <
                       0.0;
        }
        return SegmentsMeet(point(a), point(a + 1), point(b), point(b + 1));
    };
    // Whether corner v lies within reach, along the sweep line, of the
    // edges on either side of its edge at it.
    auto closeBy = [&](size_t v, std::set<size_t, LeftOf>::iterator it) {
        if (!near || *near)
            return;
        const IntPoint& q = point(v);
        auto across = [&](size_t f) {
            if (f == v || f == (v + m - 1) % m)
                return;
            const IntPoint &a = up[f], &b = down[f];
            double x = static_cast<double>(std::min(a.X, b.X));
            if (a.Y != b.Y) {
                double t = static_cast<double>(a.Y - q.Y) / static_cast<double>(a.Y - b.Y);
                x = static_cast<double>(a.X) + std::min(1.0, std::max(0.0, t)) * static_cast<double>(b.X - a.X);
            } else if (q.X > std::max(a.X, b.X)) {
                x = static_cast<double>(std::max(a.X, b.X));
            } else if (q.X > std::min(a.X, b.X)) {
                x = static_cast<double>(q.X);
            }
            if (std::fabs(x - static_cast<double>(q.X)) <= reach)
                *near = true;
        };
        if (it != status.begin())
            across(*std::prev(it));
        if (std::next(it) != status.end())
            across(*std::next(it));
    };
    std::vector<size_t> order(m);
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return before(point(a), point(b)); });
    for (size_t k = 1; k < m; ++k)
        if (point(order[k - 1]) == point(order[k]))
            return false;  // a place passed twice
    for (size_t v : order) {
        // The edges that end here leave the sweep, the ones that begin here
        // join it; each time, edges that come next to one another are tested.
        const size_t edges[2] = {(v + m - 1) % m, v};
        for (size_t e : edges) {
            if (!(down[e] == point(v)))
                continue;
            auto it = where[e];
            if (it == status.end())
                return false;
            auto after = std::next(it);
            if (it != status.begin() && after != status.end() && meet(*std::prev(it), *after))
                return false;
            closeBy(v, it);
            status.erase(it);
            where[e] = status.end();
        }
        for (size_t e : edges) {
            if (!(up[e] == point(v)))
                continue;
            auto inserted = status.insert(e);
            if (met || !inserted.second)
                return false;
            auto it = inserted.first;
            where[e] = it;
            closeBy(v, it);
            if ((it != status.begin() && meet(*std::prev(it), e)) ||
                (std::next(it) != status.end() && meet(e, *std::next(it))))
                return false;
        }
        if (met)
            return false;
    }
    return true;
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
    // A place lying on an edge of the outline (a T-junction, an edge that
    // runs on along another or back over it) becomes a corner of that edge:
    // stretches the outline walks both ways then cancel below, and Clipper,
    // which resolves edges lying on one another poorly, is given none where
    // they meet at such places.
    double onLine = reach + kOnLineSteps;
    {
        std::vector<int> distinctPlaces;
        for (size_t i = 0; i < n; ++i)
            if (place[i] == static_cast<int>(i))
                distinctPlaces.push_back(static_cast<int>(i));
        PlaceTree placeTree(at, distinctPlaces);
        if (!PutPlacesOnEdges(at, placeTree, onLine, MostCornersPut(chain.size()), chain))
            return false;
    }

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
    // The outline of the region on the grid: one loop that neither crosses
    // nor touches itself bounds it as it is (counter-clockwise); anything
    // else is resolved by Clipper's union (whose sweep costs the square of
    // the edges on a star-like outline).
    ClipperLib::Paths paths;
    KeyTable<int> movedPlaces;  // where a place went to Clipper, when moved
    if (walks.size() == 1 && IsSimpleWalk(at, walks[0])) {
        std::vector<int>& loop = walks[0];
        paths.emplace_back();
        for (int p : loop)
            paths.back().push_back(at[static_cast<size_t>(p)]);
        if (ClipperLib::Area(paths.back()) < 0.0) {
            std::reverse(paths.back().begin(), paths.back().end());
            std::reverse(loop.begin(), loop.end());
        }
        // With no corner near another, nor near an edge but its own (within
        // twice the distance a place may lie off a line, across either sweep
        // line), the loop is the region's as it is.
        bool near = PlacesNear(at, loop, 2.0 * onLine);
        std::vector<IntPoint> turned(at);
        for (IntPoint& q : turned)
            q = IntPoint(q.Y, -q.X);
        IsSimpleWalk(at, loop, 2.0 * onLine, &near);
        IsSimpleWalk(turned, loop, 2.0 * onLine, &near);
        if (!near) {
            region.loops.push_back(loop);
            for (const IntPoint& q : at)
                region.grid.push_back(Vector2(static_cast<double>(q.X), static_cast<double>(q.Y)));
            region.stepsPerUnit = scale;
            return true;
        }
    } else {
        // Paths, not a tree of them: which loop lies in which is not
        // needed, and Clipper works it out for a tree at the cost of the
        // square of the loops its joins split off.
        // Clipper joins the loops of its answer along edges that lie
        // exactly on one line, testing a whole loop each time it splits one
        // off: the square of the edges of a large comb.  The places of a
        // large outline go to it moved a grid step or two, each pass of the
        // outline through a place its own way, so that hardly two of its
        // edges lie on one line, not even an edge the outline walks twice
        // the same way (a stretch of edges run along again took seconds
        // when both went the same way); a moved place that comes back is the
        // place, and a crossing comes back within the few grid steps any
        // crossing is looked for.
        const bool move = walked > kMostCornersUnmoved;
        std::vector<int> passes(move ? n : 0, 0);
        ClipperLib::Clipper clipper;
        bool added = false;
        try {
            for (const std::vector<int>& walk : walks) {
                ClipperLib::Path path;
                for (int p : walk) {
                    IntPoint q = at[static_cast<size_t>(p)];
                    if (move) {
                        q = Moved(q, p, passes[static_cast<size_t>(p)]++);
                        int* taken = movedPlaces.emplace(PointKey(q.X, q.Y), p).first;
                        if (*taken != p)
                            *taken = -1;  // two places moved onto one point: neither is told by it
                    }
                    path.push_back(q);
                }
                added = clipper.AddPath(path, ClipperLib::ptSubject, true) || added;
            }
            // Clipper takes no path whose places lie on one line, and
            // answers failure when it has none: such walks enclose nothing.
            // A guard that no test reaches: a place on an edge was made a
            // corner of it above and the edges walked both ways cancelled,
            // so walks on one line are gone before here, but the places of
            // a large outline go to Clipper moved, and those of a walk only
            // a few grid steps across might be moved onto one line.
            if (!added)
                return true;
            if (!clipper.Execute(ClipperLib::ctUnion, paths, ClipperLib::pftNonZero, ClipperLib::pftNonZero))
                return false;
        } catch (const std::exception&) {
            return false;
        }
    }

    // The places, and each grid point of the answer as a place: a corner, or
    // a crossing (new, unless a place lies within a few grid steps of it:
    // Clipper rounds each crossing of two edges on its own, a few steps off
    // where they meet a corner).
    std::vector<int> places;
    KeyTable<int> byPoint(2 * n);
    for (size_t i = 0; i < n; ++i)
        if (place[i] == static_cast<int>(i)) {
            places.push_back(static_cast<int>(i));
            byPoint.emplace(PointKey(at[i].X, at[i].Y), static_cast<int>(i));
        }
    PlaceTree corners(at, places);
    std::vector<IntPoint> crossingAt;
    double same = reach + kSamePlaceSteps;
    cInt near = static_cast<cInt>(std::ceil(std::min(same, static_cast<double>(kHalfGrid))));
    KeyTable<std::vector<int>> crossingCells;
    auto within = [&](const IntPoint& a, const IntPoint& b) {
        double dx = static_cast<double>(a.X - b.X), dy = static_cast<double>(a.Y - b.Y);
        return dx * dx + dy * dy <= same * same;
    };
    auto placeOf = [&](const IntPoint& q) {
        const int* moved = movedPlaces.find(PointKey(q.X, q.Y));
        if (moved && *moved >= 0)
            return *moved;
        const int* found = byPoint.find(PointKey(q.X, q.Y));
        if (found)
            return *found;
        int nearest = corners.nearest(q);
        int id = within(at[static_cast<size_t>(nearest)], q) ? nearest : -1;
        for (cInt x = q.X / near - 1; x <= q.X / near + 1 && id < 0; ++x)
            for (cInt y = q.Y / near - 1; y <= q.Y / near + 1 && id < 0; ++y) {
                const std::vector<int>* cell = crossingCells.find(PointKey(x, y));
                if (cell)
                    for (int c : *cell)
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
    std::vector<std::vector<int>> loops;
    for (const ClipperLib::Path& path : paths) {
        std::vector<int> ids;
        for (const IntPoint& q : path) {
            int id = placeOf(q);
            if (ids.empty() || ids.back() != id)
                ids.push_back(id);
        }
        while (ids.size() > 1 && ids.front() == ids.back())
            ids.pop_back();
        loops.push_back(std::move(ids));
    }
    std::vector<IntPoint> all(at);
    all.insert(all.end(), crossingAt.begin(), crossingAt.end());
    auto point = [&](int id) -> const IntPoint& { return all[static_cast<size_t>(id)]; };
    // Where a loop runs on along one line through a crossing, or out and
    // back along it (rounding makes both of edges that lie on one line), the
    // crossing is no corner: the loop takes the straight way.  A corner of
    // the outline at the end of such a stretch out and back goes too (it
    // encloses nothing); one on the straight way stays.
    // A loop no wider than the reach (a sliver that rounding left between
    // edges on one line) encloses nothing; one with a corner of the outline
    // further off the line through its neighbours, between them, does (for
    // a thin triangle the area over the perimeter is a quarter of its
    // height: a corner well off the edge across would be lost).
    auto enclosing = [&](const std::vector<int>& loop) {
        double area = 0.0, perimeter = 0.0;
        bool cornerOff = false;
        for (size_t k = 0; k < loop.size(); ++k) {
            const IntPoint& a = point(loop[k]);
            const IntPoint& b = point(loop[(k + 1) % loop.size()]);
            area += static_cast<double>(a.X) * static_cast<double>(b.Y) -
                    static_cast<double>(b.X) * static_cast<double>(a.Y);
            perimeter += std::hypot(static_cast<double>(b.X - a.X), static_cast<double>(b.Y - a.Y));
            if (loop[(k + 1) % loop.size()] < static_cast<int>(n) && loop.size() >= 3) {
                const IntPoint& c = point(loop[(k + 2) % loop.size()]);
                double dx = static_cast<double>(c.X - a.X), dy = static_cast<double>(c.Y - a.Y);
                double vx = static_cast<double>(b.X - a.X), vy = static_cast<double>(b.Y - a.Y);
                double length2 = dx * dx + dy * dy, along = vx * dx + vy * dy;
                cornerOff = cornerOff || (along > 0.0 && along < length2 &&
                                          std::fabs(dx * vy - dy * vx) > 2.0 * onLine * std::sqrt(length2));
            }
        }
        return loop.size() >= 3 && (std::fabs(area) > 2.0 * onLine * perimeter || cornerOff);
    };
    for (std::vector<int>& loop : loops) {
        StraightenLoop(all, static_cast<int>(n), onLine, loop);
        if (!enclosing(loop))
            loop.clear();
    }
    // Every place a loop still uses, and every corner of the outline, that
    // lies on a loop's edge (within the reach and a grid step or two,
    // between its ends) is put in as a corner of that edge: loops that touch
    // meet at a place of both, and edges that lie on one another meet at the
    // same places.
    std::vector<char> used(all.size(), 0);
    for (int p : places)
        used[static_cast<size_t>(p)] = 1;
    for (const std::vector<int>& loop : loops)
        for (int id : loop)
            used[static_cast<size_t>(id)] = 1;
    std::vector<int> usedPlaces;
    for (size_t id = 0; id < all.size(); ++id)
        if (used[id])
            usedPlaces.push_back(static_cast<int>(id));
    PlaceTree grid(all, usedPlaces);
    for (std::vector<int>& ids : loops)
        if (!PutPlacesOnEdges(all, grid, onLine, MostCornersPut(ids.size()), ids))
            return false;
    // Edges that the loops, with those corners, now walk both ways (a part
    // no wider than the reach) cancel, and a walk that passes a place twice
    // is cut there into loops that do not.
    const size_t kOffStack = SIZE_MAX;
    std::vector<size_t> onStack(all.size(), kOffStack);  // where each place is on the stack
    for (std::vector<int>& walk : NetWalks(loops)) {
        std::vector<int> stack;
        for (int id : walk) {
            size_t from = onStack[static_cast<size_t>(id)];
            if (from != kOffStack) {
                std::vector<int> stretch(stack.begin() + static_cast<long>(from), stack.end());
                for (size_t k = from; k < stack.size(); ++k)
                    onStack[static_cast<size_t>(stack[k])] = kOffStack;
                stack.resize(from);
                if (enclosing(stretch))
                    region.loops.push_back(std::move(stretch));
            }
            onStack[static_cast<size_t>(id)] = stack.size();
            stack.push_back(id);
        }
        for (int id : stack)
            onStack[static_cast<size_t>(id)] = kOffStack;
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

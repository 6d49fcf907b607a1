/*
 * Cuts closed loops at the places where they meet and rebuilds from the pieces the outline of the
 * region that the loops wind round at least once. PositiveRegion2 drives this: edges are paired
 * through a grid, cut, given shared point ids, filtered by the winding number on both sides, and
 * chained back into loops. OffsetRegion2 moves raw rings sideways and leaves their overlaps to
 * that same step. The winding and crossing queries use the same edge list and indexes. The edge
 * list has to outlive the indexes built on it and stay unchanged, since they refer to it by
 * reference and by edge number.
 */
#include "geometry2d/RegionLoops2.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace {

// A directed edge from a to b. The direction matters, because winding numbers and the left and
// right sides of a piece are read from it.
struct Segment {
    Vector2 a, b;
};

// The loops' edges, those of no length left out.
std::vector<Segment> EdgesOf(const LoopSet2& loops)
{
    // Edges keep the loops' order and direction, and a position in this list is the edge number
    // used by the grid, the bands and the cuts. A loop of two distinct points gives two opposite
    // edges, and a loop of one point gives none.
    std::vector<Segment> edges;
    for (const Loop2& loop : loops) {
        size_t n = loop.size();
        for (size_t i = 0; i < n; ++i) {
            const Vector2& a = loop[i];
            const Vector2& b = loop[i + 1 < n ? i + 1 : 0];
            if (a.x != b.x || a.y != b.y)
                edges.push_back({a, b});
        }
    }
    return edges;
}

// The box around the edges. finite stays false for an empty list, so callers can test it before
// they size a grid or bands from the box.
struct Bounds {
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    bool finite = false;
};

Bounds BoundsOf(const std::vector<Segment>& edges)
{
    Bounds b;
    if (edges.empty())
        return b;
    b.x0 = b.x1 = edges[0].a.x;
    b.y0 = b.y1 = edges[0].a.y;
    for (const Segment& s : edges) {
        for (const Vector2* p : {&s.a, &s.b}) {
            b.x0 = std::min(b.x0, p->x);
            b.x1 = std::max(b.x1, p->x);
            b.y0 = std::min(b.y0, p->y);
            b.y1 = std::max(b.y1, p->y);
        }
    }
    // The differences are tested, not the corners, so an infinite coordinate and a width too large
    // for a double both leave finite false.
    b.finite = std::isfinite(b.x1 - b.x0) && std::isfinite(b.y1 - b.y0);
    return b;
}

// The cell of a position counted in cells, within 0 .. count - 1.
int Cell(double at, int count)
{
    // The negated test also sends a NaN to cell 0. The upper limit is compared before the cast, so
    // a huge value is never converted to int: with count 6, 2.7 gives 2 and both 5.0 and 7.3 give
    // 5.
    if (!(at >= 0.0))
        return 0;
    return at >= count - 1 ? count - 1 : static_cast<int>(at);
}

// A uniform grid of the edges' boxes, for finding the pairs of edges whose
// boxes overlap without testing every pair.
class EdgeGrid {
public:
    EdgeGrid(const std::vector<Segment>& edges, const Bounds& b) : edges_(edges), b_(b)
    {
        double w = b.x1 - b.x0, h = b.y1 - b.y0;
        // The cell side is twice the square root of the area per edge. A box of 100 by 100 with 99
        // edges gets sqrt(10000 / 100) * 2 = 20, which makes 6 by 6 cells.
        double cell = std::sqrt(std::max(w * h, 1e-300) / static_cast<double>(edges.size() + 1)) * 2.0;
        double side = std::max(w, h) / 512.0;
        // A flat box has almost no area, which would make the cells tiny; the longer side divided
        // by 512 is the least cell side, so the grid stays within 512 cells each way.
        if (!(cell >= side))
            cell = side;
        if (!(cell > 0.0))
            cell = 1.0;
        scale_ = 1.0 / cell;
        nx_ = static_cast<int>(std::min(511.0, w * scale_)) + 1;
        ny_ = static_cast<int>(std::min(511.0, h * scale_)) + 1;
        // Each cell's edges, ascending, in one array: counted, then placed.
        size_t cells = static_cast<size_t>(nx_) * ny_;
        // Counts go one slot up, so that the running sum turns them into start positions: cells
        // with 2, 0 and 3 edges give 0, 2, 2, 5.
        start_.assign(cells + 1, 0);
        std::vector<std::array<int, 4>> spans(edges.size());
        for (size_t i = 0; i < edges.size(); ++i) {
            std::array<int, 4>& s = spans[i];
            span(edges[i], &s[0], &s[1], &s[2], &s[3]);
            for (int r = s[2]; r <= s[3]; ++r)
                for (int c = s[0]; c <= s[1]; ++c)
                    ++start_[static_cast<size_t>(r) * nx_ + c + 1];
        }
        for (size_t k = 0; k < cells; ++k)
            start_[k + 1] += start_[k];
        entries_.resize(start_[cells]);
        // A copy of the starts serves as write positions, because placing an edge advances them
        // while start_ has to keep the cell limits.
        std::vector<size_t> fill(start_.begin(), start_.end() - 1);
        for (size_t i = 0; i < edges.size(); ++i) {
            const std::array<int, 4>& s = spans[i];
            for (int r = s[2]; r <= s[3]; ++r)
                for (int c = s[0]; c <= s[1]; ++c)
                    entries_[fill[static_cast<size_t>(r) * nx_ + c]++] = static_cast<int>(i);
        }
    }

    // Calls f(i, j) once for every pair i < j of edges whose boxes overlap.
    template <class F>
    void forOverlappingPairs(F f) const
    {
        for (int r = 0; r < ny_; ++r)
            for (int c = 0; c < nx_; ++c) {
                size_t cell = static_cast<size_t>(r) * nx_ + c;
                const int* list = entries_.data() + start_[cell];
                size_t count = start_[cell + 1] - start_[cell];
                for (size_t p = 0; p < count; ++p)
                    for (size_t q = p + 1; q < count; ++q) {
                        const Segment& s = edges_[list[p]];
                        const Segment& t = edges_[list[q]];
                        // ox and oy are the lowest corner of the overlap of both boxes. Boxes that
                        // merely touch still count as overlapping, so edges meeting at an end or
                        // lying on one horizontal line are reported.
                        double ox = std::max(std::min(s.a.x, s.b.x), std::min(t.a.x, t.b.x));
                        double oy = std::max(std::min(s.a.y, s.b.y), std::min(t.a.y, t.b.y));
                        if (ox > std::min(std::max(s.a.x, s.b.x), std::max(t.a.x, t.b.x)) ||
                            oy > std::min(std::max(s.a.y, s.b.y), std::max(t.a.y, t.b.y)))
                            continue;
                        // Each pair is handled in the cell of its overlap's
                        // lowest corner only.
                        if (column(ox) != c || row(oy) != r)
                            continue;
                        f(list[p] < list[q] ? list[p] : list[q], list[p] < list[q] ? list[q] : list[p]);
                    }
            }
    }

private:
    int column(double x) const { return Cell((x - b_.x0) * scale_, nx_); }
    int row(double y) const { return Cell((y - b_.y0) * scale_, ny_); }
    void span(const Segment& s, int* c0, int* c1, int* r0, int* r1) const
    {
        *c0 = column(std::min(s.a.x, s.b.x));
        *c1 = column(std::max(s.a.x, s.b.x));
        *r0 = row(std::min(s.a.y, s.b.y));
        *r1 = row(std::max(s.a.y, s.b.y));
    }

    // Held by reference: the list must outlive the grid.
    const std::vector<Segment>& edges_;
    Bounds b_;
    double scale_ = 1.0;
    int nx_ = 1, ny_ = 1;
    std::vector<size_t> start_;  // cell k's edges are entries_[start_[k] .. start_[k + 1])
    std::vector<int> entries_;
};

// Horizontal bands of edges, for winding numbers.
class BandIndex {
public:
    BandIndex(const std::vector<Segment>& edges, const Bounds& b) : edges_(edges), y0_(b.y0)
    {
        double h = b.y1 - b.y0;
        // About one band for four edges, at most 4096: 100 edges give 26 bands.
        bands_ = std::max(1, std::min(4096, static_cast<int>(edges.size() / 4) + 1));
        // Edges that all lie at one height give scale 0, which puts them and each query into band
        // 0.
        scale_ = h > 0.0 ? bands_ / h : 0.0;
        lists_.assign(static_cast<size_t>(bands_), {});
        for (size_t i = 0; i < edges.size(); ++i) {
            int r0 = band(std::min(edges[i].a.y, edges[i].b.y));
            int r1 = band(std::max(edges[i].a.y, edges[i].b.y));
            for (int r = r0; r <= r1; ++r)
                lists_[r].push_back(static_cast<int>(i));
        }
    }

    // Counts the edges crossing the level of q to its right, upward ones as +1 and downward ones
    // as -1. For the counter-clockwise unit square and q = (0.5, 0.5), the right edge has side 0.5
    // and adds 1, while the left edge runs down with side 0.5 and adds nothing, so the answer is
    // 1.
    int winding(const Vector2& q) const
    {
        int wn = 0;
        for (int i : lists_[band(q.y)]) {
            const Vector2& a = edges_[i].a;
            const Vector2& b = edges_[i].b;
            double side = (b.x - a.x) * (q.y - a.y) - (q.x - a.x) * (b.y - a.y);
            // The lower end of an edge belongs to it and the upper end does not. A corner exactly
            // at q's height is thus not counted twice where two edges pass through it, and
            // horizontal edges count nothing.
            if (a.y <= q.y) {
                if (b.y > q.y && side > 0.0)
                    ++wn;
            } else if (b.y <= q.y && side < 0.0) {
                --wn;
            }
        }
        return wn;
    }

private:
    int band(double y) const { return Cell((y - y0_) * scale_, bands_); }

    const std::vector<Segment>& edges_;
    double y0_;
    double scale_ = 0.0;
    int bands_ = 1;
    std::vector<std::vector<int>> lists_;
};

// Twice the signed area of the triangle o, a, b: positive when b lies left of the line from o to
// a.
double Cross(const Vector2& o, const Vector2& a, const Vector2& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Points closer than the tolerance share one id (and the first one's place).
class PointIds {
public:
    explicit PointIds(double tolerance) : tolerance_(tolerance) {}

    // Returns the id of a stored point within the tolerance in x and in y, or stores p as a new
    // one. Merging does not run on through chains: with tolerance 1, points at 0, 0.9 and 1.8 get
    // ids 0, 0 and 1, since 1.8 is compared with the stored 0. The result therefore depends on the
    // order of the calls.
    int id(const Vector2& p)
    {
        long long cx = static_cast<long long>(std::floor(p.x / tolerance_));
        long long cy = static_cast<long long>(std::floor(p.y / tolerance_));
        // Cells are one tolerance wide, so a match is at most one cell away and the nine cells
        // around p suffice.
        for (long long dx = -1; dx <= 1; ++dx)
            for (long long dy = -1; dy <= 1; ++dy) {
                auto it = cells_.find(key(cx + dx, cy + dy));
                if (it == cells_.end())
                    continue;
                for (int k : it->second)
                    if (std::fabs(points[k].x - p.x) <= tolerance_ && std::fabs(points[k].y - p.y) <= tolerance_)
                        return k;
            }
        int k = static_cast<int>(points.size());
        points.push_back(p);
        cells_[key(cx, cy)].push_back(k);
        return k;
    }

    std::vector<Vector2> points;

private:
    static uint64_t key(long long x, long long y)
    {
        // Different cells may share a key; that just adds candidates, which the distance test in
        // id rejects.
        return (static_cast<uint64_t>(x) * 0x9E3779B97F4A7C15ull) ^ static_cast<uint64_t>(y);
    }
    double tolerance_;
    std::unordered_map<uint64_t, std::vector<int>> cells_;
};

// The parameters along each edge where another edge meets it.
void CutParameters(const std::vector<Segment>& edges, const EdgeGrid& grid, std::vector<std::vector<double>>& cuts)
{
    // The lists come out unsorted and may repeat a value; the caller sorts them. Values at an
    // edge's own ends are left out, because the ends are points of the edge anyway.
    cuts.assign(edges.size(), {});
    const double inside = 1e-12;
    grid.forOverlappingPairs([&](int i, int j) {
        const Vector2& p = edges[i].a;
        Vector2 r = edges[i].b - p;
        const Vector2& q = edges[j].a;
        Vector2 s = edges[j].b - q;
        double rr = r.lengthSquared(), ss = s.lengthSquared();
        double denom = r.cross(s);
        Vector2 qp = q - p;
        // The cross product over both lengths is the sine of the angle between the edges, so below
        // 1e-12 they count as parallel.
        if (std::fabs(denom) > 1e-12 * std::sqrt(rr * ss)) {
            // Solves p + r * t = q + s * u. With p = (0, 0), r = (4, 0), q = (1, -1) and s = (0,
            // 4), denom is 16 and both t and u are 4 / 16 = 0.25, the point (1, 0).
            double t = qp.cross(s) / denom;
            double u = qp.cross(r) / denom;
            if (t < -inside || t > 1.0 + inside || u < -inside || u > 1.0 + inside)
                return;
            if (t > inside && t < 1.0 - inside)
                cuts[i].push_back(t);
            if (u > inside && u < 1.0 - inside)
                cuts[j].push_back(u);
            return;
        }
        // Parallel: only collinear edges meet, each cut where the other ends.
        if (std::fabs(qp.cross(r)) > 1e-9 * rr)
            return;
        // Projects the ends of j onto i. An edge from 0 to 4 overlapped by one from 1 to 3 is cut
        // at 0.25 and 0.75, while the shorter one is not cut, so the shared stretch becomes pieces
        // with the same ends.
        for (double t : {qp.dot(r) / rr, (edges[j].b - p).dot(r) / rr})
            if (t > inside && t < 1.0 - inside)
                cuts[i].push_back(t);
        for (double u : {(p - q).dot(s) / ss, (edges[i].b - q).dot(s) / ss})
            if (u > inside && u < 1.0 - inside)
                cuts[j].push_back(u);
    });
}

// A directed stretch of an edge between two cuts. from and to are ids, positions in
// PointIds::points, and differ.
struct Piece {
    int from, to;
};

// Chains directed pieces into loops: at a point with several ways on, the
// one turning furthest left, so regions that touch at a point stay apart.
void ChainPieces(const std::vector<Piece>& pieces, const std::vector<Vector2>& points, LoopSet2& out)
{
    std::vector<std::vector<int>> outgoing(points.size());
    for (size_t k = 0; k < pieces.size(); ++k)
        outgoing[pieces[k].from].push_back(static_cast<int>(k));
    std::vector<char> used(pieces.size(), 0);
    for (size_t first = 0; first < pieces.size(); ++first) {
        if (used[first])
            continue;
        std::vector<int> ids;
        int cur = static_cast<int>(first);
        int start = pieces[first].from;
        bool closed = false;
        while (!used[cur]) {
            // A piece is used up even if its chain turns out open, so each piece is walked at most
            // once.
            used[cur] = 1;
            ids.push_back(pieces[cur].from);
            int at = pieces[cur].to;
            // The loop ends at the first return to its start point. Other unused pieces leaving
            // that point begin loops of their own later.
            if (at == start) {
                closed = true;
                break;
            }
            Vector2 in = points[at] - points[pieces[cur].from];
            int best = -1;
            double bestAngle = -10.0;
            for (int k : outgoing[at]) {
                if (used[k])
                    continue;
                Vector2 o = points[pieces[k].to] - points[at];
                // The turn from the incoming direction, between -pi and pi: a left turn of a right
                // angle gives pi / 2, straight on 0, a right turn -pi / 2. The start value -10
                // lies below them all.
                double angle = std::atan2(in.cross(o), in.dot(o));
                if (angle > bestAngle) {
                    bestAngle = angle;
                    best = k;
                }
            }
            if (best < 0)
                break;
            cur = best;
        }
        // Chains that ran into a dead end, and loops of two pieces, enclose nothing usable and are
        // dropped.
        if (!closed || ids.size() < 3)
            continue;
        Loop2 loop;
        for (int id : ids)
            loop.push_back(points[id]);
        out.push_back(loop);
    }
}

}  // namespace

// Twice the signed area, not the area: the counter-clockwise unit square gives 2, the clockwise
// one -2, an empty loop 0.
double LoopArea2(const Loop2& loop)
{
    double s = 0.0;
    size_t n = loop.size();
    for (size_t i = 0; i < n; ++i) {
        const Vector2& a = loop[i];
        const Vector2& b = loop[i + 1 < n ? i + 1 : 0];
        s += a.x * b.y - b.x * a.y;
    }
    return s;
}

int WindingNumber2(const LoopSet2& loops, const Vector2& q)
{
    std::vector<Segment> edges = EdgesOf(loops);
    Bounds b = BoundsOf(edges);
    if (!b.finite)
        return 0;
    // The bands are built anew for this one query. For many points against the same loops, build
    // one BandIndex and ask it repeatedly, as PositiveRegion2 does.
    return BandIndex(edges, b).winding(q);
}

void PositiveRegion2(const LoopSet2& curves, LoopSet2& out)
{
    // The result is cleared before the curves are read, so out must not be the same object as
    // curves.
    out.clear();
    std::vector<Segment> edges = EdgesOf(curves);
    Bounds b = BoundsOf(edges);
    if (edges.empty() || !b.finite)
        return;
    double extent = std::max(b.x1 - b.x0, b.y1 - b.y0);
    double magnitude = std::max(std::max(std::fabs(b.x0), std::fabs(b.x1)),
                                std::max(std::fabs(b.y0), std::fabs(b.y1)));
    if (!(extent > 0.0))
        return;
    // Tolerances: points merge within about a billionth of the extent (never
    // below what the magnitude of the numbers can tell apart); the winding is
    // sampled a little further off each piece.
    double tolerance = std::max(extent * 1e-9, magnitude * 1e-13);
    double sample = tolerance * 100.0;

    EdgeGrid grid(edges, b);
    std::vector<std::vector<double>> cuts;
    CutParameters(edges, grid, cuts);

    // Two edges that cross each compute the crossing from their own parameter, with slightly
    // different rounding. The shared id makes it one point, without which the pieces would not
    // chain.
    PointIds ids(tolerance);
    std::vector<Piece> pieces;
    for (size_t i = 0; i < edges.size(); ++i) {
        std::vector<double>& t = cuts[i];
        std::sort(t.begin(), t.end());
        const Segment& e = edges[i];
        int prev = ids.id(e.a);
        for (size_t k = 0; k <= t.size(); ++k) {
            int next = k < t.size() ? ids.id(e.a + (e.b - e.a) * t[k]) : ids.id(e.b);
            // Cuts that merged into one point leave no piece between them, and prev carries on
            // from the same id, so the edge stays connected.
            if (next != prev)
                pieces.push_back({prev, next});
            prev = next;
        }
    }

    // A piece bounds the region when the curves wind around its left side
    // and not around its right side.
    BandIndex bands(edges, b);
    std::vector<Piece> kept;
    for (const Piece& piece : pieces) {
        const Vector2& p = ids.points[piece.from];
        const Vector2& q = ids.points[piece.to];
        Vector2 d = q - p;
        double len = d.length();
        if (!(len > 0.0))
            continue;
        Vector2 left(-d.y / len, d.x / len);
        Vector2 mid = (p + q) * 0.5;
        // A short piece is sampled at most a quarter of its length away, so that the sample does
        // not reach past its surroundings.
        double off = std::min(sample, len * 0.25);
        // Where two counter-clockwise squares overlap, a side inside the other square has winding
        // 2 on its left and 1 on its right and is dropped; an outer side has 1 and 0 and stays.
        // Kept pieces have the region on their left, so outer loops come out counter-clockwise and
        // holes clockwise.
        if (bands.winding(mid + left * off) >= 1 && bands.winding(mid - left * off) <= 0)
            kept.push_back(piece);
    }
    // Coincident pieces of one direction bound the region once.
    std::sort(kept.begin(), kept.end(),
              [](const Piece& x, const Piece& y) { return x.from != y.from ? x.from < y.from : x.to < y.to; });
    // unique compares neighbours only, which is why the pieces are sorted by both ends first.
    kept.erase(std::unique(kept.begin(), kept.end(),
                           [](const Piece& x, const Piece& y) { return x.from == y.from && x.to == y.to; }),
               kept.end());

    LoopSet2 chained;
    ChainPieces(kept, ids.points, chained);
    // Points closer than a millionth of the extent to the point before are
    // dropped, so no edge of the answer is shorter.
    double minArea = tolerance * extent;
    double close = extent * 1e-6;
    for (const Loop2& loop : chained) {
        Loop2 kept;
        for (const Vector2& p : loop)
            if (kept.empty() || Vector2::distance(p, kept.back()) > close)
                kept.push_back(p);
        // The loop is closed, so its last points are also checked against the first.
        while (kept.size() > 1 && Vector2::distance(kept.front(), kept.back()) <= close)
            kept.pop_back();
        if (kept.size() >= 3 && std::fabs(LoopArea2(kept)) > minArea)
            out.push_back(std::move(kept));
    }
}

// Moves each edge by d to its right, which grows a region kept on the left when d is positive and
// shrinks it when d is negative. The input is copied into raw before out is written, so both may
// be the same object.
void OffsetRegion2(const LoopSet2& loops, double d, LoopSet2& out)
{
    LoopSet2 raw;
    for (const Loop2& input : loops) {
        // Points that repeat their predecessor are dropped.
        Loop2 p;
        for (const Vector2& v : input)
            if (p.empty() || Vector2::distanceSquared(v, p.back()) >= 1e-18)
                p.push_back(v);
        // Neighbours are now at least 1e-9 apart, also across the closing edge, so the lengths
        // divided by below are not zero.
        while (p.size() > 1 && Vector2::distanceSquared(p.front(), p.back()) < 1e-18)
            p.pop_back();
        size_t n = p.size();
        if (n < 3)
            continue;
        if (d == 0.0) {
            raw.push_back(p);
            continue;
        }
        Loop2 ring;
        for (size_t i = 0; i < n; ++i) {
            const Vector2& prev = p[(i + n - 1) % n];
            const Vector2& at = p[i];
            const Vector2& next = p[(i + 1) % n];
            Vector2 ui = at - prev, uo = next - at;
            ui = ui * (1.0 / ui.length());
            uo = uo * (1.0 / uo.length());
            Vector2 ri(ui.y, -ui.x), ro(uo.y, -uo.x);  // right normals
            double cross = ui.cross(uo), dot = ui.dot(uo);
            // Below a turn of about 0.8 degrees the two offset points nearly coincide, so one is
            // enough.
            if (dot > 0.9999 && std::fabs(cross) < 0.0142) {
                ring.push_back(at + ro * d);
                continue;
            }
            if (cross * d > 0.0) {
                // The offset edges part: a mitre, cut square where it would
                // reach too far.
                double reach = dot > -1.0 ? std::sqrt(2.0 / (1.0 + dot)) : 1e300;
                if (reach > kOffsetMitreLimit) {
                    ring.push_back(at + ri * d);
                    ring.push_back(at + ro * d);
                } else {
                    // For the square corner (1, 0) between directions (1, 0) and (0, 1) with d =
                    // 0.1, the normals add up to (1, -1) and the tip is (1.1, -0.1).
                    ring.push_back(at + (ri + ro) * (d / (1.0 + dot)));
                }
            } else {
                // They overlap: through the corner, which keeps the winding
                // of the overlap right.
                ring.push_back(at + ri * d);
                ring.push_back(at);
                ring.push_back(at + ro * d);
            }
        }
        raw.push_back(ring);
    }
    PositiveRegion2(raw, out);
}

// Reports proper crossings, where each edge passes from one side of the other to the other side.
// Touching ends and overlaps along one line do not count, and without finite bounds or with fewer
// than two edges the answer is false.
bool LoopsCross2(const LoopSet2& loops)
{
    std::vector<Segment> edges = EdgesOf(loops);
    Bounds b = BoundsOf(edges);
    if (edges.size() < 2 || !b.finite)
        return false;
    EdgeGrid grid(edges, b);
    bool crossed = false;
    grid.forOverlappingPairs([&](int i, int j) {
        // The grid walk cannot be stopped from here, so the remaining pairs are just skipped.
        if (crossed)
            return;
        const Segment& s = edges[i];
        const Segment& t = edges[j];
        double o1 = Cross(s.a, s.b, t.a), o2 = Cross(s.a, s.b, t.b);
        // Ends on one side of the other's line, or on it, cross nothing
        // whatever the tolerance (edges that meet at a corner end here).
        if (!((o1 < 0.0 && o2 > 0.0) || (o1 > 0.0 && o2 < 0.0)))
            return;
        double o3 = Cross(t.a, t.b, s.a), o4 = Cross(t.a, t.b, s.b);
        if (!((o3 < 0.0 && o4 > 0.0) || (o3 > 0.0 && o4 < 0.0)))
            return;
        // Each product is an edge length times a distance, so the threshold grows with both
        // lengths and the result does not depend on the units. An end that passes the other edge
        // by no more than rounding is taken as touching.
        double scale = (s.b - s.a).length() * (t.b - t.a).length() * 1e-12;
        auto sign = [scale](double v) { return v > scale ? 1 : (v < -scale ? -1 : 0); };
        if (sign(o1) * sign(o2) < 0 && sign(o3) * sign(o4) < 0)
            crossed = true;
    });
    return crossed;
}

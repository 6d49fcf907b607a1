// Bevel sections and offset rings of extruded objects.
#include "objects/ObjectX.h"

#include "core/Random.h"
#include "geometry2d/PolyShape2.h"
#include "geometry2d/RegionLoops2.h"
#include "geometry2d/SegmentGrid2.h"
#include "objects/BevelSection.h"
#include "objects/ObjectXStyle.h"
#include "objects/Profile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace {

bool gDraftMeshing = false;
// Written by buildBevelSection when it resamples; a section built without resampling leaves the
// earlier value standing.
double gEdgeMeshingLengthSquared = 0.0;

// In radians, about 30 degrees; compared with the signed turn between two outline edges.
const double kSharpTurn = 0.5235987833333333;
// Compared with the cross product of two unit edge directions, which is the sine of the turn, so
// it selects right turns of more than about 10 degrees.
const double kRepairSine = -0.17364817766693033;  // sin(-0.1745329277777778)
// Edge meshing lengths at or below this resample nothing.
const double kMinEdgeMeshing = 1e-6;
// The generator's seed for the face outline's clean-up.
const int kFaceOutlineJiggleSeed = 1;

// The remainder takes the sign of i in C++, so negative results are lifted by n: Wrap(-1, 5) gives
// 4. n must not be 0.
inline int Wrap(int i, int n)
{
    int r = i % n;
    return r < 0 ? r + n : r;
}

}  // namespace

bool DraftMeshing()
{
    return gDraftMeshing;
}

// Returns the old setting so that a caller can put it back afterwards.
bool setDraftMeshing(bool on)
{
    bool previous = gDraftMeshing;
    gDraftMeshing = on;
    return previous;
}

double EdgeMeshingLengthSquared()
{
    return gEdgeMeshingLengthSquared;
}

void SetEdgeMeshingLengthSquared(double value)
{
    gEdgeMeshingLengthSquared = value;
}

// ---- Loop helpers -----------------------------------------------------------------------

void LoopVertexNormals(const qrqrArray<Vector2>& loop, qrqrArray<Vector2>& normals)
{
    // Each normal is the sum of the two adjoining edge directions turned a quarter to the right,
    // which points outward on a counter-clockwise loop. Edges (1, 0) and (0, 1) give about (0.71,
    // -0.71).
    int n = loop.count();
    normals.clear();
    for (int i = 0; i < n; ++i) {
        // An edge no longer than 0.001 is left unscaled, so it hardly sways the sum against a
        // neighbour of unit length.
        Vector2 a = loop.item(i) - loop.item(Wrap(i - 1, n));
        Vector2 b = loop.item(Wrap(i + 1, n)) - loop.item(i);
        if (a.length() > 0.001)
            a = NormalizeVector2(a);
        if (b.length() > 0.001)
            b = NormalizeVector2(b);
        Vector2 s = NormalizeVector2(a + b);
        normals.append(Vector2(s.y, -s.x));
    }
}

// Gives each point its share of the closed perimeter, measured from point 0. The closing edge
// counts in the total, so a unit square yields 0, 0.25, 0.5, 0.75 and not a final 1. Returns -1
// for an empty loop or one without length.
int LoopArcParameters(const qrqrArray<Vector2>& loop, qrqrArray<double>& t)
{
    int n = loop.count();
    t.clear();
    if (n == 0)
        return -1;
    t.append(0.0);
    for (int i = 1; i < n; ++i)
        t.append(t.item(i - 1) + (loop.item(i) - loop.item(i - 1)).length());
    double total = t.item(n - 1) + (loop.item(0) - loop.item(n - 1)).length();
    // Written as a negation so that a NaN total is refused along with zero.
    if (!(total > 0.0))
        return -1;
    for (int i = 1; i < n; ++i)
        t.item(i) /= total;
    return 0;
}

double TriangleArea3(const Vector3& p0, const Vector3& p1, const Vector3& p2)
{
    return (p1 - p0).cross(p2 - p0).length() / 2.0;
}

double PolygonArea3(const qrqrArray<Vector3>& points)
{
    // A fan from point 0 that adds unsigned areas, hence exact for flat convex polygons; fewer
    // than three points give 0.
    double sum = 0.0;
    for (int i = 2; i < points.count(); ++i)
        sum += TriangleArea3(points.item(0), points.item(i - 1), points.item(i));
    return sum;
}

// ---- Outline queries -------------------------------------------------------------------------

Line2 IncomingEdgeLine(int i, const qrqrArray<Vector2>& p)
{
    // Steps backwards from the edge that ends at point i until an edge has length, so repeated
    // points do not yield a line without direction. If all points coincide, the last line tried is
    // returned with a zero direction.
    int n = p.count();
    Line2 line;
    for (int k = 0; k < n; ++k) {
        line.set(p.item(Wrap(i - k - 1, n)), p.item(Wrap(i - k, n)));
        if (line.d.lengthSquared() != 0.0)
            break;
    }
    return line;
}

Line2 OutgoingEdgeLine(int i, const qrqrArray<Vector2>& p)
{
    // The mirror of IncomingEdgeLine: starts with the edge leaving point i and steps forwards over
    // repeated points.
    int n = p.count();
    Line2 line;
    for (int k = 0; k < n; ++k) {
        line.set(p.item(Wrap(i + k, n)), p.item(Wrap(i + k + 1, n)));
        if (line.d.lengthSquared() != 0.0)
            break;
    }
    return line;
}

namespace {

// Line2(a, a + d).signedDistance(q) for an edge longer than Line2's
// shortest, worked out in place and in the same steps.
inline double LineDistance(const Vector2& a, const Vector2& d, const Vector2& q)
{
    // The normal points to the left of d, so points on the left get a positive distance: a = (0,
    // 0), d = (2, 0), q = (1, 3) gives 3.
    const Vector2 n = NormalizeVector2(Vector2(-d.y, d.x));
    double offset = -n.dot(a);
    return n.dot(q) + offset;
}

}  // namespace

// Tests whether q is strictly closer than r to the edge from point i to the next. A cheap box test
// comes first, then the distance to the nearer end or to the line, depending on where q projects.
// Edges with a squared length under 0.001, about 0.03 long, never count as near.
bool NearSegment(const Vector2& q, const qrqrArray<Vector2>& p, double r, int i)
{
    int n = p.count();
    if (n == 0)
        return false;
    int ia = i >= 0 && i < n ? i : Wrap(i, n);
    const Vector2& a = p.item(ia);
    const Vector2& b = p.item(ia + 1 < n ? ia + 1 : 0);
    double minX = a.x < b.x ? a.x : b.x;
    double maxX = a.x < b.x ? b.x : a.x;
    double minY = a.y < b.y ? a.y : b.y;
    double maxY = a.y < b.y ? b.y : a.y;
    // The negated form makes a NaN coordinate count as not near.
    if (!(minX - r <= q.x && maxX + r >= q.x))
        return false;
    if (!(minY - r <= q.y && maxY + r >= q.y))
        return false;
    Vector2 d = b - a;
    double l2 = d.lengthSquared();
    if (l2 < 0.001)
        return false;
    // t is where q projects along the edge: 0 at a, 1 at b, and outside that range the nearest
    // point is an end.
    double t = (q - a).dot(d) / l2;
    double distance;
    if (t < 0.0)
        distance = (q - a).length();
    else if (t > 1.0)
        distance = (q - b).length();
    else
        distance = std::fabs(LineDistance(a, d, q));
    return r > distance;
}

// The grid lists every segment whose grown box holds q, ascending, so the
// answer is the scan's.
bool NearOutlineIn(const Vector2& q, const qrqrArray<Vector2>& p, double r, int* index, const SegmentGrid2* grid)
{
    // Both paths return the lowest near index, and index is written only on a hit, so a caller
    // that needs to tell the difference must preset it.
    if (grid && grid->built()) {
        int count = 0;
        const int* segments = grid->candidates(q, &count);
        for (int k = 0; k < count; ++k) {
            if (NearSegment(q, p, r, segments[k])) {
                if (index)
                    *index = segments[k];
                return true;
            }
        }
        return false;
    }
    for (int i = 0; i < p.count(); ++i) {
        if (NearSegment(q, p, r, i)) {
            if (index)
                *index = i;
            return true;
        }
    }
    return false;
}

namespace {

void BisectToOutlineIn(const Vector2& a, const Vector2& b, const qrqrArray<Vector2>& outline, double r,
                       Vector2* point, int* segmentEnd, const SegmentGrid2* grid)
{
    // Keeps lo on the clear side and hi on the near side, which needs a to be clear and b near at
    // the start. Ten halvings bring the gap from 1 to 1/1024, under the limit of 0.001. The result
    // is taken at lo, so it stays on the clear side.
    double lo = 0.0;
    double hi = 1.0;
    int last = -1;
    while (hi - lo > 0.001) {
        double mid = (lo + hi) / 2.0;
        Vector2 p = a * (1.0 - mid) + b * mid;
        int s = -1;
        // The segment that was hit last is tried first, which often saves the full search.
        // segmentEnd then keeps its value, since it belongs to that same segment.
        if (last >= 0 && NearSegment(p, outline, r, last)) {
            hi = mid;
        } else if (NearOutlineIn(p, outline, r, &s, grid)) {
            // segmentEnd receives the index of the segment's end point, which is the point count,
            // not 0, for the closing segment. It stays untouched if no midpoint was near.
            hi = mid;
            if (segmentEnd)
                *segmentEnd = s + 1;
            last = s;
        } else {
            lo = mid;
        }
    }
    *point = a * (1.0 - lo) + b * lo;
}

}  // namespace

bool NearOutline(const Vector2& q, const qrqrArray<Vector2>& p, double r, int* index)
{
    return NearOutlineIn(q, p, r, index, nullptr);
}

void BisectToOutline(const Vector2& a, const Vector2& b, const qrqrArray<Vector2>& outline, double r,
                     Vector2* point, int* segmentEnd)
{
    BisectToOutlineIn(a, b, outline, r, point, segmentEnd, nullptr);
}

bool WithinOfLoop(const Vector2& q, const qrqrArray<Vector2>& loop, double r, const SegmentGrid2& grid)
{
    int count = 0;
    const int* segments = grid.candidates(q, &count);
    int n = loop.count();
    double r2 = r * r;
    for (int k = 0; k < count; ++k) {
        const Vector2& a = loop.item(segments[k]);
        const Vector2& b = loop.item(segments[k] + 1 < n ? segments[k] + 1 : 0);
        Vector2 d = b - a;
        double l2 = d.lengthSquared();
        // A segment without length is measured as a point, whereas NearSegment skips very short
        // ones.
        double t = l2 > 0.0 ? (q - a).dot(d) / l2 : 0.0;
        t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
        if (Vector2::distanceSquared(q, a + d * t) < r2)
            return true;
    }
    return false;
}

namespace {

// Whether the piece of wall between an outline edge a-b and its ring edge
// c-d (offset by `offset`: the ring lies to the edge's right where it is
// positive) folds over itself when seen from above: some corner of the
// quadrilateral a, b, c, d turns the wrong way.  A fold puts the piece
// over its neighbours, as where a repair pulls the points of a notch
// into one and the wall of the notch's other side is dragged across.
bool StripFolds(const Vector2& a, const Vector2& b, const Vector2& c, const Vector2& d, double offset)
{
    const Vector2 corners[4] = {a, b, c, d};
    // With a positive offset the sound quadrilateral runs clockwise: (0, 0), (1, 0), (1, -1), (0,
    // -1) has cross products of -1, which sense turns positive.
    double sense = offset > 0.0 ? -1.0 : 1.0;
    // Scaled by the larger squared diagonal, so the test does not depend on the size of the model,
    // and corners flattened by merged ring points still pass.
    double tolerance = 1e-9 * std::max(Vector2::distanceSquared(a, c), Vector2::distanceSquared(b, d));
    for (int k = 0; k < 4; ++k) {
        const Vector2& p = corners[k];
        const Vector2& q = corners[(k + 1) % 4];
        const Vector2& r = corners[(k + 2) % 4];
        if (sense * (q - p).cross(r - q) < -tolerance)
            return true;
    }
    return false;
}

}  // namespace

bool RingSetSound(const std::vector<const qrqrArray<Vector2>*>& rings,
                  const std::vector<const qrqrArray<Vector2>*>& loops, double d,
                  const std::vector<NearLoop>& outline, const std::vector<char>* clear)
{
    if (d == 0.0)
        return true;
    // Twice the signed area of a loop.
    auto area2 = [](const qrqrArray<Vector2>& loop) {
        double sum = 0.0;
        int n = loop.count();
        for (int k = 0; k < n; ++k)
            sum += loop.item(k).cross(loop.item(k + 1 < n ? k + 1 : 0));
        return sum;
    };
    for (size_t i = 0; i < rings.size(); ++i) {
        double area = area2(*rings[i]);
        double own = area2(*loops[i]);
        // Comparing signs works for outer loops and holes alike, whichever way each runs.
        if (!(area * own > 0.0))
            return false;  // turned inside out, or enclosing nothing
        // An edge that runs against its outline edge folds the strip
        // between them over its neighbours.
        const qrqrArray<Vector2>& ring = *rings[i];
        const qrqrArray<Vector2>& loop = *loops[i];
        int n = std::min(ring.count(), loop.count());
        for (int k = 0; k < n; ++k) {
            int j = k + 1 < n ? k + 1 : 0;
            Vector2 e = ring.item(j) - ring.item(k), f = loop.item(j) - loop.item(k);
            double along = e.dot(f);
            // The limit is relative, a cosine of -1e-9, so rounding on perpendicular edges does
            // not count; the plain sign test first spares the square root.
            if (along < 0.0 && along < -1e-9 * std::sqrt(e.lengthSquared() * f.lengthSquared()))
                return false;
            if (StripFolds(loop.item(k), loop.item(j), ring.item(j), ring.item(k), d))
                return false;
        }
    }
    // Each point, and the middle of each edge longer than |d|: an edge whose
    // ends keep their distance may still pass over another loop (a shorter
    // one keeps its middle at least 0.49 |d| away).
    double r = std::fabs(0.99 * d);
    double d2 = d * d;
    for (size_t i = 0; i < rings.size(); ++i) {
        const qrqrArray<Vector2>& ring = *rings[i];
        // The loop is recognised by its address, so outline must refer to the same arrays as loops
        // for the saving to apply. Edge middles are still tested against it, because the offset
        // vouched for the points alone.
        const qrqrArray<Vector2>* cleared = clear && (*clear)[i] ? loops[i] : nullptr;
        int n = ring.count();
        for (int k = 0; k < n; ++k) {
            const Vector2& p = ring.item(k);
            const Vector2& q = ring.item(k + 1 < n ? k + 1 : 0);
            bool longEdge = Vector2::distanceSquared(p, q) > d2;
            const Vector2 middle = (p + q) * 0.5;
            for (const NearLoop& loop : outline)
                if ((loop.points != cleared && NearOutlineIn(p, *loop.points, r, nullptr, loop.grid)) ||
                    (longEdge && NearOutlineIn(middle, *loop.points, r, nullptr, loop.grid)))
                    return false;
        }
    }
    LoopSet2 set;
    set.reserve(rings.size());
    for (const qrqrArray<Vector2>* ring : rings)
        set.push_back(AsLoop(*ring));
    return !LoopsCross2(set);
}

// ---- Offset rings -----------------------------------------------------------------------------

int ObjectX::offsetOutline(const qrqrArray<Vector2>& outline, double distance, qrqrArray<Vector2>& ring)
{
    return offsetRing(outline, distance, ring, false);
}

int ObjectX::offsetOutlineSigned(const qrqrArray<Vector2>& outline, double distance, qrqrArray<Vector2>& ring)
{
    // The signed test makes inward rings (negative distance) look for sharp left turns instead of
    // right ones.
    return offsetRing(outline, distance, ring, true);
}

// Builds a ring with one point per outline point, and keeps that pairing even where points are
// merged, so ring index i belongs to p index i. Stage 1 shifts each corner by d to the right of
// travel, outward on a counter-clockwise loop. Stage 2 pulls runs of points that came too close to
// the outline into one point. p and ring must be separate arrays, since ring is emptied before p
// is read.
int ObjectX::offsetRing(const qrqrArray<Vector2>& p, double d, qrqrArray<Vector2>& ring, bool signedTest,
                        const SegmentGrid2* given, bool* clear)
{
    int n = p.count();
    if (clear)
        *clear = false;
    ring.clear();
    if (n == 0)
        return 0;
    ring.setCount(n);
    qrqrArray<double> crosses(n, 10);
    qrqrArray<double> dots(n, 10);
    crosses.setCount(n);
    dots.setCount(n);
    // Stage 1: one mitre point per vertex.
    for (int i = 0; i < n; ++i) {
        Line2 in = IncomingEdgeLine(i, p);
        Line2 out = OutgoingEdgeLine(i, p);
        Vector2 ui = NormalizeVector2(in.d);
        Vector2 uo = NormalizeVector2(out.d);
        // For unit directions these are the sine and cosine of the turn; a left turn has a
        // positive cross product.
        double cross = ui.x * uo.y - ui.y * uo.x;
        double dot = ui.dot(uo);
        crosses.item(i) = cross;
        dots.item(i) = dot;
        double turn = std::atan2(cross, dot);
        // Sharp means that the ring lies on the inner side of the turn. With d > 0 a right turn of
        // 90 degrees gives -1.57, below -0.52, and is sharp.
        bool sharp = (signedTest && d < 0.0) ? turn > kSharpTurn : turn < -kSharpTurn;
        const Vector2& pi = p.item(i);
        Vector2 v;
        if (sharp && (pi - p.item(Wrap(i - 1, n))).length() < 0.01) {
            v = pi - out.n * d;
        } else if (sharp && (p.item(Wrap(i + 1, n)) - pi).length() < 0.01) {
            // A corner may be drawn as two points less than 0.01 apart. The first then follows its
            // incoming edge and the second, in the branch above, its outgoing edge, so neither is
            // mitred against the tiny edge between them.
            v = pi - in.n * d;
        } else if (dot > 0.9999) {
            // Below a turn of about 0.8 degrees the shifted lines are nearly parallel and their
            // crossing is ill-defined, so the point moves straight out.
            v = out.p - out.n * d;
        } else {
            // The mitre is the crossing of the two shifted edges: for (0, 0), (1, 0), (1, 1) and d
            // = 0.1, the corner (1, 0) goes to (1.1, -0.1). If no crossing is found, the shifted
            // outgoing edge supplies the point.
            Line2 a = in.offsetBy(-d);
            Line2 b = out.offsetBy(-d);
            if (!a.intersectLine(b, &v))
                v = b.p;
        }
        ring.item(i) = v;
    }
    // Mode 0 keeps the raw mitres; clear stays false because nothing was tested.
    if (collisionMode_ == 0)
        return 0;

    // Stage 2: points that came too close to the outline.  The near radius
    // is a magnitude, so inward rings collapse like outward ones.
    // A grid with a wider margin lists more candidates in the same order, so
    // the first near segment found is the same.
    double r = std::fabs(0.999 * d);
    // A grid is built here only when the caller gave none; a given one needs a margin of at least
    // r to list every candidate.
    std::optional<SegmentGrid2> own;
    if (!given)
        own.emplace(p, r);
    const SegmentGrid2& grid = given ? *given : *own;
    qrqrArray<unsigned char> bad(n, 10);
    qrqrArray<unsigned char> bad2(n, 10);
    bad.setCount(n);
    bad2.setCount(n);
    // The first clear point, from which the walk below can start outside any run.
    int start = -1;
    int near = 0;
    for (int i = 0; i < n; ++i) {
        bad.item(i) = NearOutlineIn(ring.item(i), p, r, nullptr, &grid) ? 1 : 0;
        near += bad.item(i);
        if (start < 0 && !bad.item(i))
            start = i;
    }
    if (near == 0) {
        if (clear)
            *clear = true;
        return 0;
    }
    // No point is clear. Try corners drawn as two close points: mitre their long neighbours' edges
    // as seen from point i, and if the crossing is clear, move both points there and start from
    // it.
    if (start < 0) {
        for (int i = 0; i < n; ++i) {
            if (!(crosses.item(i) < kRepairSine) || !((p.item(Wrap(i + 1, n)) - p.item(i)).length() < 0.01) ||
                !(dots.item(i) <= 0.9999))
                continue;
            Line2 a = IncomingEdgeLine(i, p).offsetBy(-d);
            Line2 b = OutgoingEdgeLine(i, p).offsetBy(-d);
            Vector2 q;
            if (!a.intersectLine(b, &q) || NearOutlineIn(q, p, r, nullptr, &grid))
                continue;
            ring.item(i) = q;
            ring.item(Wrap(i + 1, n)) = q;
            bad.item(i) = 0;
            bad.item(Wrap(i + 1, n)) = 0;
            start = i;
        }
        if (start < 0) {
            // Nothing could be rescued, so the ring collapses to the average of the outline
            // points. A unit square with d = -0.6 ends here: (0, 0) moves to (0.6, 0.6), only 0.4
            // from the far sides, and all points become (0.5, 0.5).
            Vector2 centre;
            for (int i = 0; i < n; ++i)
                centre = centre + p.item(i);
            centre = centre * (1.0 / n);
            for (int i = 0; i < n; ++i)
                ring.item(i) = centre;
            return 0;
        }
    }
    // bad2 marks ring edges whose two ends and middle are all near. Two bad neighbours with a
    // clear middle thus belong to different runs.
    for (int i = 0; i < n; ++i) {
        int j = Wrap(i + 1, n);
        bad2.item(i) = 0;
        if (bad.item(i) && bad.item(j)) {
            Vector2 mid = (ring.item(i) + ring.item(j)) * 0.5;
            bad2.item(i) = NearOutlineIn(mid, p, r, nullptr, &grid) ? 1 : 0;
        }
    }
    for (int k = start; k < start + n; ++k) {
        int cur = Wrap(k, n);
        int prev = Wrap(k - 1, n);
        if (!bad.item(cur))
            continue;
        // The bisection needs a clear starting end: the previous point, or the middle of the edge
        // when bad2 found that clear. If the edge is bad throughout, this point belongs to a run
        // already handled.
        Vector2 a;
        if (!bad.item(prev))
            a = ring.item(prev);
        else if (bad2.item(prev))
            continue;
        else
            a = (ring.item(prev) + ring.item(cur)) * 0.5;
        Vector2 b = ring.item(cur);
        Vector2 hit;
        int h = -1;
        BisectToOutlineIn(a, b, p, r, &hit, &h, &grid);
        // j becomes the first index past the run; it may exceed n, hence the wrapping at each use.
        int j = k + 1;
        while (j < k + n && bad.item(Wrap(j, n)) && bad2.item(Wrap(j - 1, n)))
            ++j;
        if (collisionMode_ == 1) {
            for (int m = k; m < j; ++m)
                ring.item(Wrap(m, n)) = hit;
            k = j;
            continue;
        }
        // Mode 2.  A run whose bisection never met the outline stays as it is.
        if (h < 0)
            continue;
        // Merges only when the run's end and the end of the segment it hit lie close in index.
        // With n = 20 and j = 12, h = 9 gives 3 and the run is merged; h = 2 gives 10 and it is
        // left alone.
        int diff = Wrap(j - h < 0 ? h - j : j - h, n);
        if (diff <= 5) {
            for (int m = k; m < j; ++m)
                ring.item(Wrap(m, n)) = hit;
            // The loop's own increment then lands on j, which may begin another run.
            k = j - 1;
        } else {
            // k is not moved on here; the remaining points of the run are passed over by the bad2
            // test.
            std::printf("no fan %d %d (diff %d/%d)\n", Wrap(j, n), Wrap(h, n), diff, n);
        }
    }
    return 0;
}

// ---- Front-face offset of the cap outline ---------------------------------------------------

double ObjectX::FrontOffsetDistance(double frontFaceOffset)
{
    // Small values of either sign become +0.03, so -0.02 gives 0.03 while -0.5 stays as it is.
    return std::fabs(frontFaceOffset) > 0.03 ? frontFaceOffset : 0.03;
}

void ObjectX::offsetFaceOutline(PolyShape2& shape, double distance, double creaseAngle)
{
    // The new outline is gathered in result, because the loops are still read from shape until the
    // last one is offset.
    qrqrArray<int> starts(0, 10);
    qrqrArray<int> depths(0, 10);
    shape.orientLoops(starts, depths);
    PolyShape2 result;
    qrqrArray<int> ids(0, 64);
    qrqrArray<Vector2> loop(0, 64);
    qrqrArray<Vector2> ring(0, 64);
    qrqrArray<Vector2> kept(0, 64);
    qrqrArray<Vector2> normals(0, 64);
    for (int l = 0; l < starts.count(); ++l) {
        shape.loopFrom(starts.item(l), ids, shape.prec.count());
        if (ids.count() == 0)
            continue;
        loop.clear();
        for (int k = 0; k < ids.count(); ++k)
            loop.append(shape.positions.item(ids.item(k)));
        offsetOutlineSigned(loop, distance, ring);
        kept.clear();
        for (int k = 0; k < ring.count(); ++k) {
            // Drops points within 0.01 of the last one kept, which also reduces each run merged by
            // the offset to a single point.
            if (kept.count() == 0 || Vector2::distanceSquared(ring.item(k), kept.item(kept.count() - 1)) > 0.0001)
                kept.append(ring.item(k));
        }
        // The same test across the closing edge, which the loop above does not see.
        if (kept.count() > 1 && Vector2::distanceSquared(kept.item(kept.count() - 1), kept.item(0)) < 0.0001)
            kept.setCount(kept.count() - 1);
        // Two points or fewer enclose nothing, so a loop that collapsed disappears from the
        // outline.
        if (kept.count() <= 2)
            continue;
        LoopVertexNormals(kept, normals);
        result.addLoop(kept, normals);
    }
    // The clean-up moves nearly touching edges apart by amounts drawn from the generator: seed it
    // here, so that the outline depends only on the shape and not on what was drawn before.
    RandomFraction(kFaceOutlineJiggleSeed);
    result.cleanUp();
    // Split sharp corners: the corner vertex then stands twice in its loop.
    double a = creaseAngle > 0.0 ? creaseAngle : 0.0;
    // The crease angle is in degrees and a negative one counts as 0. An angle of 30 gives about
    // 0.866, so a right-angled corner, with a dot product of 0, is split.
    double threshold = std::cos(a * 0.01745329278);
    // Taken before the loop, so that the entries appended below are not visited themselves.
    int entries = result.prec.count();
    for (int e = 0; e < entries; ++e) {
        if (!result.isLive(e))
            continue;
        int nx = result.nextOf(e);
        if (nx < 0 || !result.isLive(nx))
            continue;
        int m = result.nextOf(nx);
        if (m < 0 || !result.isLive(m))
            continue;
        // If nx was split earlier, m is the added entry, but it shares its vertex with the old one
        // and so gives the same position.
        Vector2 p0 = result.positionOf(e);
        Vector2 p1 = result.positionOf(nx);
        Vector2 p2 = result.positionOf(m);
        Vector2 d1 = p1 - p0;
        Vector2 d2 = p2 - p1;
        if (d1.length() < 0.0001 || d2.length() < 0.0001)
            continue;
        if (NormalizeVector2(d1).dot(NormalizeVector2(d2)) < threshold) {
            // The new entry goes between e and nx with the same vertex: e, k, nx. The incoming
            // edge then ends at k and the outgoing edge starts at nx, joined by an edge without
            // length.
            PrecEntry fresh;
            fresh.vertexID = result.prec.item(nx).vertexID;
            fresh.next = nx;
            int k = result.prec.append(fresh);
            result.prec.item(e).next = k;
        }
    }
    shape.prec = result.prec;
    shape.positions = result.positions;
    shape.normals = result.normals;
}

// ---- Bevel sections ---------------------------------------------------------------------------

int ObjectX::bevelLoopCount(bool perimeterSide)
{
    ObjectXStyle* s = style();
    if (!s)
        return -1;
    Profile* p = perimeterSide ? s->perimProfile() : s->holeProfile();
    InputProfile2* curves = p ? p->curves() : nullptr;
    // -1 means that there is no style, profile or curve set, as distinct from a curve set with 0
    // loops.
    return curves ? curves->loops.count() : -1;
}

// Turns one part of the style's profile into points, parameters and materials. Resampling and the
// flat steps come before the arc lengths, which must be measured on the final points. Returns -1
// for a missing profile, a bad partIndex or intervals that end too early, in which case section
// may be partly filled; 0 can also come with an empty section.
int ObjectX::buildBevelSection(int quality, bool perimeterSide, int partIndex, BevelSection& section, double depth,
                               double xScale)
{
    section.clear();
    double flatness = quality == 1 ? flatRender_ : flatPreview_;
    ObjectXStyle* s = style();
    Path2* geometry = nullptr;
    if (s)
        geometry = perimeterSide ? s->perimGeometry(flatness, creaseAngle())
                                 : s->holeGeometry(flatness, creaseAngle());
    if (!geometry || partIndex < 0 || partIndex >= geometry->segments.count()) {
        std::printf("bad sweep profile (1)!\n");
        return -1;
    }
    const PathSegment& seg = geometry->segments.item(partIndex);
    qrqrArray<Vector2> r(seg.pointIndices.count() + 2, 10);
    for (int k = 0; k < seg.pointIndices.count(); ++k) {
        int i = seg.pointIndices.item(k);
        if (i >= 0 && i < geometry->points.count())
            r.append(geometry->points.item(i));
    }
    if (r.count() == 0)
        return 0;
    // A part of kind 0 is closed by repeating its first point, unless its ends already lie within
    // 0.01 of each other.
    if (seg.kind == 0 && Vector2::distanceSquared(r.item(0), r.item(r.count() - 1)) > 0.0001)
        r.append(r.item(0));

    // Resampling to the edge meshing length.
    if (meshingOn_) {
        double L = DraftMeshing() ? draftEdgeMeshing_ : bestEdgeMeshing_;
        if (L > kMinEdgeMeshing) {
            SetEdgeMeshingLengthSquared(L * L);
            // Profile units are hundredths of the depth, so lengths are compared with L at the
            // object's size while the points stay in profile units.
            double sx = depth * xScale * 0.01;
            double sy = depth * 0.01;
            for (int i = 1; i < r.count(); ++i) {
                // Copies, not references, since the insertions below change the array.
                Vector2 a = r.item(i - 1);
                Vector2 b = r.item(i);
                double dx = (b.x - a.x) * sx;
                double dy = (b.y - a.y) * sy;
                double len2 = dx * dx + dy * dy;
                if (!(len2 > L * L))
                    continue;
                // An edge of length 2.5 with L = 1 gets 2 new points and so three pieces of 0.83.
                // The loop visits the new pieces too, but they are shorter than L and are not
                // split again.
                double m = std::trunc(std::sqrt(len2) / L);
                int room = kMaxSectionPoints - r.count();
                if (room <= 0)
                    break;
                // Compared as a double before the cast, so a huge quotient is cut to the room left
                // and cannot overflow the int.
                int count = m < room ? static_cast<int>(m) : room;
                for (int k = 0; k < count; ++k) {
                    double f = (k + 1.0) / (count + 1.0);
                    r.insertAfter(a * (1.0 - f) + b * f, i - 1 + k);
                }
            }
        }
    }

    // A short flat step at a horizontal start or end.
    Profile* profile = perimeterSide ? s->perimProfile() : s->holeProfile();
    InputProfile2* curves = profile ? profile->curves() : nullptr;
    bool flatStart = false;
    bool flatEnd = false;
    if (curves && curves->loops.count() > 0 && r.count() >= 2) {
        const CompositeCurve2& first = curves->loops.item(0);
        const CompositeCurve2& last = curves->loops.item(curves->loops.count() - 1);
        Vector2 d0 = NormalizeVector2(first.pointAt(0.001) - first.pointAt(0.0));
        Vector2 d1 = NormalizeVector2(last.pointAt(1.0) - last.pointAt(0.999));
        // Horizontal means within about 26 degrees: the start must head towards +x and the end
        // towards -x.
        flatStart = d0.x > 0.9;
        flatEnd = d1.x < -0.9;
    }
    // Each step reaches a tenth of the way to the neighbour in x but keeps the end's y: a start of
    // (0, 0) followed by (10, 2) gains (1, 0).
    if (flatStart || flatEnd) {
        int c = r.count();
        qrqrArray<Vector2> q(c + 2, 10);
        q.append(r.item(0));
        if (flatStart)
            q.append(Vector2(0.9 * r.item(0).x + 0.1 * r.item(1).x, r.item(0).y));
        for (int i = 1; i <= c - 2; ++i)
            q.append(r.item(i));
        if (flatEnd)
            q.append(Vector2(0.1 * r.item(c - 2).x + 0.9 * r.item(c - 1).x, r.item(c - 1).y));
        q.append(r.item(c - 1));
        r = q;
    }

    // Arc length in profile units.
    int c = r.count();
    qrqrArray<double> u(c, 10);
    u.append(0.0);
    for (int i = 1; i < c; ++i)
        u.append(u.item(i - 1) + (r.item(i) - r.item(i - 1)).length());
    double total = u.item(c - 1);
    if (!(total > 0.0))
        return 0;  // a section of no length makes no rings
    for (int i = 0; i < c; ++i)
        u.item(i) /= total;

    // Material intervals.
    ProfileIntervals* list = perimeterSide ? s->perimIntervals(partIndex) : s->holeIntervals(partIndex);
    // An empty list counts as none, so the whole section takes material 0.
    if (list && list->count() == 0)
        list = nullptr;
    int current = 0;
    int material = list ? list->at(0).material : 0;
    for (int i = 0; i < c; ++i) {
        if (list) {
            // Moves on through the intervals, which must be in ascending order; the margin of
            // 0.001 keeps a point on a boundary in the earlier one. Each boundary crossed adds a
            // point there with the next material: from 0.4 to 0.8 with a boundary at 0.5, t is
            // 0.25 and the parameter 0.5.
            while (u.item(i) > list->at(current).end + 0.001) {
                if (current + 1 >= list->count())
                    return -1;
                ++current;
                const MaterialInterval& next = list->at(current);
                material = next.material;
                if (i > 0) {
                    double span = u.item(i) - u.item(i - 1);
                    double t = span > 0.0 ? (next.start - u.item(i - 1)) / span : 0.0;
                    section.points.append((r.item(i - 1) * (1.0 - t) + r.item(i) * t) * 0.01);
                    section.parameters.append(1.0 - next.start);
                    section.materials.append(material);
                }
            }
        }
        // Points are scaled from hundredths to fractions, and the parameter runs from 1 at the
        // start down to 0 at the end.
        section.points.append(r.item(i) * 0.01);
        section.parameters.append(1.0 - u.item(i));
        section.materials.append(material);
    }
    return 0;
}

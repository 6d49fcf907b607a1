// Polylines read out of polygon sets, vertex normals and corner sharpening.

#include "geometry2d/PolyShape2.h"

#include <cmath>

PolyLineSet::PolyLineSet() : lines(0, 10)
{
}

PolyLineSet::PolyLineSet(const PolyShape2& set) : lines(0, 10)
{
    fromPolyShape(set);
}

PolyLineSet::PolyLineSet(const PolyLineSet& other) : lines(0, 10)
{
    *this = other;
}

PolyLineSet& PolyLineSet::operator=(const PolyLineSet& other)
{
    // Without this test, assigning a set to itself would clear the very lines it is about to copy.
    if (this == &other)
        return *this;
    lines.clear();
    for (int i = 0; i < other.lines.count(); ++i) {
        int k = lines.appendSlot();
        lines.item(k) = other.lines.item(i);
    }
    return *this;
}

PolyLineSet::~PolyLineSet()
{
}

// Lists a closed loop from its lowest-numbered entry: links 0 -> 2 -> 1 -> 0 give the points of
// entries 0, 2, 1, with the first not repeated at the end. An open chain is listed up to its
// removed link and looks like any other line afterwards. On reaching a deleted entry the method
// returns -1; lines finished by then stay, the one under way is dropped.
int PolyLineSet::fromPolyShape(const PolyShape2& set)
{
    lines.clear();
    int n = set.prec.count();
    qrqrArray<char> visited(0, 10);
    visited.setCount(n);
    for (int i = 0; i < n; ++i)
        visited.item(i) = 0;
    qrqrArray<Vector2> line(0, 10);
    for (int j = 0; j < n; ++j) {
        if (visited.item(j))
            continue;
        // Marking the start as well is what stops the walk when a closed loop comes back to it.
        visited.item(j) = 1;
        if (!set.isLive(j) || set.nextOf(j) < 0)
            continue;
        line.clear();
        line.append(set.positionOf(j));
        int cur = set.nextOf(j);
        // Every entry is visited at most once, so the walk ends.
        while (cur >= 0 && !visited.item(cur)) {
            visited.item(cur) = 1;
            if (!set.isLive(cur))
                return -1;
            line.append(set.positionOf(cur));
            cur = set.nextOf(cur);
        }
        int k = lines.appendSlot();
        lines.item(k) = line;
    }
    return 0;
}

int PolyLineSet::toPolyShape(PolyShape2& set) const
{
    // The shape is rebuilt from nothing, so entry and vertex indices taken from it earlier no
    // longer apply.
    set.clear();
    qrqrArray<Vector2> normals(0, 10);
    for (int i = 0; i < lines.count(); ++i) {
        ComputeVertexNormals(lines.item(i), normals);
        set.addLoop(lines.item(i), normals);
    }
    return 0;
}

// Keeps a point when it lies more than r from the last one kept. With keepCorners a point followed
// by a close one is stored twice: for r = 1, x values 0, 3, 3.5, 3.6, 6 on a straight line become
// 0, 3, 3, 6.
int PolyLineSet::thin(double r, int keepCorners)
{
    qrqrArray<qrqrArray<Vector2>> kept(0, 10);
    double r2 = r * r;
    for (int li = 0; li < lines.count(); ++li) {
        const qrqrArray<Vector2>& src = lines.item(li);
        if (src.count() == 0)
            continue;
        qrqrArray<Vector2> out(0, 10);
        out.append(src.item(0));
        int appended = 0;
        for (int k = 1; k < src.count(); ++k) {
            const Vector2& p = src.item(k);
            Vector2 lastKept = out.item(out.count() - 1);
            if (Vector2::distanceSquared(p, lastKept) > r2) {
                out.append(p);
                ++appended;
            } else if (keepCorners && out.count() >= 2) {
                // A point already doubled lies at distance 0 from its predecessor, so this test
                // prevents a third copy.
                if (Vector2::distanceSquared(lastKept, out.item(out.count() - 2)) > r2) {
                    out.append(lastKept);
                    ++appended;
                }
            }
        }
        if (out.count() > 2 && Vector2::distanceSquared(out.item(out.count() - 1), out.item(0)) <= r2) {
            // The last and first points can themselves serve as the doubled corner, so the last is
            // dropped here when the first already has a close partner, and once more when the new
            // last pair is close.
            if (keepCorners) {
                if (Vector2::distanceSquared(out.item(0), out.item(1)) <= r2)
                    out.setCount(out.count() - 1);
                if (out.count() >= 2 &&
                    Vector2::distanceSquared(out.item(out.count() - 1), out.item(out.count() - 2)) <= r2)
                    out.setCount(out.count() - 1);
            } else {
                out.setCount(out.count() - 1);
            }
        }
        // The first point is not counted, and neither is the trimming at the seam.
        if (appended > 2) {
            int k = kept.appendSlot();
            kept.item(k) = out;
        }
    }
    lines.clear();
    for (int i = 0; i < kept.count(); ++i) {
        int k = lines.appendSlot();
        lines.item(k) = kept.item(i);
    }
    return 0;
}

// Adds the unit directions of the incoming and outgoing edges and turns the sum a quarter
// clockwise. At (1,0) of a counter-clockwise unit square, (1,0) + (0,1) gives about (0.71,-0.71),
// which points outwards.
void ComputeVertexNormals(const qrqrArray<Vector2>& points, qrqrArray<Vector2>& normals)
{
    int n = points.count();
    normals.setCount(n);
    for (int i = 0; i < n; ++i) {
        const Vector2& prev = points.item((i + n - 1) % n);
        const Vector2& here = points.item(i);
        const Vector2& next = points.item((i + 1) % n);
        Vector2 s = here - prev;
        Vector2 t = next - here;
        double ls = s.length(), lt = t.length();
        // An edge this short is left unscaled, so at a doubled point the longer edge alone
        // practically decides the normal.
        if (ls > 0.001)
            s = s * (1.0 / ls);
        if (lt > 0.001)
            t = t * (1.0 / lt);
        Vector2 m = NormalizeVector2(s + t);
        normals.item(i) = Vector2(m.y, -m.x);
    }
}

int IsShortSharpCorner(const qrqrArray<Vector2>& points, const qrqrArray<int>& flags, int i, double c, double x,
                       Vector2* a, Vector2* b)
{
    int n = points.count();
    if (n <= 3 || flags.count() < n)
        return 0;
    // Brings negative and too large indices into range: -1 with n = 5 becomes 4.
    i = ((i % n) + n) % n;
    int i2 = (i + 1) % n;
    if (flags.item(i) || flags.item(i2))
        return 0;
    const Vector2 pa = points.item(i);
    const Vector2 pb = points.item(i2);
    if (!(Vector2::distance(pa, pb) <= 0.001))
        return 0;
    // Flagged points count as removed, so the edges at the tip are measured to the nearest
    // unflagged point on either side.
    int prev = (i + n - 1) % n;
    for (;;) {
        if (prev == i2)
            return 0;
        if (!flags.item(prev))
            break;
        prev = (prev + n - 1) % n;
    }
    int next = (i2 + 1) % n;
    for (;;) {
        if (next == i)
            return 0;
        if (!flags.item(next))
            break;
        next = (next + 1) % n;
    }
    if (prev == next || prev == i || prev == i2 || next == i || next == i2)
        return 0;
    Vector2 u = pa - points.item(prev);
    Vector2 v = points.item(next) - pb;
    double lu = u.length(), lv = v.length();
    // A left turn is convex on a counter-clockwise line. Writing the tests negated also rejects
    // NaN, such as the 0/0 below when an edge has no length.
    if (!(u.cross(v) >= 0.0))
        return 0;
    // The left side is the cosine of the angle between the two edges at the tip, and c that of the
    // limit. With a limit of 60 degrees c is 0.5; a 30 degree tip gives 0.87 and passes.
    if (!(-(u.dot(v)) / (lu * lv) >= c))
        return 0;
    if (a && b) {
        *a = pa - u * (x / lu);
        *b = pa + v * (x / lv);
    }
    return 1;
}

// Works on doubled points, which mark the corners, in two passes: the first removes points
// crowding a sharp tip, the second replaces the tip by two cut-back points. The angle is in
// degrees.
int PolyShape2::sharpenCorners(double angle, double cutDistance)
{
    double c = std::cos(angle * 0.01745329278);
    PolyLineSet set;
    set.fromPolyShape(*this);
    qrqrArray<int> flags(0, 10);
    qrqrArray<Vector2> kept(0, 10);
    qrqrArray<qrqrArray<Vector2>> pass1(0, 10);
    for (int li = 0; li < set.lines.count(); ++li) {
        const qrqrArray<Vector2>& pts = set.lines.item(li);
        int n = pts.count();
        flags.setCount(n);
        for (int k = 0; k < n; ++k)
            flags.item(k) = 0;
        for (int j = 0; j < n; ++j) {
            if (!IsShortSharpCorner(pts, flags, j, c, 0.0, nullptr, nullptr))
                continue;
            const Vector2 pj = pts.item(j);
            int stopBack = (j + 1) % n;
            int k = (j + n - 1) % n;
            // 0.0625 is 0.25 squared. The walk ends at the first point farther away, so a distant
            // part of the loop that passes near the tip keeps its points.
            for (int steps = 0; steps < n && k != stopBack && Vector2::distanceSquared(pts.item(k), pj) <= 0.0625;
                 ++steps) {
                flags.item(k) = 1;
                k = (k + n - 1) % n;
            }
            k = (j + 2) % n;
            for (int steps = 0; steps < n && k != j && Vector2::distanceSquared(pts.item(k), pj) <= 0.0625;
                 ++steps) {
                flags.item(k) = 1;
                k = (k + 1) % n;
            }
        }
        kept.clear();
        for (int k = 0; k < n; ++k) {
            if (!flags.item(k))
                kept.append(pts.item(k));
        }
        if (kept.count() > 2) {
            int slot = pass1.appendSlot();
            pass1.item(slot) = kept;
        }
    }
    qrqrArray<Vector2> out(0, 10);
    for (int li = 0; li < pass1.count(); ++li) {
        qrqrArray<Vector2>& pts = pass1.item(li);
        int n = pts.count();
        flags.setCount(n);
        for (int k = 0; k < n; ++k)
            flags.item(k) = 0;
        out.clear();
        for (int k = 0; k < n; ++k) {
            Vector2 a, b;
            if (IsShortSharpCorner(pts, flags, k, c, cutDistance, &a, &b)) {
                // Both cut points go in twice, so they are doubled corners in their turn.
                out.append(a);
                out.append(a);
                out.append(b);
                out.append(b);
                ++k;
            } else if (k == 0 && IsShortSharpCorner(pts, flags, n - 1, c, cutDistance, nullptr, nullptr)) {
                // point 0 is replaced when k reaches n - 1
            } else {
                out.append(pts.item(k));
            }
        }
        // Stored only after the whole loop is done, because the corner tests must see the
        // unchanged points.
        pts = out;
    }
    set.lines.clear();
    for (int li = 0; li < pass1.count(); ++li) {
        int slot = set.lines.appendSlot();
        set.lines.item(slot) = pass1.item(li);
    }
    set.toPolyShape(*this);
    return 0;
}

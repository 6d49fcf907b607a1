/*
 * Treats an ordered list of Curve2 pieces as one outline that can be evaluated, normalized and
 * turned into path segments. cleanUp drops degenerate pieces and closes small gaps, so it belongs
 * before computeAttachments, which records in flag bits which ends meet. emitPaths reads those
 * bits to decide where one path stops and the next begins, so they must be current. A position
 * from 0 to 1 is shared out between the pieces by their stored lengths, which updateLength has to
 * refresh after points move.
 */
#include <cmath>

#include "geometry2d/InputProfile2.h"
#include "geometry2d/Planar2.h"

namespace {

// Compares each axis by itself: (1, 1) matches (1.00005, 1) but not (1.001, 1).
bool EndsMatch(const Vector2& a, const Vector2& b)
{
    return std::fabs(a.x - b.x) <= 0.0001 && std::fabs(a.y - b.y) <= 0.0001;
}

// True when the angle between two normals is below the crease angle; a dot
// product that rounding puts outside [-1, 1] counts as smooth.
bool SmoothJoint(const Vector2& a, const Vector2& b, double crease)
{
    // Normalized here because flattenLinear delivers normals as long as their segments.
    double d = NormalizeVector2(a).dot(NormalizeVector2(b));
    // The negated range test also catches a NaN product, which then counts as smooth.
    if (!(d >= -1.0 && d <= 1.0))
        return true;
    // A dot product of 0.5 gives 60 degrees: a corner for a crease angle of 45, smooth for one of
    // 80.
    return std::acos(d) * 180.0 / 3.1415927 < crease;
}

}  // namespace

CompositeCurve2::CompositeCurve2() : curves(0, 2)
{
    RegisterKeywordsOnce(this, &CompositeCurve2::registerKeywords);
}

// The base is copied in the initializer list because the assignment in the body carries over
// flags_ and curves only.
CompositeCurve2::CompositeCurve2(const CompositeCurve2& source) : SceneRecord(source), curves(0, 2)
{
    RegisterKeywordsOnce(this, &CompositeCurve2::registerKeywords);
    *this = source;
}

CompositeCurve2& CompositeCurve2::operator=(const CompositeCurve2& source)
{
    if (this == &source)
        return *this;
    flags_ = source.flags_;
    curves = source.curves;
    return *this;
}

CompositeCurve2::~CompositeCurve2()
{
}

// Only the value 1 sets the bits; other numbers, 2 or -1 included, clear them.
void CompositeCurve2::setFlag(int bits, int on)
{
    if (on == 1)
        flags_ |= bits;
    else
        flags_ &= ~bits;
}

void CompositeCurve2::computeAttachments()
{
    int n = curves.count();
    if (n == 0)
        return;
    // Old bits go first, since the joints below only ever add bits and a joint that has come apart
    // would keep its mark.
    for (int i = 0; i < n; ++i)
        curves.item(i).setFlag(Curve2::AttachedHead | Curve2::AttachedTail | Curve2::Closed, 0);
    setFlag(Closed, 0);
    // Both helpers fail for a piece without points, which therefore breaks the joint on either
    // side of it.
    auto first = [this](int i, Vector2* p) {
        const Curve2& c = curves.item(i);
        if (c.pointCount() == 0)
            return false;
        *p = c.point(0);
        return true;
    };
    auto last = [this](int i, Vector2* p) {
        const Curve2& c = curves.item(i);
        if (c.pointCount() == 0)
            return false;
        *p = c.point(c.pointCount() - 1);
        return true;
    };
    Vector2 a, b;
    // A lone piece carries Closed itself along with the outline; among several pieces only the
    // outline gets it.
    if (n == 1) {
        if (first(0, &a) && last(0, &b) && EndsMatch(b, a)) {
            curves.item(0).setFlag(Curve2::Closed, 1);
            setFlag(Closed, 1);
        }
        return;
    }
    bool allJoined = true;
    for (int i = 0; i + 1 < n; ++i) {
        if (last(i, &a) && first(i + 1, &b) && EndsMatch(a, b)) {
            curves.item(i).setFlag(Curve2::AttachedTail, 1);
            curves.item(i + 1).setFlag(Curve2::AttachedHead, 1);
        } else {
            allJoined = false;
        }
    }
    // The joint from last to first is marked even when an inner one is broken, but the outline is
    // closed only if all of them hold.
    if (last(n - 1, &a) && first(0, &b) && EndsMatch(a, b)) {
        curves.item(n - 1).setFlag(Curve2::AttachedTail, 1);
        curves.item(0).setFlag(Curve2::AttachedHead, 1);
        if (allJoined)
            setFlag(Closed, 1);
    }
}

void CompositeCurve2::cleanUp()
{
    // Runs backwards so that a removal doesn't shift the pieces still to be visited.
    for (int i = curves.count() - 1; i >= 0; --i) {
        int removed = 0;
        curves.item(i).cleanUp(&removed);
        // A piece that had no points to begin with reports 0 removed and stays in the list, so the
        // loops elsewhere test the point count.
        if (removed != 0 && curves.item(i).type() == Curve2::Empty)
            curves.removeRange(i, 1, false);
    }
    int n = curves.count();
    // Moves each tail onto the head of the following piece, the last onto the first, when they are
    // less than 0.1 apart. The two ends are then equal, which the much tighter EndsMatch accepts.
    for (int i = n - 1; i >= 0; --i) {
        Curve2& c = curves.item(i);
        const Curve2& next = curves.item(i == n - 1 ? 0 : i + 1);
        if (c.pointCount() == 0 || next.pointCount() == 0)
            continue;
        Vector2 b = next.point(0);
        Vector2& a = c.pointRef(c.pointCount() - 1);
        if (Vector2::distance(a, b) < 0.1)
            a = b;
    }
    curves.compact();
}

Vector2 CompositeCurve2::pointAt(double t, Vector2* normal) const
{
    int n = curves.count();
    if (n == 0)
        return Vector2();  // a loop without pieces
    if (t <= 0.0)
        return curves.item(0).pointAt(0.0, normal);
    if (t >= 1.0)
        return curves.item(n - 1).pointAt(1.0, normal);
    double total = 0.0;
    for (int i = 0; i < n; ++i)
        total += curves.item(i).length();
    // With pieces of length 2 and 3 and t = 0.6, target is 3; the first piece ends at 2, so the
    // second is evaluated at (3 - 2) / 3. While the total is positive, a piece of zero length is
    // passed over, because target is already beyond travelled.
    double target = total * t;
    double travelled = 0.0;
    for (int i = 0; i < n; ++i) {
        double l = curves.item(i).length();
        if (target <= travelled + l)
            return curves.item(i).pointAt((target - travelled) / l, normal);
        travelled += l;
    }
    // A NaN t fails every comparison above and ends here.
    return Vector2();
}

// Takes the first piece whose head lies at or left of x and whose tail lies at or right of it, so
// pieces have to run from left to right. normalizeToUnitBox turns the outline that way, and its 0
// to 1 range is what pointAtX searches. An x that no piece covers gives 0.
double CompositeCurve2::yAtX(double x, Vector2* normal) const
{
    for (int i = 0; i < curves.count(); ++i) {
        const Curve2& c = curves.item(i);
        if (c.pointCount() == 0)
            continue;
        if (c.point(0).x <= x && c.point(c.pointCount() - 1).x >= x)
            return c.pointAtX(x, normal).y;
    }
    return 0.0;
}

// Collects flattened pieces in path while they are attached and smooth or creased joints follow,
// then hands each finished run to the builder. A flatten error is returned at once, with the
// segments added earlier left in the builder.
int CompositeCurve2::emitPaths(double tolerance, double crease, Path2Builder& builder) const
{
    qrqrArray<Vector2> path(512, 512), pathNormals(512, 512);
    qrqrArray<Vector2> piece(64, 64), pieceNormals(64, 64);
    qrqrArray<int> pointIds(0, 10), normalIds(0, 10), uvIds(0, 10);
    int n = curves.count();
    for (int i = 0; i < n; ++i) {
        const Curve2& c = curves.item(i);
        int result = c.flatten(tolerance, piece, pieceNormals);
        if (result != 0)
            return result;
        int skip = 0;
        // At a smooth joint the shared point is kept once, with the earlier normal. At a crease
        // both copies stay, so each side keeps its own normal.
        if (i > 0 && path.count() > 0 && piece.count() > 0 &&
            SmoothJoint(pathNormals.item(pathNormals.count() - 1), pieceNormals.item(0), crease))
            skip = 1;
        for (int k = skip; k < piece.count(); ++k) {
            path.append(piece.item(k));
            pathNormals.append(pieceNormals.item(k));
        }
        // The last piece ends the run even if its tail is attached, since the outline's first
        // piece is already behind it.
        bool continues = c.testFlag(Curve2::AttachedTail) && !c.testFlag(Curve2::Closed) && i < n - 1;
        if (!continues && path.count() > 0) {
            int used = path.count();
            int kind;
            if (c.testFlag(Curve2::Closed) || testFlag(Closed)) {
                kind = 0;
                // A closed run ends on its starting point; the repeat is dropped when the joint is
                // smooth and kept at a crease for its second normal.
                if (used > 1 && SmoothJoint(pathNormals.item(used - 1), pathNormals.item(0), crease))
                    --used;
            } else {
                kind = 2;
            }
            pointIds.setCount(used);
            normalIds.setCount(used);
            uvIds.setCount(used);
            double total = 0.0;
            for (int k = 0; k < used; ++k) {
                pointIds.item(k) = builder.addPoint(path.item(k));
                normalIds.item(k) = builder.addNormal(pathNormals.item(k));
                if (k > 0)
                    total += Vector2::distance(path.item(k), path.item(k - 1));
            }
            // u falls from 1 to 0 with the distance covered: points at 0, 1 and 4 along the run
            // get 1, 0.75 and 0.
            double s = 0.0;
            for (int k = 0; k < used; ++k) {
                double u;
                if (k == 0) {
                    u = 1.0;
                } else {
                    s += Vector2::distance(path.item(k), path.item(k - 1));
                    // All points coinciding: spread u evenly by index instead.
                    u = total > 0.0 ? 1.0 - s / total : 1.0 - static_cast<double>(k) / (used - 1);
                }
                uvIds.item(k) = builder.addUV(Vector2(u, 0.0));
            }
            builder.addSegment(kind, 0, used, pointIds.data(), used, normalIds.data(), used, uvIds.data());
            path.clear();
            pathNormals.clear();
        }
        // flatten leaves its outputs untouched for an undrawable piece, so without this the
        // previous points would be emitted again.
        piece.clear();
        pieceNormals.clear();
    }
    return 0;
}

void CompositeCurve2::appendBreakParameters(qrqrArray<double>& out) const
{
    double total = 0.0;
    for (int i = 0; i < curves.count(); ++i)
        total += curves.item(i).length();
    double offset = 0.0;
    for (int i = 0; i < curves.count(); ++i) {
        curves.item(i).appendBreakParameters(offset, total, out);
        offset += curves.item(i).length();
    }
}

int CompositeCurve2::locateVertex(Vector2* point, double tolerance, double* fraction) const
{
    double travelled = 0.0, total = 0.0;
    int n = curves.count();
    for (int i = 0; i < n; ++i) {
        // On a miss the piece has added its whole length to travelled; on a hit, only the part up
        // to the vertex. For pieces of length 2 and 3, a hit on the first tail gives 2 / 5 = 0.4.
        if (curves.item(i).locateVertex(point, tolerance, &travelled)) {
            for (int k = i; k < n; ++k)
                total += curves.item(k).length();
            *fraction = travelled / total;
            return 1;
        }
        total += curves.item(i).length();
    }
    return 0;
}

void CompositeCurve2::reverse()
{
    int n = curves.count();
    // Swapping from both ends leaves a middle piece in place: A B C becomes C B A. Each piece must
    // then be turned as well, or tails would no longer meet heads.
    for (int i = 0; i < n - 1 - i; ++i) {
        Curve2 t = curves.item(i);
        curves.item(i) = curves.item(n - 1 - i);
        curves.item(n - 1 - i) = t;
    }
    for (int i = 0; i < n; ++i)
        curves.item(i).reverse();
}

// source must be another outline, because its count is read again on each pass. Attachment bits
// come along with the pieces, while this outline's own Closed bit isn't touched.
void CompositeCurve2::appendMovedCopy(const CompositeCurve2& source, double dx, double dy)
{
    for (int i = 0; i < source.curves.count(); ++i) {
        int k = curves.appendSlot();
        curves.item(k).assignMoved(source.curves.item(i), dx, dy);
    }
}

void CompositeCurve2::makeEmpty()
{
    for (int i = 0; i < curves.count(); ++i)
        curves.item(i).makeEmpty();
    curves.freeAll();
}

void CompositeCurve2::normalizeToUnitBox()
{
    int n = curves.count();
    if (n > 0) {
        const Curve2& first = curves.item(0);
        const Curve2& last = curves.item(n - 1);
        if (first.pointCount() > 0 && last.pointCount() > 0 &&
            last.point(last.pointCount() - 1).x < first.point(0).x)
            reverse();
    }
    Box2 box;
    for (int i = 0; i < n; ++i) {
        const Curve2& c = curves.item(i);
        int m = c.pointCount();
        for (int k = 0; k < m; ++k) {
            // Inner control points of a three or four point Bezier don't count towards the box, so
            // after scaling their y can lie outside 0 to 1.
            bool control = c.type() == Curve2::Bezier && ((m == 3 && k == 1) || (m == 4 && (k == 1 || k == 2)));
            if (!control)
                box.extend(c.point(k));
        }
    }
    double w = box.x.max - box.x.min, h = box.y.max - box.y.min;
    // An extent under 0.001 is only shifted, which avoids dividing by almost nothing. For x from 2
    // to 6 the factor is 0.25, and 3 becomes 0.25.
    double sx = std::fabs(w) >= 0.001 ? 1.0 / w : 1.0;
    double sy = std::fabs(h) >= 0.001 ? 1.0 / h : 1.0;
    Vector2 firstPoint;
    bool haveFirst = false;
    for (int i = 0; i < n; ++i) {
        Curve2& c = curves.item(i);
        for (int k = 0; k < c.pointCount(); ++k) {
            Vector2& p = c.pointRef(k);
            p = Vector2((p.x - box.x.min) * sx, (p.y - box.y.min) * sy);
            // Rounding near the borders is snapped away so that x values of exactly 0 and 1 exist
            // for yAtX to hit.
            if (p.x < 0.0001)
                p.x = 0.0;
            if (p.x > 0.9999)
                p.x = 1.0;
            if (!haveFirst) {
                firstPoint = p;
                haveFirst = true;
            }
        }
        if (i == n - 1 && haveFirst && c.pointCount() > 0) {
            Vector2& tail = c.pointRef(c.pointCount() - 1);
            // A final height within 0.1 of the first is made equal to it. This precedes
            // updateLength so that the stored length includes the move.
            if (std::fabs(tail.y - firstPoint.y) < 0.1)
                tail.y = firstPoint.y;
        }
        c.updateLength();
    }
}

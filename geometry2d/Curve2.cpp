/*
 * Stores a single 2D piece, a polyline or a Bezier curve of any degree, and evaluates, flattens,
 * measures and edits it. Curve2Points keeps the points in inline slots until they outgrow them,
 * then in an allocated block. The type decides how the points are read, and isDrawable guards the
 * methods that need at least two of them. length_ is a stored value which pointAt and the break
 * parameters rely on, so edits that change the shape need updateLength afterwards. Bezier
 * evaluation goes through one shared working array, which flattening, searching and measuring all
 * reach by way of pointAt.
 */
#include "geometry2d/Curve2.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "geometry2d/Planar2.h"

namespace {

// Smallest flattening tolerance: zero, negative or NaN tolerances (flatness
// values read from files) would refine for ever.
const double kMinFlatness = 1e-6;
// Refinement passes and points per piece are capped as well.
const int kMaxRefinePasses = 40;
const int kMaxFlattenedPoints = 16384;

// Shared working array of Bezier evaluation; keeps its storage between
// evaluations (not re-entrant).
qrqrArray<Vector2>& BezierWork()
{
    static qrqrArray<Vector2> work(0, 10);
    return work;
}

// Turns v a quarter counterclockwise and keeps its length: (3, 0) becomes (0, 3). Callers
// normalize where a unit vector is needed.
Vector2 LeftPerpendicular(const Vector2& v)
{
    return Vector2(-v.y, v.x);
}

}  // namespace

// data_ has to point at this object's own slots before the assignment, which writes through it;
// taking over the source's pointer would share its storage.
Curve2Points::Curve2Points(const Curve2Points& source) : data_(inline_)
{
    *this = source;
}

Curve2Points& Curve2Points::operator=(const Curve2Points& source)
{
    if (this == &source)
        return *this;
    // Storage is replaced only when too small. freeAll sets the count to 0 first, so setCapacity
    // doesn't copy points that are about to be overwritten.
    if (source.count_ > capacity_) {
        freeAll();
        setCapacity(source.count_);
    }
    std::copy(source.data_, source.data_ + source.count_, data_);
    count_ = source.count_;
    return *this;
}

const Vector2& Curve2Points::at(int i) const
{
    if (i < 0 || i >= count_)
        qrqr_detail::ReportRangeError(i);
    return data_[i];
}

void Curve2Points::appendGrowing(const Vector2& p)
{
    Vector2 copy = p;  // p may be one of the points
    // Checked before the doubling, which would otherwise overflow int.
    if (capacity_ > INT_MAX / 2)
        ThrowOutOfMemory();
    setCapacity(capacity_ * 2);
    data_[count_++] = copy;
}

// Appends first to gain a slot, then shifts the rest up. Inserting X after index 0 of A B C gives
// A B C X, then A B B C, then A X B C. Index -1 inserts at the front; an index below that, or at
// or past the last point, leaves X at the end.
void Curve2Points::insertAfter(const Vector2& p, int i)
{
    Vector2 copy = p;
    int at = i + 1;
    append(copy);
    if (at < 0 || at >= count_ - 1)
        return;
    std::copy_backward(data_ + at, data_ + count_ - 1, data_ + count_);
    data_[at] = copy;
}

// The index isn't checked here; removePoint does that for outside callers. Capacity stays as it
// was until compact.
void Curve2Points::remove(int i)
{
    std::copy(data_ + i + 1, data_ + count_, data_ + i);
    --count_;
}

void Curve2Points::freeAll()
{
    release();
    count_ = 0;
}

void Curve2Points::compact()
{
    // Inline slots can't shrink. A block whose points fit the inline slots again is given up
    // altogether.
    if (data_ != inline_ && count_ < capacity_)
        setCapacity(count_);
}

// Moves the points into storage for `capacity` points: the inline slots when
// they suffice, else a new block.
void Curve2Points::setCapacity(int capacity)
{
    Vector2* block = capacity <= kInline ? inline_
                                         : static_cast<Vector2*>(qrqr_detail::AllocBlock(capacity, sizeof(Vector2),
                                                                                         alignof(Vector2)));
    // The block equals data_ only when inline storage is asked for and already in use. Otherwise
    // the points are copied before release frees the old block, and the new pointer and capacity
    // are set after it, since release resets both. capacity must not be below count_.
    if (block != data_) {
        std::copy(data_, data_ + count_, block);
        release();
        data_ = block;
        capacity_ = capacity <= kInline ? kInline : capacity;
    }
}

void Curve2Points::release()
{
    // FreeBlock needs the old capacity, so the members are reset only afterwards. count_ is left
    // to the caller.
    if (data_ != inline_)
        qrqr_detail::FreeBlock(data_, capacity_, sizeof(Vector2), alignof(Vector2));
    data_ = inline_;
    capacity_ = kInline;
}

Curve2::Curve2()
{
    RegisterKeywordsOnce(this, &Curve2::registerKeywords);
}

Curve2::Curve2(const Curve2& source)
    : SceneRecord(source),
      flags_(source.flags_),
      type_(source.type_),
      points_(source.points_),
      length_(source.length_)
{
    RegisterKeywordsOnce(this, &Curve2::registerKeywords);
}

// Copies the curve's own members, the stored length included, and leaves the target's SceneRecord
// part alone.
Curve2& Curve2::operator=(const Curve2& source)
{
    if (this == &source)
        return *this;
    flags_ = source.flags_;
    type_ = source.type_;
    length_ = source.length_;
    points_ = source.points_;
    return *this;
}

void Curve2::setFlag(int bits, int on)
{
    // As in CompositeCurve2, only the value 1 sets bits. The casts bring the int result back to
    // the 16 bits of flags_.
    if (on == 1)
        flags_ = static_cast<uint16_t>(flags_ | bits);
    else
        flags_ = static_cast<uint16_t>(flags_ & ~bits);
}

// An index out of range is ignored.
void Curve2::removePoint(int index)
{
    if (index >= 0 && index < points_.count())
        points_.remove(index);
}

void Curve2::makeEmpty()
{
    flags_ = 0;
    type_ = Empty;
    points_.freeAll();
}

// Two points are the least that give a direction, so callers that pass this test may read the
// first two and the last two points.
bool Curve2::isDrawable() const
{
    return (type_ == Linear || type_ == Bezier) && points_.count() >= 2;
}

// For a polyline t is a fraction of the stored length; for a Bezier it is the curve parameter,
// which isn't proportional to distance. t is expected within 0 to 1. An undrawable curve gives the
// origin and leaves normal unset.
Vector2 Curve2::pointAt(double t, Vector2* normal) const
{
    if (!isDrawable())
        return Vector2();
    int n = points_.count();
    if (type_ == Linear) {
        double target = t * length_;
        double travelled = 0.0;
        for (int i = 1; i < n; ++i) {
            const Vector2& a = points_.item(i - 1);
            const Vector2& b = points_.item(i);
            double d = Vector2::distance(a, b);
            // Coinciding points have no direction and would divide by zero below.
            if (d == 0.0)
                continue;
            if (target <= travelled + d) {
                // For x values 0, 1 and 4 and t = 0.5, target is 2. The first segment ends at 1,
                // so u = (2 - 1) / 3 in the second, and the result is x = 2.
                double u = (target - travelled) / d;
                if (normal)
                    *normal = NormalizeVector2(LeftPerpendicular(b - a));
                return b * u + a * (1.0 - u);
            }
            travelled += d;
        }
        return Vector2();
    }
    qrqrArray<Vector2>& q = BezierWork();
    q.setCount(n);
    for (int i = 0; i < n; ++i)
        q.item(i) = points_.item(i);
    // Repeated interpolation (de Casteljau) in place: each round leaves one point fewer, and going
    // upwards reads q[j + 1] before it is overwritten. Four points shrink to three, then two. It
    // stops there because the last two give the tangent for the normal as well as the final point.
    for (int k = n; k >= 3; --k) {
        for (int j = 0; j <= k - 2; ++j)
            q.item(j) = q.item(j + 1) * t + q.item(j) * (1.0 - t);
    }
    if (normal)
        *normal = NormalizeVector2(LeftPerpendicular(q.item(1) - q.item(0)));
    return q.item(1) * t + q.item(0) * (1.0 - t);
}

// Bisects for the parameter whose point has the given x, with x itself as first guess. This needs
// a curve whose x rises along it within 0 to 1. For 0.25, a first point at x = 0.1 moves lo to
// 0.25 and the next try to 0.625.
Vector2 Curve2::pointAtX(double x, Vector2* normal) const
{
    double target = x < 0.0 ? 0.0 : (x > 1.0 ? 1.0 : x);
    double lo = 0.0, hi = 1.0, s = target;
    Vector2 p = pointAt(s, normal);
    // The second condition ends the search when no point comes close enough: about 14 halvings
    // bring the interval below 0.0001. The last point tried is then the answer.
    while (std::fabs(p.x - target) > 0.0001 && hi - lo > 0.0001) {
        if (p.x <= target)
            lo = s;
        else
            hi = s;
        s = lo + (hi - lo) * 0.5;
        p = pointAt(s, normal);
    }
    return p;
}

// The same search by height, so y has to rise along the curve.
double Curve2::xAtY(double y) const
{
    double target = y < 0.0 ? 0.0 : (y > 1.0 ? 1.0 : y);
    double lo = 0.0, hi = 1.0, s = target;
    Vector2 normal;
    Vector2 p = pointAt(s, &normal);
    while (std::fabs(p.y - target) > 0.0001 && hi - lo > 0.0001) {
        if (p.y <= target)
            lo = s;
        else
            hi = s;
        s = lo + (hi - lo) * 0.5;
        p = pointAt(s, &normal);
    }
    return p.x;
}

// The direction points out of the curve, away from the second point: for (0, 0) to (1, 0) it is
// (-1, 0) here and (1, 0) in tailPoint.
void Curve2::headPoint(Vector2* point, Vector2* direction) const
{
    if (!isDrawable()) {
        *point = Vector2();
        *direction = Vector2();
        return;
    }
    *point = points_.item(0);
    *direction = NormalizeVector2(points_.item(0) - points_.item(1));
}

void Curve2::tailPoint(Vector2* point, Vector2* direction) const
{
    if (!isDrawable()) {
        *point = Vector2();
        *direction = Vector2();
        return;
    }
    int n = points_.count();
    *point = points_.item(n - 1);
    *direction = NormalizeVector2(points_.item(n - 1) - points_.item(n - 2));
}

// Returns -1 for an unknown type. A result of 0 doesn't promise output, so callers that reuse
// their arrays must clear them between curves, as emitPaths does.
int Curve2::flatten(double tolerance, qrqrArray<Vector2>& points, qrqrArray<Vector2>& normals) const
{
    if (type_ != Linear && type_ != Bezier && type_ != Empty)
        return -1;
    if (!isDrawable())
        return 0;  // Empty, or too few points: the outputs stay untouched
    if (type_ == Linear)
        flattenLinear(points, normals);
    else
        flattenBezier(tolerance, points, normals);
    return 0;
}

void Curve2::flattenLinear(qrqrArray<Vector2>& points, qrqrArray<Vector2>& normals) const
{
    points.clear();
    normals.clear();
    int n = points_.count();
    if (n < 2)
        return;
    const Curve2Points& p = points_;
    points.append(p.item(0));
    normals.append(LeftPerpendicular(p.item(1) - p.item(0)));
    // Inner points are written twice, with the normal of the segment before and of the one after,
    // so corners stay sharp. Three points give four entries. The normals aren't of unit length.
    for (int i = 1; i <= n - 2; ++i) {
        points.append(p.item(i));
        normals.append(LeftPerpendicular(p.item(i) - p.item(i - 1)));
        points.append(p.item(i));
        normals.append(LeftPerpendicular(p.item(i + 1) - p.item(i)));
    }
    points.append(p.item(n - 1));
    normals.append(LeftPerpendicular(p.item(n - 1) - p.item(n - 2)));
    // The closing segment is added only if the ends are more than 0.01 apart; otherwise the points
    // already close the shape.
    if (testFlag(Closed) && Vector2::distance(p.item(0), p.item(n - 1)) > 0.01) {
        points.append(p.item(0));
        normals.append(LeftPerpendicular(p.item(0) - p.item(n - 1)));
    }
}

// Samples the curve once per control point, thins out samples that lie nearly straight, then
// refines where the polyline still bends by more than the tolerance. Points, normals and
// parameters move in step in three arrays.
void Curve2::flattenBezier(double tolerance, qrqrArray<Vector2>& points, qrqrArray<Vector2>& normals) const
{
    points.clear();
    normals.clear();
    int n = points_.count();
    if (n < 2)
        return;
    double tol = tolerance > kMinFlatness ? tolerance : kMinFlatness;  // NaN too
    qrqrArray<Vector2> a(0, 10), b(0, 10);
    qrqrArray<double> t(0, 10);
    for (int i = 0; i < n; ++i) {
        double ti = static_cast<double>(i) / (n - 1);
        Vector2 normal;
        Vector2 p = pointAt(ti, &normal);
        a.append(p);
        b.append(normal);
        t.append(ti);
        int c = a.count();
        if (c > 2) {
            Line2 chord(a.item(c - 1), a.item(c - 3));
            // A middle sample close to the chord of its neighbours is replaced by the newest one,
            // so the first and last samples survive.
            if (std::fabs(chord.signedDistance(a.item(c - 2))) < tol) {
                a.item(c - 2) = a.item(c - 1);
                b.item(c - 2) = b.item(c - 1);
                t.item(c - 2) = t.item(c - 1);
                a.setCount(c - 1);
                b.setCount(c - 1);
                t.setCount(c - 1);
            }
        }
    }
    qrqrArray<char> marks(0, 10);
    qrqrArray<Vector2> a2(0, 10), b2(0, 10);
    qrqrArray<double> t2(0, 10);
    for (int pass = 0; pass < kMaxRefinePasses; ++pass) {
        int c = a.count();
        marks.setCount(c);
        int marked = 0;
        for (int j = 0; j < c; ++j) {
            marks.item(j) = 0;
            if (j == 0 || j == c - 1)
                continue;
            // Marks samples too far from the line between their neighbours. The ends have only one
            // neighbour and stay unmarked.
            Line2 chord(a.item(j - 1), a.item(j + 1));
            if (std::fabs(chord.signedDistance(a.item(j))) > tol) {
                marks.item(j) = 1;
                ++marked;
            }
        }
        // A mark adds at most two samples, one on each side, so this bounds the size of the next
        // pass. Stopping here keeps the result of the previous pass.
        if (marked == 0 || c + 2 * marked > kMaxFlattenedPoints)
            break;
        a2.clear();
        b2.clear();
        t2.clear();
        a2.append(a.item(0));
        b2.append(b.item(0));
        t2.append(t.item(0));
        for (int j = 1; j < c; ++j) {
            // A span is halved when either end is marked. With samples at 0, 0.5 and 1 and the
            // middle one marked, the next pass holds 0, 0.25, 0.5, 0.75 and 1.
            if (marks.item(j - 1) || marks.item(j)) {
                double tm = (t.item(j - 1) + t.item(j)) * 0.5;
                Vector2 normal;
                Vector2 p = pointAt(tm, &normal);
                a2.append(p);
                b2.append(normal);
                t2.append(tm);
            }
            a2.append(a.item(j));
            b2.append(b.item(j));
            t2.append(t.item(j));
        }
        a = a2;
        b = b2;
        t = t2;
    }
    points = a;
    normals = b;
    // The added closing point repeats the first normal.
    if (testFlag(Closed) && points.count() > 0 &&
        Vector2::distance(points.item(0), points.item(points.count() - 1)) > 0.01) {
        Vector2 p0 = points.item(0), n0 = normals.item(0);
        points.append(p0);
        normals.append(n0);
    }
}

void Curve2::updateLength()
{
    length_ = 0.0;
    if (!isDrawable())
        return;
    if (type_ == Linear) {
        for (int i = 1; i < points_.count(); ++i)
            length_ += Vector2::distance(points_.item(i), points_.item(i - 1));
        return;
    }
    // A Bezier is measured along its flattened form at a fixed tolerance, so the length doesn't
    // depend on the one used for output.
    qrqrArray<Vector2> pts(64, 64), normals(64, 64);
    flattenBezier(0.1, pts, normals);
    double sum = 0.0;
    for (int i = 1; i < pts.count(); ++i)
        sum += Vector2::distance(pts.item(i), pts.item(i - 1));
    length_ = sum;
}

void Curve2::cleanUp(int* removed)
{
    int count = 0;
    if (type_ == Linear) {
        int last = points_.count() - 1;
        // Walks from the end and removes earlier points within 0.1 of the one being kept. The last
        // point survives, while the head may go: x values 0, 0.05 and 1 become 0.05 and 1.
        while (last >= 1) {
            int prev = last - 1;
            while (prev >= 0 && Vector2::distance(points_.item(last), points_.item(prev)) <= 0.1) {
                points_.remove(prev);
                --prev;
                // Removing an earlier point shifts the kept one down by one index.
                --last;
                ++count;
            }
            --last;
        }
        // A single leftover point counts as removed although it is still stored. The nonzero count
        // together with Empty is what lets CompositeCurve2::cleanUp drop the piece.
        if (points_.count() <= 1) {
            type_ = Empty;
            count += points_.count();
        }
    } else if (type_ == Bezier) {
        int n = points_.count();
        if (n < 2) {
            // Too few points to be a curve.
            type_ = Empty;
            count = n;
        } else if (Vector2::distance(points_.item(0), points_.item(n - 1)) < 0.1 &&
                   Vector2::distance(points_.item(0), points_.item(1)) < 0.1) {
            type_ = Empty;
            count = n;
        }
    }
    if (removed)
        *removed = count;
    points_.compact();
}

// accumulated enters as the length of the pieces before this one and leaves as the length up to
// the vertex found, or past the whole piece on a miss. A hit also snaps point onto the vertex. A
// Bezier offers only its two ends.
int Curve2::locateVertex(Vector2* point, double tolerance, double* accumulated) const
{
    if (!isDrawable())
        return 0;
    int n = points_.count();
    if (type_ == Bezier) {
        if (*accumulated == 0.0 && Vector2::distance(points_.item(0), *point) <= tolerance) {
            *point = points_.item(0);
            return 1;
        }
        if (Vector2::distance(points_.item(n - 1), *point) <= tolerance) {
            *point = points_.item(n - 1);
            *accumulated += length_;
            return 1;
        }
        *accumulated += length_;
        return 0;
    }
    // The head is tested only at length 0, because later on it is taken to be the tail of the
    // piece before, which has been tested.
    for (int i = *accumulated == 0.0 ? 0 : 1; i < n; ++i) {
        double segment = i > 0 ? Vector2::distance(points_.item(i), points_.item(i - 1)) : 0.0;
        *accumulated += segment;
        if (Vector2::distance(points_.item(i), *point) <= tolerance) {
            *point = points_.item(i);
            return 1;
        }
    }
    return 0;
}

void Curve2::appendBreakParameters(double offset, double total, qrqrArray<double>& out) const
{
    // Only an offset of 0 writes the start; later pieces begin at a break already written. A
    // polyline with segments 1 and 1 followed by a Bezier of length 2 gives 0, 0.25, 0.5 and 1.
    if (offset == 0.0)
        out.append(0.0);
    if (!isDrawable())
        return;
    if (type_ == Linear) {
        double s = 0.0;
        for (int i = 1; i < points_.count(); ++i) {
            s += Vector2::distance(points_.item(i), points_.item(i - 1));
            out.append((offset + s) / total);
        }
    } else {
        out.append((offset + length_) / total);
    }
}

void Curve2::reverse()
{
    int n = points_.count();
    for (int i = 0, j = n - 1; i < j; ++i, --j)
        std::swap(points_.item(i), points_.item(j));
    // Head and tail trade places with the points, so their attachment bits must too. The length
    // stays the same.
    bool head = testFlag(AttachedHead), tail = testFlag(AttachedTail);
    setFlag(AttachedHead, tail ? 1 : 0);
    setFlag(AttachedTail, head ? 1 : 0);
}

// Leaves length_ as it was, so updateLength has to follow before the length is used.
void Curve2::scale(double sx, double sy)
{
    for (int i = 0; i < points_.count(); ++i) {
        points_.item(i).x *= sx;
        points_.item(i).y *= sy;
    }
}

void Curve2::translate(double dx, double dy)
{
    for (int i = 0; i < points_.count(); ++i) {
        points_.item(i).x += dx;
        points_.item(i).y += dy;
    }
}

void Curve2::assignMoved(const Curve2& source, double dx, double dy)
{
    *this = source;
    // A shift doesn't change distances, so the length copied from source remains right.
    translate(dx, dy);
}

void Curve2::normalizeToUnitBox()
{
    // Unlike the composite version, this box takes in Bezier control points, so all points end up
    // within 0 to 1, apart from rounding, in any direction that is scaled.
    Box2 box;
    for (int i = 0; i < points_.count(); ++i)
        box.extend(points_.item(i));
    double w = box.x.max - box.x.min, h = box.y.max - box.y.min;
    double sx = std::fabs(w) >= 0.001 ? 1.0 / w : 1.0;
    double sy = std::fabs(h) >= 0.001 ? 1.0 / h : 1.0;
    for (int i = 0; i < points_.count(); ++i) {
        Vector2& p = points_.item(i);
        p = Vector2((p.x - box.x.min) * sx, (p.y - box.y.min) * sy);
    }
    updateLength();
}

// The distribution shapes of the pose layout: rows and columns, ellipses in
// the three axis planes, the outline of a rectangle and the bend around a
// cylinder.  Each keeps a running offset of how far along the shape the
// objects placed so far reach, so that objects are spaced by their extents.
#include <algorithm>
#include <cmath>
#include <map>

#include "animation/AnimKeywords.h"
#include "animation/AnimPose.h"
#include "scene/SceneItem.h"

namespace {

constexpr double kDegreesToRadians = 0.01745329278;
constexpr double kRadiansToDegrees = 57.2957786667;
// Both ends of the turn are included, so there are 999 steps of about 0.36 degrees.
constexpr int kEllipseSamples = 1000;

// A point of the ellipse with its angle in degrees and the length of the curve from sample 0 up to
// it.
struct EllipseSample {
    Vector2 point;
    double angle;
    double arc;
};

// One row or column of a line layout.
struct LineBand {
    // lead and trail are how far the first and last objects reach beyond their pivots, so that
    // their edges and not their pivots meet the ends of the line. first is an index into entries.
    int count = 0;
    double lead = 0.0;
    double trail = 0.0;
    int first = 0;
};

// fmod keeps the sign of its argument, hence the second step: -90 becomes 270, and 360 becomes 0.
double Reduce360(double a)
{
    a = std::fmod(a, 360.0);
    return a < 0.0 ? a + 360.0 : a;
}

// Add 1 below 0, else subtract 1 above 1, once.
double WrapOnce(double f)
{
    if (f < 0.0)
        return f + 1.0;
    if (f > 1.0)
        return f - 1.0;
    return f;
}

void Place(AnimPose::LayoutEntry& e, const Vector3& pivot, const Vector3& rotation)
{
    e.object->transform() = PlacedTransform(e.object->transform(), pivot, rotation);
}

}  // namespace

// Keeps the origin of t and chooses the translation so that origin plus translation equals pivot.
// Nothing else of t is carried over, so an earlier rotation or scale is dropped.
Transform PlacedTransform(const Transform& t, const Vector3& pivot, const Vector3& rotation)
{
    Transform placed("trs", "xyz");
    Vector3 origin = t.origin();
    placed.setOrigin(origin);
    placed.setTranslate(pivot - origin);
    placed.setRotate(rotation);
    return placed;
}

void AnimPose::shapeRadii(double* rA, double* rB) const
{
    const double size = settings_.distributeSize();
    const double p1 = settings_.axisProportion();
    // Works out as p1 cubed over 250000, keeping the sign of p1. The sign decides which radius
    // shrinks, so the divisor never falls below 1: p1 of 50 gives 0.5 and rB = size / 1.02, p1 of
    // -50 does the same to rA, and 0 leaves both at size.
    const double e = ((500.0 * p1 / 500.0) * p1 / 500.0) * p1 / 500.0;
    *rA = e >= 0.0 ? size : SafeDivide(size, 1.0 - 0.04 * e);
    *rB = e <= 0.0 ? size : SafeDivide(size, 1.0 + 0.04 * e);
}

// Only the cylinder writes *radius; for the other shapes it stays as the caller set it. A type
// without a case here, such as DistributeNone or 0, leaves the objects where they are.
void AnimPose::distribute(std::vector<LayoutEntry>& entries, const Vector3& total, bool v4, double* radius)
{
    switch (settings_.distributeType()) {
    case AnimPoseSettings::HorizontalLine: distributeLine(entries, total, v4, true); break;
    case AnimPoseSettings::VerticalLine: distributeLine(entries, total, v4, false); break;
    case AnimPoseSettings::CircleX:
    case AnimPoseSettings::CircleY:
    case AnimPoseSettings::CircleZ: distributeEllipse(entries, total, v4, settings_.distributeType()); break;
    case AnimPoseSettings::Square: distributeSquare(entries, total, v4); break;
    case AnimPoseSettings::Cylinder:
        if (v4)
            distributeCylinder(entries, radius);
        break;
    default: break;
    }
}

// ---- Lines --------------------------------------------------------------------------------

void AnimPose::distributeLine(std::vector<LayoutEntry>& entries, const Vector3& total, bool v4, bool horizontal)
{
    const int n = static_cast<int>(entries.size());
    const double size = settings_.distributeSize();
    const double p2 = settings_.lineSpan();
    // At least one band to place objects in.
    const int bands = std::max(1, TruncToInt(settings_.lineCount()));
    // With fewer objects than bands only the first n bands are aimed at, while the spacing still
    // follows the full number of bands.
    const int m = std::min(bands, n);
    const double spacing = bands == 1 ? 0.0 : p2 / (bands - 1.0);
    const double half = bands == 1 ? 0.0 : p2 / 2.0;

    // How far along the whole run object i sits, as a fraction of total, when d is the summed size
    // of the objects before it.
    auto position = [&](int i, const Vector3& d) {
        const LayoutEntry& e = entries[i];
        if (!horizontal)
            return SafeDivide(e.size.y / 2 + d.y, total.y);
        return v4 ? SafeDivide(d.x - e.box.x.min, total.x) : SafeDivide(e.size.x / 2 + d.x, total.x);
    };
    // Four objects 10 wide with total.x 40 and two bands sit at 0.125, 0.375, 0.625 and 0.875,
    // which times 2 truncates to bands 0, 0, 1 and 1.
    auto bandOf = [&](double pos) {
        int b = TruncToInt(pos * m);
        if (b >= bands - 1)
            b = bands - 1;
        return b < 0 ? 0 : b;
    };
    auto lead = [&](int i) {
        const LayoutEntry& e = entries[i];
        if (!horizontal)
            return e.size.y / 2;
        return v4 ? -e.box.x.min : e.size.x / 2;
    };
    auto trail = [&](int i) {
        const LayoutEntry& e = entries[i];
        if (!horizontal)
            return e.size.y / 2;
        return v4 ? e.box.x.max : e.size.x / 2;
    };

    // First pass: count the objects of each band and note its end extents, which the second pass
    // needs before it can place anything. A std::map keeps the reference held in line valid while
    // band[b - 1] is looked up or inserted.
    std::map<int, LineBand> band;
    Vector3 d(0, 0, 0);
    int last = 0;
    for (int i = 0; i < n; ++i) {
        int b = bandOf(position(i, d));
        LineBand& line = band[b];
        if (line.count == 0) {
            line.lead = lead(i);
            line.first = i;
            if (b > 0 && i > 0)
                band[b - 1].trail = trail(i - 1);
        }
        ++line.count;
        d += entries[i].size;
        last = b;
    }
    // No later object opens a band after this one, so its trail has to be set here.
    if (n > 0)
        band[last].trail = trail(n - 1);

    // The second pass must advance d exactly as the first did, or bandOf would sort objects into
    // bands whose counts don't fit them.
    d = Vector3(0, 0, 0);
    for (int i = 0; i < n; ++i) {
        LayoutEntry& e = entries[i];
        int b = bandOf(position(i, d));
        const LineBand& line = band[b];
        double avail = size - line.lead - line.trail;
        if (!v4 && avail < 0.0)
            avail = 0.0;
        // Runs from 0 for the first object of the band to 1 for the last; a single object goes
        // halfway, which also avoids dividing by 0.
        double step = line.count > 1 ? double(i - line.first) / (line.count - 1) : 0.5;
        Vector3 pivot;
        if (horizontal) {
            double lift = v4 ? e.anchor.y + e.box.y.min : e.size.y / 2;
            // Band 0 is the top row: three rows over a span of 100 lie at 50, 0 and -50, each
            // raised by lift.
            pivot = Vector3(-size / 2 + line.lead + avail * step, (bands - b - 1.0) * spacing - half + lift, 0);
        } else {
            // Columns run from left to right, and the objects in each one from the top down.
            pivot = Vector3(b * spacing - half, size / 2 - line.lead - avail * step, 0);
        }
        Place(e, pivot, Vector3(0, 0, 0));
        d += e.size;
    }
}

// ---- Ellipses -----------------------------------------------------------------------------

void AnimPose::distributeEllipse(std::vector<LayoutEntry>& entries, const Vector3& total, bool v4, int shape)
{
    double rA, rB;
    shapeRadii(&rA, &rB);
    const double size = settings_.distributeSize();
    const double p2 = settings_.startAngle();
    // A signed share of a full turn. Start 90 with end -270 gives -1, which walks the ellipse the
    // other way; without v4 the end angle is ignored.
    const double span = v4 ? (settings_.endAngle() - p2) / 360.0 : 1.0;
    const bool aroundX = shape == AnimPoseSettings::CircleX;

    // Equal angles don't cut equal lengths from an ellipse, so the summed chord lengths serve to
    // find the angle for a given distance.
    std::vector<EllipseSample> table(kEllipseSamples);
    for (int j = 0; j < kEllipseSamples; ++j) {
        double a = double(j) / (kEllipseSamples - 1) * 360.0;
        double rad = a * kDegreesToRadians;
        table[j].angle = a;
        // The factor 5 has no effect on the result, as arcs are only compared with a fraction of
        // the perimeter built from the same points.
        table[j].point = Vector2(std::cos(rad) * 5 * rB, std::sin(rad) * 5 * rA);
        table[j].arc = j == 0 ? 0.0 : table[j - 1].arc + Vector2::distance(table[j].point, table[j - 1].point);
    }
    const double perimeter = table[kEllipseSamples - 1].arc;

    Vector3 d(0, 0, 0);
    for (size_t i = 0; i < entries.size(); ++i) {
        LayoutEntry& e = entries[i];
        // The first object skips its leading extent and so sits exactly at the start angle.
        // Without v4, two objects 10 wide with total.x 20 get offsets 0 and 10, which puts them on
        // opposite sides.
        if (i > 0)
            d += v4 ? Vector3(-e.box.x.min, e.size.y - e.anchor.y, e.size.z / 2) : e.size * 0.5;
        double ratio = aroundX ? SafeDivide(d.y, total.y) : SafeDivide(d.x, total.x);
        double f = WrapOnce(p2 / 360.0 + span * ratio);
        // Sample 0 stands if no arc reaches the target, as when f is still above 1 after a single
        // wrap.
        const EllipseSample* sample = &table[0];
        for (const EllipseSample& candidate : table) {
            if (candidate.arc >= f * perimeter) {
                sample = &candidate;
                break;
            }
        }
        double s = std::sin(sample->angle * kDegreesToRadians);
        double c = std::cos(sample->angle * kDegreesToRadians);
        Vector3 q;
        if (aroundX)
            q = Vector3(0, c * rB / 4, s * rA / 4);
        else if (shape == AnimPoseSettings::CircleY)
            q = Vector3(s * rA / 4, 0, c * rB / 4);
        else
            q = Vector3(s * rA / 4, c * rB / 4, 0);

        // Facing along the ellipse.
        double norm = std::sqrt(rA * rA * c * c + rB * rB * s * s);
        // The unit tangent of the sampled curve, the derivative of (rB cos, rA sin).
        Vector2 t(SafeDivide(-rB * s, norm), SafeDivide(rA * c, norm));
        // Rounding can push t.y just past 1 or -1, where acos gives NaN.
        double k = std::max(-1.0, std::min(1.0, t.y));
        double alpha = std::acos(k) * kRadiansToDegrees;
        // acos covers only 0 to 180, so the sign of t.x picks the half of the turn. For CircleZ at
        // 90 degrees t is (-1, 0) and alpha 90, giving 270: the object's top points outward to the
        // right.
        double beta;
        if (shape == AnimPoseSettings::CircleZ)
            beta = t.x <= 0.0 ? Reduce360(360.0 - alpha) : alpha;
        else
            beta = t.x <= 0.0 ? alpha : Reduce360(360.0 - alpha);
        Vector3 rotation = aroundX                              ? Vector3(beta, 0, 0)
                           : shape == AnimPoseSettings::CircleY ? Vector3(0, beta, 0)
                                                                : Vector3(0, 0, beta);

        // Out onto the semi-axes, lifted by the object's own height.
        double len = 0.0;
        // q holds quarters of rA and rB. Adding its own length again along u doubles it, so rA and
        // rB act as full widths: a circle of size 200 has radius 100.
        Vector3 u = NormalizeVector3(q, &len);
        const double lift = e.anchor.y + e.box.y.min;
        if (shape == AnimPoseSettings::CircleZ) {
            // On a circle len is size / 4, so the v4 term comes to lift itself; on an ellipse it
            // scales with the distance from the centre.
            q += u * (len + (v4 ? SafeDivide(4 * len * lift, size) : e.size.y / 2));
        } else {
            q += u * len;
            if (shape == AnimPoseSettings::CircleY && v4)
                q += Vector3(0, lift, 0);
        }
        // Moves angle 0 from the y axis to the z axis. Only the position turns; rotation stays as
        // computed above.
        if (aroundX)
            q = Matrix4::rotationEuler(90, 0, 0).transformPoint(q);
        Place(e, q, rotation);
        d += v4 ? Vector3(e.box.x.max, e.anchor.y, e.size.z / 2) : e.size * 0.5;
    }
}

// ---- Rectangle ----------------------------------------------------------------------------

void AnimPose::distributeSquare(std::vector<LayoutEntry>& entries, const Vector3& total, bool v4)
{
    double rA, rB;
    shapeRadii(&rA, &rB);
    const double p2 = settings_.startAngle();
    const double span = (settings_.endAngle() - p2) / 360.0;
    const double perimeter = 2 * rA + 2 * rB;
    // The share of the outline that one edge of each pair takes; an outline of no length counts as
    // four equal edges.
    const double fA = perimeter != 0.0 ? rA / perimeter : 0.25;
    const double fB = perimeter != 0.0 ? rB / perimeter : 0.25;

    Vector3 d(0, 0, 0);
    for (size_t i = 0; i < entries.size(); ++i) {
        LayoutEntry& e = entries[i];
        if (i > 0)
            d += e.size;
        else
            d += v4 ? Vector3(-e.box.x.min, e.anchor.y, e.size.z / 2) : e.size * 0.5;
        // The distance from the centre of object 0 to that of this one when d started from half a
        // width. Four objects 10 wide with total.x 40 get 0, 10, 20 and 30: with start 0 and equal
        // radii, the middles of the four edges.
        double along = d.x - e.size.x / 2;
        double f = WrapOnce((v4 ? SafeDivide(along * span, total.x) : SafeDivide(along, total.x)) + p2 / 360.0);
        double y0 = v4 ? e.anchor.y + e.box.y.min : e.size.y / 2;
        Vector3 pivot, rotation(0, 0, 0);
        // f = 0 lies at the middle of the top edge, so that edge owns both ends of the range. With
        // equal radii the corners are at 0.125, 0.375, 0.625 and 0.875, going clockwise.
        if (f < fA / 2 || !(f < 1.5 * fA + 2 * fB)) {
            // Below 0.5 this is the right half, from 0 to rA / 2; otherwise the left half, from
            // -rA / 2 back to 0. For equal radii, 0.9375 gives -rA / 4.
            double x = f < 0.5
                           ? rA / 2 * SafeDivide(f, fA / 2)
                           : -rA / 2 + rA / 2 * SafeDivide(f - SafeDivide(1.5 * rA + 2 * rB, perimeter), fA / 2);
            pivot = Vector3(x, rB / 2 + y0, 0);
        } else if (f < fA / 2 + fB) {
            pivot = Vector3(rA / 2 + y0, rB / 2 - rB * SafeDivide(f - SafeDivide(rA / 2, perimeter), fB), 0);
            rotation = Vector3(0, 0, -90);
        } else if (f < 1.5 * fA + fB) {
            pivot = Vector3(rA / 2 - rA * SafeDivide(f - SafeDivide(rA / 2 + rB, perimeter), fA), -rB / 2 - y0, 0);
            rotation = Vector3(0, 0, 180);
        } else {
            pivot = Vector3(-rA / 2 - y0, -rB / 2 + rB * SafeDivide(f - SafeDivide(rB + 1.5 * rA, perimeter), fB),
                            0);
            rotation = Vector3(0, 0, 90);
        }
        Place(e, pivot, rotation);
    }
}

// ---- Cylinder -----------------------------------------------------------------------------

void AnimPose::distributeCylinder(std::vector<LayoutEntry>& entries, double* radius)
{
    const double amount = settings_.distributeSize();
    // Avoids dividing by an x of 0; the objects and *radius stay untouched.
    if (amount == 0.0)
        return;
    Box3 all;
    all.setEmpty();
    // The bounds are gathered before any object moves, because bending one would shift the centre
    // for the rest. Unlike the other shapes, this one starts from the positions the objects
    // already have.
    for (LayoutEntry& e : entries) {
        Box3 b;
        e.object->worldBounds(&b);
        all.extend(b);
    }
    const Vector3 centre = all.x.isEmpty() ? Vector3(0, 0, 0) : all.center();
    const bool aboutX = settings_.distributeMenu1() == AnimPoseSettings::XAxis;
    const double x = amount * 0.01156;
    const double d = std::fabs(x) * std::fabs(x) * std::fabs(x);
    // Blends from 1100 or 850 at small amounts towards 300 as d nears 1. The sign of amount is
    // lost here but survives in x, so a negative amount flips both the radius and the angle.
    const double g = d * 300 + (1 - d) * (aboutX ? 1100 : 850);
    // 0.3183098 is 1 / pi, so the circumference is g / x and a distance along the flat layout
    // becomes an equally long arc. Amount 50 about X gives r of about 260 and a circumference of
    // about 1636, so an object 409 above the centre turns by -90 degrees.
    const double r = SafeDivide(g, x) * 0.5 * 0.3183098;
    const Vector3 c = aboutX ? Vector3(0, centre.y, 0) : Vector3(centre.x, 0, 0);
    for (LayoutEntry& e : entries) {
        Transform& t = e.object->transform();
        Vector3 p = t.origin() + t.translate();
        Vector3 shift, rotation;
        if (aboutX) {
            shift = Vector3(0, -p.y, r);
            rotation = Vector3(SafeDivide(x * -360 * (p.y - c.y), g), 0, 0);
        } else {
            shift = Vector3(-p.x, 0, r);
            rotation = Vector3(0, SafeDivide(x * 360 * (p.x - c.x), g), 0);
        }
        // Shift the object to the axis and out by r, turn it, then shift back by r to the centre.
        // An object level with the centre gets no rotation and the shifts cancel, so it stays put.
        Matrix4 bend = Matrix4Multiply(
            Matrix4Multiply(Matrix4::translationMatrix(shift.x, shift.y, shift.z),
                            Matrix4::rotationEuler(rotation.x, rotation.y, rotation.z, "xyz")),
            Matrix4::translationMatrix(c.x, c.y, c.z - r));
        t.setMatrix(Matrix4Multiply(t.matrix(), bend));
        *radius = r;
    }
}

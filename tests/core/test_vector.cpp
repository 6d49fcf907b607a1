/*
 * Fixes the arithmetic and the edge cases of the vector types, of Interval and of Box3, which
 * holds one interval for each axis. Degenerate input must give defined results: a vector whose
 * squared length underflows or is not a number has length 0, and a vector of length 0 is returned
 * unchanged by normalisation. A default Interval is empty because its min lies above its max, so
 * the first extend sets both bounds. Box3 starts from the same state on each axis, which lets it
 * be grown from nothing.
 */
#include "core/Vector.h"

#include <gtest/gtest.h>

#include <limits>

TEST(Vector3Test, ArithmeticAndProducts)
{
    Vector3 a(1, 2, 3), b(4, -5, 6);
    Vector3 s = a + b, d = a - b, n = -a;
    EXPECT_EQ(s.x, 5);
    EXPECT_EQ(s.y, -3);
    EXPECT_EQ(s.z, 9);
    EXPECT_EQ(d.x, -3);
    EXPECT_EQ(d.y, 7);
    EXPECT_EQ(d.z, -3);
    EXPECT_EQ(n.x, -1);
    EXPECT_EQ(n.y, -2);
    EXPECT_EQ(n.z, -3);
    EXPECT_EQ(a.dot(b), 4 - 10 + 18);
    Vector3 c = a.cross(b);  // (2*6 - 3*-5, 3*4 - 1*6, 1*-5 - 2*4)
    EXPECT_EQ(c.x, 27);
    EXPECT_EQ(c.y, 6);
    EXPECT_EQ(c.z, -13);
    // The cross product is perpendicular to its operands: 27*1 + 6*2 - 13*3 = 0.
    EXPECT_EQ(c.dot(a), 0);
    Vector3 k = ScaleVector3(2, a), k2 = a * 2, k3 = 2.0 * a;
    EXPECT_FALSE(k.differs(k2));
    EXPECT_FALSE(k.differs(k3));
    Vector3 h = a / 2;
    EXPECT_EQ(h.z, 1.5);
    Vector3 acc = a;
    Vector3 ret = (acc += b);
    EXPECT_FALSE(ret.differs(s));
    EXPECT_FALSE(acc.differs(s));
    ret = (acc /= 2);
    EXPECT_EQ(acc.x, 2.5);
    EXPECT_EQ(ret.x, 2.5);
    // Each component is a + 0.5 * (b - a), for y 2 + 0.5 * (-7) = -1.5.
    Vector3 l = a.lerp(b, 0.5);
    EXPECT_EQ(l.x, 2.5);
    EXPECT_EQ(l.y, -1.5);
    EXPECT_EQ(l.z, 4.5);
    EXPECT_EQ(Vector3::distanceSquared(a, b), 9 + 49 + 9);
    EXPECT_DOUBLE_EQ(Vector3::distance(Vector3(0, 0, 0), Vector3(3, 0, 4)), 5.0);
    Vector3 fromOne(7.0), from2(Vector2(1, 2));
    EXPECT_EQ(fromOne.y, 7);
    EXPECT_EQ(from2.y, 2);
    EXPECT_EQ(from2.z, 0);
}

TEST(Vector3Test, IndexOutsideRangeAddressesZ)
{
    Vector3 v(1, 2, 3);
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(v[1], 2);
    EXPECT_EQ(v[2], 3);
    EXPECT_EQ(v[7], 3);
    EXPECT_EQ(v[-1], 3);
    EXPECT_EQ(v.component(9), 3);
    // The index operator returns a reference, so a write through an index out of range also lands
    // in z.
    v[7] = 9;
    EXPECT_EQ(v.z, 9);
}

TEST(Vector3Test, DiffersCountsExactlyOneMillionthAsDifferent)
{
    // Values that are exact in binary so that the difference is exactly the threshold.
    const double t = 1e-6;
    // Subtracting from 0 is exact, so the difference is the threshold itself. With another base,
    // rounding could push it to either side.
    Vector3 base(0, 0, 0);
    EXPECT_TRUE(base.differs(Vector3(t, 0, 0)));
    EXPECT_TRUE(base.differs(Vector3(0, -t, 0)));
    EXPECT_TRUE(base.differs(Vector3(0, 0, t)));
    // Each component is compared by itself. The length of this difference is about 1.5e-6, above
    // the threshold, and still the vectors count as equal.
    EXPECT_FALSE(base.differs(Vector3(0.9999e-6, -0.9999e-6, 0.5e-6)));
}

TEST(Vector3Test, LengthAndNormalisation)
{
    // Preset to a value no length can have, so the check also proves that the output was written.
    double len = -1;
    Vector3 u = NormalizeVector3(Vector3(3, 0, 4), &len);
    EXPECT_EQ(len, 5);
    EXPECT_DOUBLE_EQ(u.x, 0.6);
    EXPECT_EQ(u.y, 0);
    EXPECT_DOUBLE_EQ(u.z, 0.8);

    // A zero vector normalises to itself and reports length 0.
    len = -1;
    Vector3 z = NormalizeVector3(Vector3::zero(), &len);
    EXPECT_EQ(len, 0);
    EXPECT_EQ(z.x, 0);
    EXPECT_EQ(z.y, 0);
    EXPECT_EQ(z.z, 0);

    // A squared length that underflows to 0 gives length 0, and the vector
    // is returned as it was.
    Vector3 tiny(1e-200, 0, 0);
    // Squaring 1e-200 would need 1e-400, far below the smallest positive double of about 4.9e-324,
    // so the sum is 0. Dividing by that length would give infinity.
    EXPECT_EQ(tiny.length(), 0);
    EXPECT_EQ(Vector3::length(tiny), 0);
    EXPECT_EQ(NormalizeVector3(tiny).x, 1e-200);

    // Not-a-number components never reach the square root.
    double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(Vector3(nan, 0, 0).length(), 0);
}

TEST(Vector2Test, Operations)
{
    Vector2 d;
    EXPECT_EQ(d.x, 0);
    EXPECT_EQ(d.y, 0);
    Vector2 a(1, 0), b(0, 2);
    EXPECT_EQ(a.cross(b), 2);  // b counter-clockwise of a
    EXPECT_EQ(b.cross(a), -2);
    EXPECT_EQ(a.dot(b), 0);
    EXPECT_EQ((a + b).y, 2);
    EXPECT_EQ((a - b).y, -2);
    EXPECT_EQ(ScaleVector2(3, b).y, 6);
    EXPECT_EQ((b * 3).y, 6);
    EXPECT_EQ(Vector2::distanceSquared(a, b), 5);
    EXPECT_DOUBLE_EQ(Vector2::distance(Vector2(0, 0), Vector2(3, 4)), 5);
    Vector2 u = NormalizeVector2(Vector2(3, 4));
    EXPECT_DOUBLE_EQ(u.x, 0.6);
    EXPECT_DOUBLE_EQ(u.y, 0.8);
    Vector2 z = NormalizeVector2(Vector2(0, 0));
    EXPECT_EQ(z.x, 0);
    EXPECT_EQ(z.y, 0);
    EXPECT_EQ(Vector2(1e-200, 0).length(), 0);
}

TEST(IntervalTest, EmptyExtendContains)
{
    Interval e;
    EXPECT_EQ(e.min, 1e20);
    EXPECT_EQ(e.max, -1e20);
    // Both bounds have to be tested: 1e21 is above min but fails at max, and -1e21 is below max
    // but fails at min.
    for (double v : {-1e21, -1.0, 0.0, 1.0, 1e21})
        EXPECT_FALSE(e.contains(v)) << v;

    Interval i;
    // The first value must move both bounds: 5 is below 1e20 and also above -1e20. An extend that
    // stopped after changing min would leave max at -1e20.
    i.extend(5);
    EXPECT_EQ(i.min, 5);
    EXPECT_EQ(i.max, 5);
    i.extend(3);
    EXPECT_EQ(i.min, 3);
    EXPECT_EQ(i.max, 5);
    i.extend(4);
    EXPECT_EQ(i.min, 3);
    EXPECT_EQ(i.max, 5);
    EXPECT_TRUE(i.contains(3));
    EXPECT_TRUE(i.contains(5));
    EXPECT_FALSE(i.contains(2.999));
    EXPECT_FALSE(i.contains(5.001));

    // A value that is not a number replaces min and leaves max.
    Interval n(1, 2);
    // Comparisons with NaN are false, so the bound that changes depends on how each comparison is
    // written. Swapping operands in extend can alter this result.
    n.extend(std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(std::isnan(n.min));
    EXPECT_EQ(n.max, 2);

    Interval unsorted(4, 2);  // kept as passed: empty
    EXPECT_EQ(unsorted.min, 4);
    EXPECT_FALSE(unsorted.contains(3));
    Interval one(7.0);
    EXPECT_EQ(one.min, 7);
    EXPECT_EQ(one.max, 7);
    Interval s;
    s.set(-1, 1);
    Interval copy = (e = s);
    EXPECT_EQ(copy.min, -1);
    EXPECT_EQ(e.max, 1);
}

TEST(IntervalTest, OverlapsIsClosedAndSymmetric)
{
    struct Case {
        Interval a, b;
        bool expected;
    };
    // The reversed rows show that endpoints decide. For 3..1 against 0..2, the endpoint 1 lies
    // inside, so they overlap; against 1.5..2.5 neither 3 nor 1 does. The common test of each min
    // against the other max would reject the first pair, since 3 <= 2 is false.
    const Case cases[] = {
        {{0, 1}, {1, 2}, true},                                // touching
        {{0, 1}, {1.5, 2}, false},   {{0, 10}, {2, 3}, true},  // containment either way
        {{2, 3}, {0, 10}, true},     {{0, 1}, {}, false},      // empty never overlaps
        {{3, 1}, {0, 2}, true},                                // a reversed interval takes part by its endpoints
        {{3, 1}, {1.5, 2.5}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.overlaps(c.b), c.expected)
            << c.a.min << "," << c.a.max << " / " << c.b.min << "," << c.b.max;
        EXPECT_EQ(c.b.overlaps(c.a), c.expected);
    }
}

TEST(Box3Test, UnionCornersAndCentre)
{
    Box3 empty, other;
    empty.extend(other);
    for (const Interval* i : {&empty.x, &empty.y, &empty.z}) {
        EXPECT_EQ(i->min, 1e20);
        EXPECT_EQ(i->max, -1e20);
    }
    // The middle of 1e20 and -1e20 is 0, so an empty box has its centre at the origin and the
    // result does not reveal that the box is empty.
    Vector3 c = empty.center();
    EXPECT_EQ(c.x, 0);
    EXPECT_EQ(c.y, 0);
    EXPECT_EQ(c.z, 0);

    Box3 b(Vector3(0, 0, 0), Vector3(1, 2, 3));
    Box3 taken;
    taken.extend(b);  // an empty box takes b's bounds
    EXPECT_FALSE(taken.minCorner().differs(Vector3(0, 0, 0)));
    EXPECT_FALSE(taken.maxCorner().differs(Vector3(1, 2, 3)));
    b.extend(Box3());  // an empty box leaves b unchanged
    EXPECT_FALSE(b.maxCorner().differs(Vector3(1, 2, 3)));
    b.extend(Box3(Vector3(-1, 1, 1), Vector3(0.5, 5, 2)));
    EXPECT_FALSE(b.minCorner().differs(Vector3(-1, 0, 0)));
    EXPECT_FALSE(b.maxCorner().differs(Vector3(1, 5, 3)));
    // The union runs from (-1, 0, 0) to (1, 5, 3), which gives (0, 2.5, 1.5).
    EXPECT_FALSE(b.center().differs(Vector3(0, 2.5, 1.5)));

    Box3 p;
    p.extendByPoint(Vector3(1, 1, 1));
    p.extendByPoint(Vector3(-1, 2, 0));
    EXPECT_FALSE(p.minCorner().differs(Vector3(-1, 1, 0)));
    EXPECT_FALSE(p.maxCorner().differs(Vector3(1, 2, 1)));

    Box3 k(Vector3(0, 10, 100), Vector3(1, 20, 200));
    Vector3 corners[8];
    k.corners(corners);
    // Bits 0, 1 and 2 of the index choose the maximum of x, y and z. Index 5 is binary 101 and
    // gives (1, 10, 200). The axes have different ranges, so a mix-up between them would show.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(corners[i].x, (i & 1) ? 1 : 0) << i;
        EXPECT_EQ(corners[i].y, (i & 2) ? 20 : 10) << i;
        EXPECT_EQ(corners[i].z, (i & 4) ? 200 : 100) << i;
    }
}

TEST(Box3Test, SetKeepsReversedAxis)
{
    Box3 b;
    // The x bounds are not sorted, so x runs from 5 to 1 and contains nothing, while y keeps its
    // normal range.
    b.set(Vector3(5, 0, 0), Vector3(1, 1, 1));
    EXPECT_EQ(b.x.min, 5);
    EXPECT_EQ(b.x.max, 1);
    EXPECT_FALSE(b.x.contains(3));
    EXPECT_EQ(b.y.min, 0);
    EXPECT_EQ(b.y.max, 1);
}

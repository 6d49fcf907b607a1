/*
 * Checks planes built from a normal, from three points and from a polygon. The normal must come
 * out at unit length with d scaled to match, so that a point p on the plane gives normal * p + d =
 * 0. ExpectPlane compares the four numbers, and Points packs a list into the array that the
 * polygon form takes. Input that fixes no direction must return -1.
 */
#include "core/Plane.h"

#include <gtest/gtest.h>

namespace {

void ExpectPlane(const Plane3& p, double nx, double ny, double nz, double d)
{
    EXPECT_NEAR(p.normal.x, nx, 1e-12);
    EXPECT_NEAR(p.normal.y, ny, 1e-12);
    EXPECT_NEAR(p.normal.z, nz, 1e-12);
    EXPECT_NEAR(p.d, d, 1e-12);
}

qrqrArray<Vector3> Points(std::initializer_list<Vector3> list)
{
    qrqrArray<Vector3> a(0, 10);
    for (const Vector3& v : list)
        a.append(v);
    return a;
}

}  // namespace

TEST(Plane3Test, FromNormal)
{
    Plane3 p;
    EXPECT_EQ(p.setFromNormal(Vector3(0, 0, 2), -4), 0);
    ExpectPlane(p, 0, 0, 1, -2);  // the plane z = 2
    // The length of (3, 0, 4) is 5, and d is divided by it too: 10 / 5 = 2.
    EXPECT_EQ(p.setFromNormalXYZ(3, 0, 4, 10), 0);
    ExpectPlane(p, 0.6, 0, 0.8, 2);
    EXPECT_EQ(p.setFromNormal(Vector3(0, 0, 0), 5), -1);
    ExpectPlane(p, 0, 0, 0, 0);
}

TEST(Plane3Test, FromPointsAndPolygonAgree)
{
    Vector3 a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
    Plane3 fromPoints(a, b, c);
    ExpectPlane(fromPoints, 0, 0, 1, 0);
    Plane3 fromPolygon(Points({a, b, c}), PlaceRounding());
    ExpectPlane(fromPolygon, 0, 0, 1, 0);

    // The normal points to the side from which the vertices run counter-clockwise.
    Plane3 reversed(a, c, b);
    ExpectPlane(reversed, 0, 0, -1, 0);

    // The square at z = 1, and a tilted quad through its centroid.
    Plane3 square(Points({{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}), PlaceRounding());
    ExpectPlane(square, 0, 0, 1, -1);
    // Edges (2, 0, 2) and (0, 2, 0) have the cross product (-4, 0, 4), which is (-k, 0, k) at unit
    // length.
    Plane3 tilted(Points({{0, 0, 0}, {2, 0, 2}, {2, 2, 2}, {0, 2, 0}}), PlaceRounding());
    double k = 1 / std::sqrt(2.0);
    ExpectPlane(tilted, -k, 0, k, 0);
}

TEST(Plane3Test, DegenerateInput)
{
    Plane3 p;
    // Start from a valid plane, so that the zeros below can only come from the failed call.
    p.setFromNormal(Vector3(1, 0, 0), 3);
    EXPECT_EQ(p.setFromPoints(Vector3(0, 0, 0), Vector3(1, 1, 1), Vector3(2, 2, 2)), -1);
    ExpectPlane(p, 0, 0, 0, 0);

    struct Case {
        const char* what;
        qrqrArray<Vector3> points;
    };
    Case cases[] = {
        {"empty", Points({})},
        {"two points", Points({{0, 0, 0}, {1, 0, 0}})},
        {"collinear", Points({{0, 0, 0}, {1, 2, 3}, {2, 4, 6}, {-1, -2, -3}})},
    };
    for (Case& c : cases) {
        p.setFromNormal(Vector3(1, 0, 0), 3);
        EXPECT_EQ(p.setFromPolygon(c.points, PlaceRounding()), -1) << c.what;
        ExpectPlane(p, 0, 0, 0, 0);
    }
    // Null fails even with a count that would be enough for a polygon.
    EXPECT_EQ(p.setFromPolygon(nullptr, 3, Vector3(0, 0, 0), PlaceRounding()), -1);
}

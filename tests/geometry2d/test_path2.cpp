/*
 * Checks a path of straight edges that is asked for points, normals, nearest places and sub-ranges
 * by fraction of its length. Most checks share one L-shaped path of two unit edges, built anew in
 * each test that needs it: points, normals and UVs go in first, the indices handed back make up a
 * segment, and then its length is computed. Queries answer 0 and write through pointers or into an
 * array, or answer -1 when they have nothing to give. The last two tests cover segments without
 * length and the builder whose calls store nothing.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "CurveTestUtil.h"
#include "geometry2d/Path2.h"

namespace {

// The segment (0,0), (1,0), (1,1) with normals (0,1), (-1,1), (-1,0).
Path2 Corner()
{
    Path2 path;
    const Vector2 pts[3] = {{0, 0}, {1, 0}, {1, 1}};
    // The unequal lengths matter: a normal within an edge is blended from the stored vectors and
    // only then made unit length, so blending unit normals would give another direction.
    const Vector2 nrm[3] = {{0, 2}, {-1, 1}, {-3, 0}};  // stored unnormalised
    int pi[3], ni[3], ui[3];
    for (int k = 0; k < 3; ++k) {
        pi[k] = path.addPoint(pts[k]);
        ni[k] = path.addNormal(nrm[k]);
        ui[k] = path.addUV(Vector2(1.0 - k * 0.5, 0));
    }
    path.addSegment(2, 0, 3, pi, 3, ni, 3, ui);
    // Computed once the points are in place: two edges of length 1 give 2, the length that
    // fractions are measured along.
    path.computeSegmentLength(0);
    return path;
}

using curvetest::ExpectPoint;

}  // namespace

TEST(Path2, PointAtAFraction)
{
    Path2 path = Corner();
    EXPECT_DOUBLE_EQ(path.segments.item(0).length, 2.0);
    Vector2 p, n;
    ASSERT_EQ(path.pointAt(0, 0.25, &p, &n), 0);
    ExpectPoint(p, 0.5, 0);
    // 0.75 of length 2 is 1.5, half way up the second edge, so the normal is the even blend (-2,
    // 0.5) made unit length.
    ASSERT_EQ(path.pointAt(0, 0.75, &p, &n), 0);
    ExpectPoint(p, 1, 0.5);
    Vector2 half = NormalizeVector2(Vector2(-1, 1) * 0.5 + Vector2(-3, 0) * 0.5);
    ExpectPoint(n, half.x, half.y);
    path.pointAt(0, 0, &p, &n);
    ExpectPoint(p, 0, 0);
    ExpectPoint(n, 0, 1);
    path.pointAt(0, 1, &p, &n);
    ExpectPoint(p, 1, 1);
    ExpectPoint(n, -1, 0);
    EXPECT_EQ(path.pointAt(1, 0.5, &p, &n), -1);
}

TEST(Path2, NearestPointAndItsFraction)
{
    Path2 path = Corner();
    Vector2 p, n;
    // The first edge is 3 away, at (0.5, 0), and the second about 2.06, at its end (1, 1), so the
    // answer stops at that end.
    ASSERT_EQ(path.nearestPoint(0, Vector2(0.5, 3), &p, &n), 0);
    ExpectPoint(p, 1, 1);
    ExpectPoint(n, -1, 0);
    path.nearestPoint(0, Vector2(0.5, -1), &p, &n);
    ExpectPoint(p, 0.5, 0);
    Vector2 mid = NormalizeVector2(Vector2(0, 2) * 0.5 + Vector2(-1, 1) * 0.5);
    ExpectPoint(n, mid.x, mid.y);
    double t = -1;
    // The nearest place is (1, 0.5), which is 1.5 along a length of 2.
    ASSERT_EQ(path.parameterOf(0, Vector2(2, 0.5), &t), 0);
    EXPECT_DOUBLE_EQ(t, 0.75);
    // Equidistant from both edges: the earlier edge wins.
    path.nearestPoint(0, Vector2(2, -1), &p, &n);
    ExpectPoint(p, 1, 0);
    ExpectPoint(n, NormalizeVector2(Vector2(-1, 1)).x, NormalizeVector2(Vector2(-1, 1)).y);
}

TEST(Path2, DistanceToAShortSegmentIsToItsStart)
{
    double t = -1;
    // Dropping straight onto the line would give distance 1 at a third of the way; an edge only
    // 0.03 long is measured from its start instead, with fraction 0.
    EXPECT_DOUBLE_EQ(DistanceToSegment2(Vector2(0.01, 1), Vector2(0, 0), Vector2(0.03, 0), &t),
                     Vector2::distance(Vector2(0.01, 1), Vector2(0, 0)));
    EXPECT_EQ(t, 0.0);
    EXPECT_DOUBLE_EQ(DistanceToSegment2(Vector2(0.5, 2), Vector2(0, 0), Vector2(1, 0), &t), 2.0);
    EXPECT_DOUBLE_EQ(t, 0.5);
}

TEST(Path2, ExtractRange)
{
    Path2 path = Corner();
    qrqrArray<Vector2> out;
    // The range runs from 0.5 to 1.5 along the path, so the vertex at 1 is kept between the two
    // cut ends.
    ASSERT_EQ(path.extractRange(0, 0.25, 0.75, out), 0);
    ASSERT_EQ(out.count(), 3);
    ExpectPoint(out.item(0), 0.5, 0);
    ExpectPoint(out.item(1), 1, 0);
    ExpectPoint(out.item(2), 1, 0.5);
    out.clear();
    path.extractRange(0, 0.6, 1.5, out);  // beyond the end: the last vertex twice
    ASSERT_EQ(out.count(), 3);
    ExpectPoint(out.item(0), 1, 0.2);
    ExpectPoint(out.item(1), 1, 1);
    ExpectPoint(out.item(2), 1, 1);
    EXPECT_EQ(path.extractRange(3, 0, 1, out), -1);
}

TEST(Path2, SegmentsWithoutLengthAnswerTheirFirstPoint)
{
    Path2 path;
    int pi[2] = {path.addPoint(Vector2(2, 3)), path.addPoint(Vector2(2, 3))};
    int ni[2] = {path.addNormal(Vector2(0, 5)), path.addNormal(Vector2(0, 5))};
    // The normal indices stand in for the UV indices too, as no UVs are added here.
    path.addSegment(0, 0, 2, pi, 2, ni, 2, ni);
    path.addSegment(2, 0, 1, pi, 1, ni, 1, ni);
    path.addSegment(3, 0, 2, pi, 2, ni, 2, ni);
    for (int s = 0; s < 3; ++s)
        path.computeSegmentLength(s);
    // Two coincident points and a lone point behave alike: whatever the fraction or place asked
    // for, the answer is the first point, with its normal made unit length.
    for (int s = 0; s < 2; ++s) {
        Vector2 p, n;
        ASSERT_EQ(path.pointAt(s, 0.5, &p, &n), 0);
        ExpectPoint(p, 2, 3);
        ExpectPoint(n, 0, 1);
        qrqrArray<Vector2> out;
        ASSERT_EQ(path.extractRange(s, 0.2, 0.7, out), 0);
        ASSERT_EQ(out.count(), 1);
        ExpectPoint(out.item(0), 2, 3);
        double t = -1;
        path.parameterOf(s, Vector2(9, 9), &t);
        EXPECT_EQ(t, 0.0);
        path.nearestPoint(s, Vector2(9, 9), &p, &n);
        ExpectPoint(p, 2, 3);
    }
    // Kind 3 is skipped by every query.
    Vector2 p(7, 7), n;
    double t = 7;
    qrqrArray<Vector2> out;
    EXPECT_EQ(path.pointAt(2, 0.5, &p, &n), -1);
    EXPECT_EQ(path.nearestPoint(2, Vector2(), &p, &n), -1);
    EXPECT_EQ(path.parameterOf(2, Vector2(), &t), -1);
    EXPECT_EQ(path.extractRange(2, 0, 1, out), -1);
    ExpectPoint(p, 7, 7);
    EXPECT_EQ(t, 7.0);
    EXPECT_EQ(path.segments.item(2).length, 0.0);
}

TEST(Path2, BuilderInterface)
{
    Path2Builder sink;
    EXPECT_EQ(sink.addPoint(Vector2(1, 1)), -1);
    EXPECT_EQ(sink.addNormal(Vector2(1, 1)), -1);
    EXPECT_EQ(sink.addUV(Vector2(1, 1)), -1);
    int idx[1] = {0};
    EXPECT_EQ(sink.addSegment(0, 0, 1, idx, 1, idx, 1, idx), -1);
    EXPECT_EQ(sink.pointCount() + sink.uvCount() + sink.normalCount() + sink.segmentCount(), 0);
    ExpectPoint(sink.point(3), 0, 0);
    ExpectPoint(sink.uv(3), 0, 0);
    ExpectPoint(sink.normal(3), 0, 0);
    int kind = 5, flag = 5, pc = 5, nc = 5, uc = 5;
    // One array serves as all three lists, so the 42 surviving shows that none of them was written
    // to.
    int lists[1] = {42};
    sink.getSegment(0, &kind, &flag, &pc, lists, &nc, lists, &uc, lists);
    EXPECT_EQ(kind, -1);
    EXPECT_EQ(flag, -1);
    EXPECT_EQ(pc + nc + uc, 0);
    EXPECT_EQ(lists[0], 42);

    Path2 path = Corner();
    int pi[3], ni[3], ui[3];
    path.getSegment(0, &kind, &flag, &pc, pi, &nc, ni, &uc, ui);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(pc, 3);
    EXPECT_EQ(ui[2], 2);
    // The index list is allocated to exactly its three entries, with no spare room.
    EXPECT_EQ(path.segments.item(0).pointIndices.capacity(), 3);
    Box2 box = path.segmentBounds(0);
    EXPECT_EQ(box.x.max, 1.0);
    EXPECT_EQ(box.y.min, 0.0);
    path.clear();
    EXPECT_EQ(path.pointCount() + path.segmentCount(), 0);
    int one[1] = {path.addPoint(Vector2(1, 1))};
    path.addSegment(0, 0, 1, one, 1, one, 1, one);
    EXPECT_EQ(path.segments.item(0).pointIndices.capacity(), 1);
    // The growth step of 1024 applies only to later growth; the first allocation still holds just
    // the one index.
    EXPECT_EQ(path.segments.item(0).pointIndices.growBy(), 1024);
}

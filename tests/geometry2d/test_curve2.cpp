/*
 * Tests a 2D curve that is a polyline (Linear), a Bezier or empty. Most cases build a curve from
 * literal points with Piece, run an operation and compare the result with values worked out by
 * hand. Flattening fills two parallel arrays, points and normals, and the expected normals lie to
 * the left of the direction of travel. The last test checks how points are stored, by giving a
 * plain vector the same edits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CurveTestUtil.h"
#include "geometry2d/Curve2.h"
#include "geometry2d/Planar2.h"

namespace {

using curvetest::ExpectPoint;
using curvetest::Piece;

}  // namespace

TEST(Curve2, ClosedLinearSquareFlattensWithSharpCorners)
{
    Curve2 square = Piece(Curve2::Linear, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, Curve2::Closed);
    qrqrArray<Vector2> pts, normals;
    ASSERT_EQ(square.flatten(0.1, pts, normals), 0);
    ASSERT_EQ(pts.count(), 7);
    // An inner corner comes out twice, once with the normal of the edge before it and once with
    // that of the edge after it, which keeps it sharp. Four points give 1 + 2*2 + 1 = 6, and
    // closing adds (0, 0) again with the closing edge's normal (1, 0), which makes 7.
    const Vector2 expectP[7] = {{0, 0}, {1, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 1}, {0, 0}};
    const Vector2 expectN[7] = {{0, 1}, {0, 1}, {-1, 0}, {-1, 0}, {0, -1}, {0, -1}, {1, 0}};
    for (int i = 0; i < 7; ++i) {
        ExpectPoint(pts.item(i), expectP[i].x, expectP[i].y);
        ExpectPoint(normals.item(i), expectN[i].x, expectN[i].y);
    }
    // Five points give 2*5 - 2 = 8 before closing, so a count of 9 means a closing point was
    // added. The arrays are reused between cases, so flatten has to replace their contents, not
    // append to them.
    struct Case {
        Vector2 last;
        int count;
    } closings[] = {
        {{0, 0}, 8},     // repeated first point: no closing point
        {{0.01, 0}, 8},  // a gap of exactly 0.01 adds none
        {{0.02, 0}, 9},  // a larger gap adds one
    };
    for (const Case& c : closings) {
        Curve2 five = Piece(Curve2::Linear, {{0, 0}, {1, 0}, {1, 1}, {0, 1}, c.last}, Curve2::Closed);
        five.flatten(0.1, pts, normals);
        EXPECT_EQ(pts.count(), c.count) << c.last.x;
    }
}

TEST(Curve2, BezierFlattening)
{
    qrqrArray<Vector2> pts, normals;
    Curve2 line = Piece(Curve2::Bezier, {{0, 0}, {3, 4}});
    line.flatten(0.01, pts, normals);
    ASSERT_EQ(pts.count(), 2);
    ExpectPoint(pts.item(1), 3, 4);
    ExpectPoint(normals.item(0), -0.8, 0.6);

    // Control points on one line need no subdivision, so just the two ends come out.
    Curve2 straightCubic = Piece(Curve2::Bezier, {{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    straightCubic.flatten(0.01, pts, normals);
    ASSERT_EQ(pts.count(), 2);
    ExpectPoint(pts.item(0), 0, 0);
    ExpectPoint(pts.item(1), 3, 0);

    Curve2 arch = Piece(Curve2::Bezier, {{0, 0}, {1, 2}, {2, 0}});
    arch.flatten(0.01, pts, normals);
    EXPECT_GT(pts.count(), 5);
    ExpectPoint(pts.item(0), 0, 0);
    ExpectPoint(pts.item(pts.count() - 1), 2, 0);
    // The tolerance is checked from the result alone: no inner point may lie further than 0.01
    // from the chord between its neighbours.
    for (int j = 1; j + 1 < pts.count(); ++j) {
        Line2 chord(pts.item(j - 1), pts.item(j + 1));
        EXPECT_LE(std::fabs(chord.signedDistance(pts.item(j))), 0.01);
        EXPECT_NEAR(normals.item(j).length(), 1.0, 1e-12);
    }
    // Closed: the first point again when the ends lie apart.
    Curve2 open = Piece(Curve2::Bezier, {{0, 0}, {1, 2}, {2, 0}}, Curve2::Closed);
    // Separate arrays, because the count of the unclosed arch in pts is compared below.
    qrqrArray<Vector2> closedPts, closedNormals;
    open.flatten(0.01, closedPts, closedNormals);
    EXPECT_EQ(closedPts.count(), pts.count() + 1);
}

TEST(Curve2, NonPositiveToleranceStillEnds)
{
    Curve2 arch = Piece(Curve2::Bezier, {{0, 0}, {1, 2}, {2, 0}, {3, 5}});
    qrqrArray<Vector2> pts, normals;
    // No subdivision can meet these tolerances, and NAN fails every comparison, so the point count
    // must be bounded by something other than the tolerance. The lower bound shows that the curve
    // is still subdivided, not given up.
    for (double tol : {0.0, -1.0, double(NAN), 1e-300}) {
        arch.flatten(tol, pts, normals);
        EXPECT_GT(pts.count(), 10);
        EXPECT_LE(pts.count(), 16384);
    }
}

TEST(Curve2, PointAtAParameter)
{
    Curve2 l = Piece(Curve2::Linear, {{0, 0}, {2, 0}, {2, 2}});
    Vector2 n(9, 9);
    ExpectPoint(l.pointAt(1.0, &n), 2, 2);
    ExpectPoint(n, -1, 0);
    // The two segments are equally long, so a quarter of the way is the middle of the first.
    ExpectPoint(l.pointAt(0.25, &n), 1, 0);
    ExpectPoint(n, 0, 1);
    ExpectPoint(l.pointAt(-0.25), -1, 0);  // extrapolates along the first segment
    n = Vector2(9, 9);
    // Past the end there is no extrapolation, unlike before the start: the result is the origin
    // and the normal is not written.
    ExpectPoint(l.pointAt(1.5, &n), 0, 0);
    ExpectPoint(n, 9, 9);  // untouched
    // With no length to walk along, the result is the origin and not the shared point (3, 3).
    Curve2 same = Piece(Curve2::Linear, {{3, 3}, {3, 3}, {3, 3}});
    ExpectPoint(same.pointAt(0.5), 0, 0);
    Curve2 quad = Piece(Curve2::Bezier, {{0, 0}, {1, 2}, {2, 0}});
    ExpectPoint(quad.pointAt(0.5, &n), 1, 1);
    ExpectPoint(n, 0, 1);
    Curve2 empty;
    empty.setType(Curve2::Empty);
    ExpectPoint(empty.pointAt(0.5), 0, 0);
}

TEST(Curve2, TooFewPointsBehaveAsEmpty)
{
    qrqrArray<Vector2> pts, normals;
    // A marker element: flatten must leave the arrays as they are when the curve has too few
    // points, so the count stays 1.
    pts.append(Vector2(7, 7));
    for (int type : {int(Curve2::Linear), int(Curve2::Bezier)}) {
        Curve2 one = Piece(type, {{1, 1}}, Curve2::Closed);
        EXPECT_EQ(one.flatten(0.1, pts, normals), 0);
        EXPECT_EQ(pts.count(), 1);  // untouched, as for Empty
        EXPECT_EQ(one.length(), 0.0);
        ExpectPoint(one.pointAt(0.5), 0, 0);
        // Starts away from zero, so the checks prove that headPoint writes zeros and does not
        // merely skip its outputs.
        Vector2 p(5, 5), d(5, 5);
        one.headPoint(&p, &d);
        ExpectPoint(p, 0, 0);
        ExpectPoint(d, 0, 0);
        one.tailPoint(&p, &d);
        ExpectPoint(p, 0, 0);
        Curve2 none = Piece(type, {});
        EXPECT_EQ(none.flatten(0.1, pts, normals), 0);
        int removed = -1;
        one.cleanUp(&removed);
        EXPECT_EQ(removed, 1);
        EXPECT_EQ(one.type(), Curve2::Empty);
    }
    // An unknown type is an error (-1), whereas an empty curve is a normal result (0).
    Curve2 odd;
    odd.setType(3);
    EXPECT_EQ(odd.flatten(0.1, pts, normals), -1);
}

TEST(Curve2, CleanUpDropsClosePoints)
{
    int removed = 0;
    // Of two close points the earlier one goes: (0, 0) falls to (0.05, 0), which falls to (0.1,
    // 0).
    Curve2 a = Piece(Curve2::Linear, {{0, 0}, {0.05, 0}, {0.1, 0}, {1, 0}});
    a.cleanUp(&removed);
    EXPECT_EQ(removed, 2);
    ASSERT_EQ(a.pointCount(), 2);
    ExpectPoint(a.point(0), 0.1, 0);
    ExpectPoint(a.point(1), 1, 0);
    EXPECT_EQ(a.type(), Curve2::Linear);

    Curve2 b = Piece(Curve2::Linear, {{0, 0}, {0.05, 0}});
    b.cleanUp(&removed);
    // The count includes the last remaining point, although it stays stored: the curve is Empty
    // with pointCount 1. Code that needs a drawable curve must look at the type, not the count.
    EXPECT_EQ(removed, 2);
    EXPECT_EQ(b.type(), Curve2::Empty);
    ASSERT_EQ(b.pointCount(), 1);
    ExpectPoint(b.point(0), 0.05, 0);

    // These two Beziers differ only in their last point. With ends about 0.07 apart the whole
    // curve goes, despite a control point far away; with distant ends nothing goes, not even the
    // first two points, which are 0.05 apart.
    Curve2 tiny = Piece(Curve2::Bezier, {{0, 0}, {0.05, 0}, {0.5, 0.5}, {0.05, 0.05}});
    tiny.cleanUp(&removed);
    EXPECT_EQ(removed, 4);
    EXPECT_EQ(tiny.type(), Curve2::Empty);
    Curve2 fine = Piece(Curve2::Bezier, {{0, 0}, {0.05, 0}, {0.5, 0.5}, {1, 1}});
    fine.cleanUp(&removed);
    EXPECT_EQ(removed, 0);
    EXPECT_EQ(fine.type(), Curve2::Bezier);
}

TEST(Curve2, BisectionByXAndY)
{
    Curve2 diag = Piece(Curve2::Linear, {{0, 0}, {1, 1}});
    ExpectPoint(diag.pointAtX(0.5), 0.5, 0.5, 0.0001);
    // An x beyond the curve gives the nearer end instead of an extrapolated point.
    ExpectPoint(diag.pointAtX(2), 1, 1, 0.0001);
    Curve2 ease = Piece(Curve2::Bezier, {{0, 0}, {0.5, 0}, {0.5, 1}, {1, 1}});
    EXPECT_NEAR(ease.xAtY(0.5), 0.5, 0.0002);
    EXPECT_NEAR(ease.pointAtX(0.25).x, 0.25, 0.0001);
}

TEST(Curve2, ReverseSwapsHeadAndTailFlags)
{
    Curve2 c = Piece(Curve2::Linear, {{0, 0}, {1, 0}, {2, 1}}, Curve2::AttachedHead | Curve2::Closed);
    c.reverse();
    EXPECT_FALSE(c.testFlag(Curve2::AttachedHead));
    EXPECT_TRUE(c.testFlag(Curve2::AttachedTail));
    EXPECT_TRUE(c.testFlag(Curve2::Closed));
    ExpectPoint(c.point(0), 2, 1);
    c.setFlag(Curve2::Closed, 5);  // anything but 1 clears
    EXPECT_FALSE(c.testFlag(Curve2::Closed));
}

TEST(Curve2, HeadTailLocateAndBreakParameters)
{
    Curve2 l = Piece(Curve2::Linear, {{0, 0}, {3, 0}, {3, 4}});
    Vector2 p, d;
    l.headPoint(&p, &d);
    // Both end directions point out of the curve, so the head's runs against the order of the
    // points.
    ExpectPoint(d, -1, 0);
    l.tailPoint(&p, &d);
    ExpectPoint(p, 3, 4);
    ExpectPoint(d, 0, 1);
    Vector2 q(3.05, 0.02);
    double acc = 0;
    // On a hit, q is moved onto the vertex and acc receives the length up to it.
    EXPECT_EQ(l.locateVertex(&q, 0.1, &acc), 1);
    ExpectPoint(q, 3, 0);
    EXPECT_DOUBLE_EQ(acc, 3.0);
    qrqrArray<double> params;
    // The vertices lie at lengths 3 and 7, and both are divided by the given 14, not by the
    // curve's own length of 7.
    l.appendBreakParameters(0, 14, params);
    ASSERT_EQ(params.count(), 3);
    EXPECT_DOUBLE_EQ(params.item(1), 3.0 / 14);
    EXPECT_DOUBLE_EQ(params.item(2), 7.0 / 14);

    Curve2 box = Piece(Curve2::Linear, {{2, 3}, {4, 3}, {4, 7}});
    // Each axis is scaled on its own: x by 1/2 and y by 1/4. The two sides both become 1 long,
    // hence the length of 2.
    box.normalizeToUnitBox();
    ExpectPoint(box.point(2), 1, 1);
    EXPECT_DOUBLE_EQ(box.length(), 2.0);
}

TEST(Curve2, PointsKeepTheirOrderAcrossInlineAndBlockStorage)
{
    // Points are kept inside the curve up to a few and in a block beyond:
    // every edit and copy across that border keeps the same sequence as a
    // plain vector given the same edits.
    Curve2 c;
    std::vector<Vector2> model;
    // A failed ASSERT_EQ leaves only this lambda, not the test; it also keeps the loop from
    // reading past the end of the shorter sequence.
    auto expectSame = [&](const Curve2& curve, const char* step) {
        ASSERT_EQ(curve.pointCount(), static_cast<int>(model.size())) << step;
        for (int i = 0; i < curve.pointCount(); ++i) {
            EXPECT_EQ(curve.point(i).x, model[i].x) << step << " " << i;
            EXPECT_EQ(curve.point(i).y, model[i].y) << step << " " << i;
        }
    };
    for (int i = 0; i < 8; ++i) {
        c.addPoint(Vector2(i, -i));
        model.push_back(Vector2(i, -i));
        expectSame(c, "add");
    }
    Curve2 longCopy(c);
    expectSame(longCopy, "copy of eight");
    for (int i = 0; i < 2; ++i) {
        c.addPoint(c.point(7));  // a point of the curve itself, appended as its storage grows
        model.push_back(model[7]);
    }
    expectSame(c, "add own point");
    // Index -1 inserts in front. Inserting after index 4 puts the new point at index 5, hence
    // begin() + 5 in the model.
    c.insertPointAfter(Vector2(50, 50), -1);
    model.insert(model.begin(), Vector2(50, 50));
    c.insertPointAfter(Vector2(60, 60), 4);
    model.insert(model.begin() + 5, Vector2(60, 60));
    c.insertPointAfter(Vector2(70, 70), c.pointCount() - 1);
    model.push_back(Vector2(70, 70));
    expectSame(c, "insert");
    // Removing index 1 each time keeps the first and last points, (50, 50) and (70, 70), while the
    // count falls back across the storage border.
    while (c.pointCount() > 2) {
        c.removePoint(1);
        model.erase(model.begin() + 1);
        expectSame(c, "remove");
    }
    int removed = 0;
    c.cleanUp(&removed);  // gives back the block; the two far-apart points stay
    expectSame(c, "clean up");

    Curve2 shortOne;
    shortOne.addPoint(Vector2(1, 2));
    longCopy = shortOne;  // a long curve takes a short one's points
    ASSERT_EQ(longCopy.pointCount(), 1);
    EXPECT_EQ(longCopy.point(0).y, 2.0);
    Curve2 fromLong;
    fromLong.addPoint(Vector2(3, 3));
    fromLong = c;
    expectSame(fromLong, "short takes");
    Curve2 grown;
    for (int i = 0; i < 6; ++i)
        grown.addPoint(Vector2(i, i));
    fromLong = grown;  // a short curve takes a long one's points
    ASSERT_EQ(fromLong.pointCount(), 6);
    EXPECT_EQ(fromLong.point(5).x, 5.0);
    EXPECT_THROW(fromLong.point(6), ArrayRangeError);
    fromLong.clearPoints();
    EXPECT_EQ(fromLong.pointCount(), 0);
    EXPECT_THROW(fromLong.point(0), ArrayRangeError);
}

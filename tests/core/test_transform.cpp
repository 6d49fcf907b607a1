#include "core/Transform.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/core/core_expect_near.h"

namespace {

using coretest::ExpectMatrixNear;
using coretest::ExpectNear;

Transform Placed(const char* rotationOrder)
{
    Transform t("trs", rotationOrder);
    t.setOrigin(Vector3(0.5, 1, -0.5));
    t.setTranslate(Vector3(4, -5, 6));
    t.setRotate(Vector3(20, -35, 50));
    t.setScale(Vector3(1.5, 0.5, 1.25));
    return t;
}

}  // namespace

TEST(TransformTest, FreshTransformAndPivotThatCancels)
{
    Transform t;
    EXPECT_STREQ(t.transformOrder(), "trs");
    EXPECT_STREQ(t.rotationOrder(), "xyz");
    EXPECT_TRUE(t.matrix() == Matrix4::identity());
    t.setOrigin(Vector3(3, -4, 5));
    EXPECT_TRUE(t.matrix() == Matrix4::identity());

    Transform codes("trsq", "zyxw");  // codes keep three characters
    EXPECT_STREQ(codes.transformOrder(), "trs");
    EXPECT_STREQ(codes.rotationOrder(), "zyx");
}

TEST(TransformTest, ScalesThenRotatesAboutThePivotThenTranslates)
{
    Transform t = Placed("xyz");
    Vector3 p(0.5, -1, 2), o(0.5, 1, -0.5), s(1.5, 0.5, 1.25);
    Vector3 scaled((p.x - o.x) * s.x, (p.y - o.y) * s.y, (p.z - o.z) * s.z);
    Vector3 expected = Matrix4::rotationEuler(20, -35, 50).transformPoint(scaled) + o + Vector3(4, -5, 6);
    Vector3 got = t.matrix().transformPoint(p);
    ExpectNear(got, expected.x, expected.y, expected.z, 1e-12);

    // Another code order: translate first, then rotate about the moved pivot.
    Transform r("srt", "xyz");
    r.setOrigin(Vector3(1, 0, 0));
    r.setTranslate(Vector3(0, 1, 0));
    r.setRotate(Vector3(0, 0, 90));
    // (0,0,0) -> (0,1,0); the pivot moved to (1,1,0); turning about it gives (1,0,0).
    ExpectNear(r.matrix().transformPoint(Vector3(0, 0, 0)), 1, 0, 0, 1e-6);
}

TEST(TransformTest, MatrixSetDirectlyAndDerivedComponents)
{
    const char* orders[] = {"xyz", "zyx", "yxz"};
    for (const char* order : orders) {
        SCOPED_TRACE(order);
        Matrix4 m = Placed(order).matrix();
        Transform t("trs", order);
        t.setOrigin(Vector3(0.5, 1, -0.5));  // the origin is kept by the derivation
        t.setMatrix(m);
        EXPECT_TRUE(t.matrix() == m);
        ExpectNear(t.scale(), 1.5, 0.5, 1.25, 1e-9);
        ExpectNear(t.origin(), 0.5, 1, -0.5, 0);
        EXPECT_TRUE(t.matrix() == m);  // reading does not recompose

        // Composing again from the derived components gives m back.
        Transform again("trs", order);
        again.setOrigin(t.origin());
        again.setTranslate(t.translate());
        again.setRotate(t.rotate());
        again.setScale(t.scale());
        ExpectMatrixNear(again.matrix(), m, 1e-3);

        // A change after the derivation composes from the derived components.
        t.setScale(Vector3(1, 1, 1));
        Transform unit = again;
        unit.setScale(Vector3(1, 1, 1));
        ExpectMatrixNear(t.matrix(), unit.matrix(), 1e-12);
    }
}

TEST(TransformTest, ZeroLengthAxis)
{
    Matrix4 m = Matrix4Multiply(Matrix4::scaling(2, 0, 3), Matrix4::rotationEuler(0, 0, 30));
    m.setTranslation(Vector3(1, 2, 3));
    Transform t;
    t.setMatrix(m);
    ExpectNear(t.scale(), 2, 0, 3, 1e-9);
    ExpectNear(t.rotate(), 0, 0, 30, 0.1);
    ExpectNear(t.translate(), 1, 2, 3, 1e-9);

    // Building from a matrix: a zero axis stands for its unit axis.
    Transform b(Matrix4::scaling(0, 2, 1), Vector3(0, 0, 0));
    ExpectNear(b.scale(), 1, 2, 1, 0);
    ExpectNear(b.rotate(), 0, 0, 0, 0);
}

TEST(TransformTest, BuildFromMatrix)
{
    Matrix4 m = Matrix4Multiply(Matrix4::scaling(2, 3, 4), Matrix4::rotationEuler(10, 20, 30, "zyx"));
    m.setTranslation(Vector3(5, 6, 7));
    Transform t(m, Vector3(1, 1, 1), "trs", "zyx");
    ExpectNear(t.translate(), 4, 5, 6, 0);
    ExpectNear(t.origin(), 1, 1, 1, 0);
    ExpectNear(t.scale(), 2, 3, 4, 1e-12);
    ExpectNear(t.rotate(), 10, 20, 30, 1e-9);
    EXPECT_STREQ(t.rotationOrder(), "zyx");
}

TEST(TransformTest, CopyInterpolateCompare)
{
    Transform a = Placed("zyx");
    Transform b(a);
    EXPECT_TRUE(b.matrix() == a.matrix());
    EXPECT_STREQ(b.rotationOrder(), "zyx");
    Transform c;
    Transform returned = (c = a);
    EXPECT_TRUE(c.approxEquals(a, 0));
    EXPECT_TRUE(returned.approxEquals(a, 0));

    // The origins are not compared.
    c.setOrigin(Vector3(100, 100, 100));
    EXPECT_TRUE(c.approxEquals(a, 0));
    c.setRotate(Vector3(20, -35, 50.01));
    EXPECT_FALSE(c.approxEquals(a, 0.001));
    EXPECT_TRUE(c.approxEquals(a, 0.011));

    Transform i = Transform::interpolate(Transform(), a, 0.5);
    EXPECT_STREQ(i.rotationOrder(), "xyz");
    ExpectNear(i.origin(), 0.25, 0.5, -0.25, 0);
    ExpectNear(i.rotate(), 10, -17.5, 25, 0);
    ExpectNear(i.scale(), 1.25, 0.75, 1.125, 0);
    ExpectNear(i.translate(), 2, -2.5, 3, 0);

    a.reset();
    EXPECT_TRUE(a.matrix() == Matrix4::identity());
    EXPECT_STREQ(a.rotationOrder(), "zyx");
}

TEST(TransformTest, AimAt)
{
    Transform node, target;
    target.setTranslate(Vector3(0, 0, -10));
    Transform aim = node.aimAt(target, false, true);
    ExpectNear(aim.scale(), 10, 10, 10, 1e-12);
    ExpectNear(aim.translate(), 0, 0, 0, 0);
    // The frame's z axis points from the target back to the node.
    Vector3 zAxis = aim.matrix().row(2);
    ExpectNear(zAxis * 0.1, 0, 0, 1, 1e-6);

    // A target straight above takes the vertical branch: az gains 90 to the
    // angles (90, 0, 0) of the degenerate frame (degrees use 3.1415927).
    Transform above;
    above.setTranslate(Vector3(0, 5, 0));
    Transform up = node.aimAt(above, false, false);
    ExpectNear(up.rotate(), 90, 0, 90, 1e-5);
    // Straight below the same branch is taken.
    Transform below;
    below.setTranslate(Vector3(0, -5, 0));
    ExpectNear(node.aimAt(below, false, false).rotate(), -90, 0, 90, 1e-5);
    ExpectNear(up.scale(), 1, 1, 1, 0);

    // With pivots the origins count towards the positions.
    Transform pivoted;
    pivoted.setOrigin(Vector3(0, 0, -10));
    Transform withPivots = node.aimAt(pivoted, true, true);
    ExpectNear(withPivots.scale(), 10, 10, 10, 1e-12);
    Transform without = node.aimAt(pivoted, false, true);
    ExpectNear(without.scale(), 0, 0, 0, 0);
}

/*
 * Pins down the conventions and numbers of the matrix and quaternion code. Points are row vectors,
 * so translation sits in the bottom row and the left factor of a product acts first; the matrix
 * made from a quaternion is the transposed kind, which is why some tests transpose or conjugate.
 * Most tests build a rotation from known angles, take it apart or invert it, and compare within a
 * tolerance. Where angles are not unique, the rotations they build are compared instead.
 */
#include "core/Matrix4.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "tests/core/core_expect_near.h"

namespace {

using coretest::ExpectMatrixNear;
using coretest::ExpectNear;

}  // namespace

TEST(Matrix4Test, BuildersAndAccessors)
{
    Matrix4 t = Matrix4::translationMatrix(1, 2, 3);
    ExpectNear(t.translation(), 1, 2, 3, 0);
    ExpectNear(t.row(0), 1, 0, 0, 0);
    ExpectNear(t.row(3), 0, 0, 0, 0);  // never the translation
    // A row index out of range gives a zero vector.
    ExpectNear(t.row(-1), 0, 0, 0, 0);
    ExpectNear(t.transformPoint(Vector3(1, 1, 1)), 2, 3, 4, 0);
    // The column form needs the transposed matrix to give the same point.
    ExpectNear(t.transposed().transformPointColumn(Vector3(1, 1, 1)), 2, 3, 4, 0);

    Matrix4 s = Matrix4::scaling(2, 3, 4);
    ExpectNear(s.transformPoint(Vector3(1, 1, 1)), 2, 3, 4, 0);
    // a * b applies a first: scale, then translate.
    ExpectNear(Matrix4Multiply(s, t).transformPoint(Vector3(1, 1, 1)), 3, 5, 7, 0);
    ExpectNear(Matrix4Multiply(t, s).transformPoint(Vector3(1, 1, 1)), 4, 9, 16, 0);

    // The origin comes first, then the three axes as rows. The point (1, 0, 0) picks row 0, so the
    // result is (7, 8, 9) + (0, 1, 0).
    Matrix4 f = Matrix4::fromAxes(Vector3(7, 8, 9), Vector3(0, 1, 0), Vector3(-1, 0, 0), Vector3(0, 0, 1));
    ExpectNear(f.transformPoint(Vector3(1, 0, 0)), 7, 9, 9, 0);
    EXPECT_EQ(f.m[0][3], 0);
    EXPECT_EQ(f.m[3][3], 1);
    f.setTranslation(Vector3(-1, -2, -3));
    ExpectNear(f.translation(), -1, -2, -3, 0);
    ExpectNear(f.row(1), -1, 0, 0, 0);

    double raw[4][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
    Matrix4 r(raw);
    EXPECT_EQ(r.m[2][1], 10);
    Matrix4 copy;
    Matrix4 returned = (copy = r);
    EXPECT_TRUE(copy == r);
    EXPECT_TRUE(returned == r);
    copy.m[3][3] = 17;
    EXPECT_FALSE(copy == r);

    Matrix4 twice = Matrix4ScaleBy(2, r);
    EXPECT_TRUE(Matrix4ScaleBy(r, 2) == twice);
    EXPECT_TRUE(Matrix4Add(r, r) == twice);
    EXPECT_TRUE(Matrix4Subtract(twice, r) == r);
    EXPECT_TRUE(Matrix4Negate(r) == Matrix4ScaleBy(-1, r));
    EXPECT_TRUE(Matrix4::zeroMatrix() == Matrix4Subtract(r, r));
    // Only the upper-left 3x3 counts: 1 + 4 + 9 (row 0) + 25 + 36 + 49 + 81 + 100 + 121
    EXPECT_EQ(Matrix4RotationDistance(r, Matrix4::zeroMatrix()), 426);
}

TEST(Matrix4Test, RotationsAreRightHandedAndOrdered)
{
    double half = DegreesToRadians(90);
    Matrix4 z = Matrix4::rotationEuler(0, 0, 90);
    ExpectNear(z.transformPoint(Vector3(1, 0, 0)), 0, 1, 0, 1e-6);
    ExpectMatrixNear(z, Matrix4::rotationAxisAngle(Vector3(0, 0, 1), half), 1e-15);
    ExpectMatrixNear(Matrix4::rotationEuler(90, 0, 0), Matrix4::rotationAxisVector(Vector3(half, 0, 0)), 1e-15);
    ExpectMatrixNear(Matrix4::rotationEuler(0, 90, 0), Matrix4::rotationAxisVector(Vector3(0, half, 0)), 1e-15);

    // "xyz" turns a point about z first, then about x.
    ExpectNear(Matrix4::rotationEuler(90, 0, 90, "xyz").transformPoint(Vector3(1, 0, 0)), 0, 0, 1, 1e-6);
    ExpectNear(Matrix4::rotationEuler(90, 0, 90, "zyx").transformPoint(Vector3(1, 0, 0)), 0, 1, 0, 1e-6);

    Matrix4 lower = Matrix4::rotationEuler(10, 20, 30, "xyz");
    // Case does not matter in the order text, and a null text means "xyz".
    EXPECT_TRUE(Matrix4::rotationEuler(10, 20, 30, "XYZ") == lower);
    EXPECT_TRUE(Matrix4::rotationEuler(10, 20, 30, nullptr) == lower);
    // The scan from the end stops at the unknown middle character.
    EXPECT_TRUE(Matrix4::rotationEuler(10, 20, 30, "x?z") == Matrix4::rotationEuler(0, 0, 30));
    EXPECT_TRUE(Matrix4::rotationEuler(10, 20, 30, "") == Matrix4::identity());
    // A vector shorter than 0.00001 counts as no rotation; one of just that length already turns.
    EXPECT_TRUE(Matrix4::rotationAxisVector(Vector3(0.000009, 0, 0)) == Matrix4::identity());
    EXPECT_FALSE(Matrix4::rotationAxisVector(Vector3(0.00001, 0, 0)) == Matrix4::identity());
}

TEST(Matrix4Test, EulerAnglesRoundTripForEveryOrder)
{
    double x, y, z;
    EulerFromMatrix(Matrix4::rotationEuler(30, 40, 50, "xyz"), x, y, z, "xyz");
    EXPECT_NEAR(x, 30, 1e-9);
    EXPECT_NEAR(y, 40, 1e-9);
    EXPECT_NEAR(z, 50, 1e-9);

    struct Order {
        const char* text;
        // The axis in the middle of the order. Its angle comes from an arcsine and is unique only
        // between -90 and 90 degrees.
        int asinAxis;
    };
    const Order orders[] = {{"xyz", 1}, {"xzy", 2}, {"yxz", 0}, {"zxy", 0}, {"zyx", 1}};
    std::mt19937 gen(12345);
    // The middle angle stays within 80 degrees, away from the point where the outer two cannot be
    // told apart. The others may take nearly the full circle.
    std::uniform_real_distribution<double> wide(-179, 179), narrow(-80, 80);
    for (const Order& o : orders) {
        for (int n = 0; n < 200; ++n) {
            double a[3] = {wide(gen), wide(gen), wide(gen)};
            a[o.asinAxis] = narrow(gen);
            EulerFromMatrix(Matrix4::rotationEuler(a[0], a[1], a[2], o.text), x, y, z, o.text);
            ASSERT_NEAR(x, a[0], 1e-9) << o.text << " " << a[0] << " " << a[1] << " " << a[2];
            ASSERT_NEAR(y, a[1], 1e-9) << o.text;
            ASSERT_NEAR(z, a[2], 1e-9) << o.text;
        }
    }
}

TEST(Matrix4Test, EulerGimbalBranch)
{
    // Starting at 99 shows whether each angle was really written.
    double x = 99, y = 99, z = 99;
    Matrix4 m = Matrix4::rotationEuler(25, 90, 40, "xyz");
    EulerFromMatrix(m, x, y, z);
    // With y at 90 degrees the x and z turns share an axis, and only their combination is fixed. x
    // is set to 0 and z carries the whole, so z is not expected to be 40.
    EXPECT_EQ(x, 0);
    EXPECT_NEAR(y, 90, 1e-5);
    // The angles found rebuild the same rotation.
    ExpectMatrixNear(Matrix4::rotationEuler(x, y, z), m, 1e-6);
}

TEST(Matrix4Test, InversionAndSingularMatrices)
{
    Matrix4 m = Matrix4Multiply(Matrix4Multiply(Matrix4::scaling(2, 3, 0.5), Matrix4::rotationEuler(10, 20, 30)),
                                Matrix4::translationMatrix(4, 5, 6));
    Matrix4 inv = m;
    EXPECT_EQ(inv.invert(), 0);
    ExpectMatrixNear(Matrix4Multiply(m, inv), Matrix4::identity(), 1e-12);

    Matrix4 singular = Matrix4::translationMatrix(1, 2, 3);
    singular.m[1][1] = 0;  // column 1 is all zero
    singular.m[3][1] = 0;
    Matrix4 before = singular;
    // A failed inversion must leave the matrix as it was, not half eliminated. inverse() likewise
    // returns the unchanged matrix, so only invert() tells the caller about the failure.
    EXPECT_EQ(singular.invert(), -1);
    EXPECT_TRUE(singular == before);
    EXPECT_TRUE(before.inverse() == before);

    // Three rows tie on the first pivot; the upper row is kept. The expected
    // values follow the same elimination done independently with that rule.
    double raw[4][4] = {{6, 3, 4, 3}, {-6, 5, -5, 2}, {-6, -8, -5, 6}, {-3, -1, 4, 0}};
    const double expected[4][4] = {
        {0.04529135597901132, -0.05716652858326429, -0.003590168461750898, -0.1212372272852803},
        {0.043082021541010776, 0.091963545981773, -0.05219552609776305, 0.006628003314001657},
        {0.04473902236951118, -0.019884009942004968, -0.015741507870753933, 0.16072908036454017},
        {0.140016570008285, 0.048881524440762214, 0.08036454018227009, 0.021541010770505385}};
    Matrix4 tie(raw);
    ASSERT_EQ(tie.invert(), 0);
    // Compared exactly, not within a tolerance, because picking another of the tied rows (6, -6,
    // -6) may change no more than the last digits.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(tie.m[i][j], expected[i][j]) << i << "," << j;
}

TEST(Matrix4Test, Orthonormalize)
{
    Matrix4 m = Matrix4::identity();
    m.m[0][0] = 2;
    m.m[1][0] = 7;  // a skewed y axis is rebuilt
    m.m[2][2] = 3;
    m.m[3][3] = 9;
    m.setTranslation(Vector3(1, 2, 3));
    // Row 1 goes in as (7, 1, 0) and loses its part along x. The corner value 9 is replaced by 1,
    // not divided through, so the translation stays (1, 2, 3).
    m.orthonormalize();
    ExpectNear(m.row(0), 1, 0, 0, 0);
    ExpectNear(m.row(1), 0, 1, 0, 0);
    ExpectNear(m.row(2), 0, 0, 1, 0);
    EXPECT_EQ(m.m[3][3], 1);
    ExpectNear(m.translation(), 1, 2, 3, 0);
}

TEST(Matrix4Test, FitEulerAngles)
{
    // Angles that already match come back unchanged.
    double x = 10, y = 20, z = 30;
    // The angles are both the starting point and the result. Here the start is already within the
    // tolerance, so they must come back exactly, without rounding.
    FitEulerAngles(Matrix4::rotationEuler(10, 20, 30), x, y, z, "xyz", 1e-6);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    EXPECT_EQ(z, 30);

    // A search from elsewhere reaches the target rotation.
    Matrix4 target = Matrix4::rotationEuler(-35, 12, 140, "zyx");
    x = 0;
    y = 0;
    z = 0;
    FitEulerAngles(target, x, y, z, "zyx", 1e-12);
    // The rotations are compared, not the angles, since different angles can give the same
    // rotation.
    EXPECT_LT(Matrix4RotationDistance(target, Matrix4::rotationEuler(x, y, z, "zyx")), 1e-12);

    // A target that is no rotation: the search would run for about 2000 steps
    // without its bound and stops at 1000.
    double raw[4][4] = {{-0.15697737880351292, -0.09153729094911256, 0.70739067825764312, -2.3956724564682839},
                        {-2.8303829836108929, -2.5921881466945198, -0.74470071616646338, 1.6370065952316537},
                        {-0.55721615139418246, 2.6097277605942475, 0.19606366394718444, -0.32153787267738654},
                        {-1.0270844383909115, -0.9356088600177519, -2.7152162773691884, -0.30835490164734125}};
    x = 145.16319981579437;
    y = 137.31425932512241;
    z = 112.66406943470787;
    // A sum of squares never falls to -1, so this tolerance cannot end the search. The return
    // value is the number of steps taken.
    EXPECT_EQ(FitEulerAngles(Matrix4(raw), x, y, z, "xyz", -1), 1000);
}

TEST(QuaternionTest, ValuesAndConventions)
{
    Quaternion id;
    EXPECT_EQ(id.w, 1);
    EXPECT_EQ(id.v.x, 0);
    Quaternion a = Quaternion::rotationZ(30), b = Quaternion::rotationZ(60);
    Quaternion ab = QuaternionMultiply(a, b);
    Quaternion z90 = Quaternion::rotationZ(90);
    // Turns about the same axis add up: 30 + 60 = 90 degrees.
    EXPECT_NEAR(ab.w, z90.w, 1e-12);
    EXPECT_NEAR(ab.v.z, z90.v.z, 1e-12);
    EXPECT_NEAR(z90.angle(), 90, 1e-9);
    ExpectNear(z90.axis(), 0, 0, 1, 1e-12);
    EXPECT_EQ(id.angle(), 0);

    // toMatrix is the column-vector matrix, so the row-vector rotatePoint
    // turns the other way.
    ExpectNear(z90.rotatePoint(Vector3(1, 0, 0)), 0, -1, 0, 1e-6);
    ExpectMatrixNear(Matrix4(z90), Matrix4::rotationEuler(0, 0, 90).transposed(), 1e-12);
    // fromMatrix of toMatrix gives the conjugate.
    Quaternion q = Quaternion::fromEuler(10, 20, 30, "xyz");
    Quaternion back = Quaternion::fromMatrix(q.toMatrix());
    EXPECT_NEAR(back.w, q.w, 1e-12);
    ExpectNear(back.v, -q.v.x, -q.v.y, -q.v.z, 1e-12);
    // The non-positive trace branch (a half turn about x).
    Quaternion half = Quaternion::fromMatrix(Matrix4::rotationEuler(180, 0, 0));
    // The sign is left open because a quaternion and its negative stand for the same rotation.
    EXPECT_NEAR(std::fabs(half.v.x), 1, 1e-6);

    Quaternion inv = q.inverse();
    Quaternion prod = QuaternionMultiply(q, inv);
    EXPECT_NEAR(prod.w, 1, 1e-12);
    ExpectNear(prod.v, 0, 0, 0, 1e-12);

    Quaternion zero = Quaternion::zero();
    // A zero quaternion has no length to divide by, so both calls answer -1 and leave it
    // unchanged.
    EXPECT_EQ(zero.normalize(), -1);
    EXPECT_EQ(zero.invert(), -1);
    EXPECT_EQ(zero.w, 0);
    EXPECT_EQ(zero.v.x, 0);
    Quaternion two = q * 2.0;
    EXPECT_EQ(two.normalize(), 0);
    EXPECT_NEAR(two.w, q.w, 1e-12);

    Quaternion mid = Quaternion::slerp(id, z90, 0.5);
    Quaternion z45 = Quaternion::rotationZ(45);
    EXPECT_NEAR(mid.w, z45.w, 1e-12);
    EXPECT_NEAR(mid.v.z, z45.v.z, 1e-12);
    // The shorter way: a negated end gives the same blend.
    Quaternion midNeg = Quaternion::slerp(id, z90 * -1.0, 0.5);
    EXPECT_NEAR(midNeg.w, z45.w, 1e-12);
    Quaternion lin = Quaternion::lerp(id, z90, 0.5);
    // The linear blend is not brought back to length 1: w is (1 + 0.707) / 2 = 0.854, where slerp
    // gives 0.924.
    EXPECT_NEAR(lin.w, (1 + z90.w) / 2, 1e-12);

    // toEuler stops once the squared distance is below 0.00001 (about 0.1 degree).
    double ax = 0, ay = 0, az = 0;
    // toEuler looks for the angles whose row-vector matrix equals toMatrix(), which is the
    // transposed kind. The conjugate makes up for that; without it z would come out near -40.
    Quaternion::fromEuler(0, 0, 40).conjugate().toEuler(ax, ay, az);
    // For a small error of t radians about one axis the squared distance is about 2*t*t. The limit
    // 0.00001 thus allows t = 0.0022, or 0.13 degree, just inside 0.15.
    EXPECT_NEAR(az, 40, 0.15);
    EXPECT_NEAR(ax, 0, 0.15);
    EXPECT_LT(Matrix4RotationDistance(Matrix4::rotationEuler(ax, ay, az), Matrix4::rotationEuler(0, 0, 40)),
              0.00001);
}

/*
 * Checks the curved path between two places: a profile of four points, bent by bow, centre, pinch
 * and overshoot and then turned about the x axis by direction and twist. Rebuilding for an element
 * index and count picks that element's values by style and recomputes the profile; a point on the
 * path is then read from it. The random style takes its values from a stored permutation drawn
 * from a seed, so copies with the same seed and count agree. The last tests cover the text block,
 * its single precision, and damaged input.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "animation/AnimPath.h"
#include "platform/win/scripted_user.h"
#include "platform/win/win_system.h"
#include "tests/animation/AnimTest.h"

using animtest::AnimTest;
using animtest::BlockText;
using animtest::Body;
using animtest::ExpectNear;
using animtest::Lines;
using animtest::ReadInto;

namespace {

using PathShape = AnimTest;

// Rebuilds first, since a changed setting shows in the profile only after that, and returns the
// first inner point.
Vector2 P1(AnimPath& path, int index = 0, int count = 1)
{
    path.rebuild(index, count, false);
    return path.profileCurve().point(1);
}

TEST_F(PathShape, BowProfiles)
{
    AnimPath path;
    Vector2 p = P1(path);
    // An unbowed path is nearly straight but not exactly so: P1 is a few billionths below the
    // axis, which is why the checks below use small tolerances instead of equality.
    EXPECT_NEAR(p.x, 0.21825, 1e-5);
    EXPECT_NEAR(p.y, -0.0000000036, 1e-9);
    ASSERT_EQ(path.profileCurve().pointCount(), 4);
    for (float t : {0.0f, 0.3f, 0.5f, 0.9f}) {
        Vector3 normal, tangent;
        Vector3 q = path.pointOnPath(t, 0, 1, &normal, &tangent, false, 1.0, false, 1.0);
        EXPECT_LT(std::fabs(q.y), 1e-8) << t;
        EXPECT_LT(std::fabs(q.z), 1e-8) << t;
        // At the ends the direction is that of P1, whose slope is 1.7e-8.
        ExpectNear(tangent, Vector3(1, 0, 0), 2e-8);
        ExpectNear(normal, Vector3(0, 1, 0), 2e-8);
    }

    path.setBowAmount(100);
    p = P1(path);
    EXPECT_NEAR(p.x, 0.0, 1e-6);
    EXPECT_NEAR(p.y, 1.71825, 1e-5);
    EXPECT_NEAR(path.profileCurve().point(2).x, 1.0, 1e-6);

    // The bow centre slides both inner points to one end: x = 1 for 100 and x = 0 for -100.
    for (float centre : {100.0f, -100.0f}) {
        path.setBowAmount(50);
        path.setBowCenter(centre);
        path.rebuild(0, 1, false);
        double x = centre > 0 ? 1.0 : 0.0;
        EXPECT_NEAR(path.profileCurve().point(1).x, x, 1e-6) << centre;
        EXPECT_NEAR(path.profileCurve().point(2).x, x, 1e-6) << centre;
    }
    path.setBowCenter(0);
    // The height at centre 0 and bow 50 is the reference. A start pinch of 100 brings P1 down to
    // zero and -100 doubles it, while the other inner point keeps its height.
    double y = P1(path).y;
    path.setStartPinch(100);
    EXPECT_EQ(P1(path).y, 0.0);
    path.setStartPinch(-100);
    EXPECT_NEAR(P1(path).y, 2 * y, 1e-12);
    EXPECT_NEAR(path.profileCurve().point(2).y, y, 1e-12);
}

TEST_F(PathShape, OvershootTurnsTheInnerPointsAboutTheEnds)
{
    AnimPath path;
    Vector2 before = P1(path);
    path.setStartOvershoot(90);
    path.setEndOvershoot(90);
    path.rebuild(0, 1, false);
    // A quarter turn about (0, 0) and a quarter turn the other way about (1, 0).
    EXPECT_NEAR(path.profileCurve().point(1).x, -before.y, 1e-6);
    EXPECT_NEAR(path.profileCurve().point(1).y, before.x, 1e-6);
    // P2 lies at about -0.218 from the end (1, 0). A quarter turn the other way puts it above that
    // end, at the same height as P1 above the start.
    EXPECT_NEAR(path.profileCurve().point(2).x, 1.0 + before.y, 1e-6);
    EXPECT_NEAR(path.profileCurve().point(2).y, before.x, 1e-6);
}

TEST_F(PathShape, StylesSpreadTheValues)
{
    // Left empty because only the random style looks at a permutation.
    qrqrArray<int> none;
    const struct {
        int style;
        // For five elements from 0 to 100, Even steps by 100 / 4 = 25 and Reverse runs the same
        // steps backwards. TwoPoint alternates between the ends, and ThreePoint repeats 0, 50,
        // 100. The unknown style 99 acts like Same.
        double values[5];
    } cases[] = {{AnimPath::Even, {0, 25, 50, 75, 100}},    {AnimPath::Reverse, {100, 75, 50, 25, 0}},
                 {AnimPath::TwoPoint, {0, 100, 0, 100, 0}}, {AnimPath::ThreePoint, {0, 50, 100, 0, 50}},
                 {AnimPath::Same, {0, 0, 0, 0, 0}},         {99, {0, 0, 0, 0, 0}}};
    for (const auto& c : cases) {
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(AnimPath::styleValue(c.style, i, 5, 0, 100, none), c.values[i]) << c.style << " " << i;
        // With no elements or just one there is no step to divide by, so the first value is the
        // answer whatever the style.
        for (int n : {0, 1})
            EXPECT_EQ(AnimPath::styleValue(c.style, 3, n, 7, 100, none), 7.0) << c.style;
    }
    // A random index beyond the permutation answers the first value.
    EXPECT_EQ(AnimPath::styleValue(AnimPath::Random, 4, 5, 7, 100, none), 7.0);

    const char* names[] = {"same", "even", "reverse", "two_point", "three_point", "random"};
    for (int code = 1; code <= 6; ++code) {
        EXPECT_STREQ(AnimPath::bowStyleName(code), names[code - 1]);
        EXPECT_EQ(AnimPath::bowStyleCode(names[code - 1]), code);
    }
    // Codes outside 1 to 6 and names that do not match exactly, capitals included, fall back to
    // "same".
    EXPECT_STREQ(AnimPath::bowStyleName(0), "same");
    EXPECT_STREQ(AnimPath::bowStyleName(7), "same");
    EXPECT_EQ(AnimPath::bowStyleCode("Random"), 1);
}

std::vector<int> Entries(const qrqrArray<int>& a)
{
    std::vector<int> v;
    for (int i = 0; i < a.count(); ++i)
        v.push_back(a.item(i));
    return v;
}

TEST_F(PathShape, AStoredSeedGivesOnePermutationInEveryCopy)
{
    AnimPath master;
    master.setBowAmountStyle(AnimPath::Random);
    master.setBowDirectionStyle(AnimPath::Random);
    master.setBowAmountStyleSeed(1234);
    master.setBowDirectionStyleSeed(99);
    AnimPath a(master), b;
    b = master;
    // The two copies are rebuilt for different elements but the same count. The permutation
    // depends only on the seed and the count, so both must get the same one.
    a.rebuild(2, 8, false);
    b.rebuild(5, 8, false);
    EXPECT_EQ(a.bowAmountStyleSeed(), 1234);
    ASSERT_EQ(a.amountShuffle().count(), 8);
    EXPECT_EQ(Entries(a.amountShuffle()), Entries(b.amountShuffle()));
    EXPECT_EQ(Entries(a.directionShuffle()), Entries(b.directionShuffle()));
    std::vector<int> sorted = Entries(a.amountShuffle());
    std::sort(sorted.begin(), sorted.end());
    // Sorted, the entries are 0 to 7 once each, so no two elements share a value.
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_NE(Entries(a.amountShuffle()), Entries(a.directionShuffle()));
    // The bow of element 5 is its entry of the permutation.
    double expected = 100.0 * b.amountShuffle().item(5) / 7.0;
    AnimPath straight;
    // The entry is scaled from 0..7 to the range 0..100, so an entry of 3 would give about 42.86.
    // A path with that fixed bow must have the same inner point, within single precision.
    straight.setBowAmount(static_cast<float>(expected));
    straight.rebuild(0, 1, false);
    EXPECT_NEAR(b.profileCurve().point(1).y, straight.profileCurve().point(1).y, 1e-5);

    // A copy grown to more elements than its kept seed was drawn for draws
    // the permutation again from that seed and reads inside it.
    a.rebuild(11, 12, false);
    EXPECT_EQ(a.amountShuffle().count(), 12);
    EXPECT_EQ(a.bowAmountStyleSeed(), 1234);
    // Element 11 lies beyond the first eight entries, so a finite result needs the longer
    // permutation.
    Vector3 q = a.pointOnPath(0.5f, 11, 12, nullptr, nullptr, false, 1.0, false, 1.0);
    EXPECT_TRUE(std::isfinite(q.y));
    EXPECT_EQ(a.directionShuffle().count(), 12);
}

TEST_F(PathShape, ZeroSeedsDrawFromTheClockAndCountMinusOneClearsThem)
{
    // Moves the clock on before anything is built, because the second build takes its seeds from
    // it.
    dmxwin::AdvanceClock(5000);
    AnimPath path;
    path.setBowAmountStyle(AnimPath::Random);
    path.rebuild(0, 4, false);
    EXPECT_EQ(path.bowAmountStyleSeed(), 0);  // first build: the permutation of seed 1
    EXPECT_EQ(path.amountShuffle().count(), 4);
    path.rebuild(0, 4, false);
    // The first build left the seed at 0, and a zero seed makes the next build take the tick count
    // and store it. The exact comparison needs the clock to stand still in between. The direction
    // seed is drawn too, although its style was not set to random.
    EXPECT_EQ(path.bowAmountStyleSeed(), static_cast<int>(GetTickCount()));
    EXPECT_EQ(path.bowDirectionStyleSeed(), static_cast<int>(GetTickCount()));

    AnimPath master;
    master.setBowAmountStyleSeed(5);
    master.setBowDirectionStyleSeed(6);
    master.makeShuffles(true, false, -1);  // amount part: same style, does not run
    EXPECT_EQ(master.bowAmountStyleSeed(), 5);
    EXPECT_EQ(master.bowDirectionStyleSeed(), 0);  // empty shuffle: runs whatever the style
    master.setBowAmountStyle(AnimPath::Random);
    // Set again because the call above cleared it; now that the amount style is random, one call
    // must clear both seeds.
    master.setBowDirectionStyleSeed(6);
    master.makeShuffles(true, false, -1);
    EXPECT_EQ(master.bowAmountStyleSeed(), 0);
    EXPECT_EQ(master.bowDirectionStyleSeed(), 0);
    EXPECT_EQ(master.amountShuffle().count(), 0);
}

TEST_F(PathShape, DirectionTwistAndNegation)
{
    AnimPath path;
    path.setBowAmount(60);
    path.setBowDirection(30);
    path.setTwist(40);
    path.rebuild(0, 1, false);
    Vector3 planarNormal, planarTangent;
    // Asked for in the plane, without direction or twist, and on a copy. This gives the reference
    // curve that the turned results are compared with.
    Vector3 flat = AnimPath(path).pointOnPath(0.5f, 0, 1, &planarNormal, &planarTangent, true, 1.0, false, 1.0);
    const double h = path.profileCurve().pointAt(0.5).y;
    for (bool negate : {false, true}) {
        Vector3 normal, tangent;
        Vector3 q = path.pointOnPath(0.5f, 0, 1, &normal, &tangent, false, 1.0, negate, 2.0);
        // At the middle half of the twist applies: 20 + 30 = 50 degrees, or 20 - 30 = -10 when the
        // direction is negated. The twist itself is not negated.
        double phi = (40 * 0.5 + (negate ? -30 : 30)) * 0.01745329278;
        // The height factor 2 doubles the distance from the axis but leaves x alone. The normal
        // and tangent below are turned by the same angle without being scaled.
        ExpectNear(q, Vector3(flat.x, 2 * h * std::cos(phi), -2 * h * std::sin(phi)), 1e-9);
        ExpectNear(normal,
                   Vector3(planarNormal.x, planarNormal.y * std::cos(phi), -planarNormal.y * std::sin(phi)), 1e-9);
        ExpectNear(tangent,
                   Vector3(planarTangent.x, planarTangent.y * std::cos(phi), -planarTangent.y * std::sin(phi)),
                   1e-9);
    }
    // xScale stretches the normal's x before it is made unit again.
    Vector3 n1, n2;
    path.pointOnPath(0.2f, 0, 1, &n1, nullptr, true, 1.0, false, 1.0);
    path.pointOnPath(0.2f, 0, 1, &n2, nullptr, true, 3.0, false, 1.0);
    EXPECT_NEAR(n2.length(), 1.0, 1e-12);
    // Making the vector unit again keeps the ratio of its parts, so the factor 3 can be checked
    // there.
    EXPECT_NEAR(n2.x / n2.y, 3.0 * n1.x / n1.y, 1e-9);
}

TEST_F(PathShape, BlockWritesFourteenLinesAndReadsBackSinglePrecision)
{
    AnimPath path;
    path.setShape(12.3f, 45.6f, AnimPath::Random, -20.1f, 33.3f, 270.0f, AnimPath::ThreePoint, 5.5f, -6.5f, 10.1f,
                  20.2f, 90.9f);
    path.setBowAmountStyleSeed(-77);
    path.setBowDirectionStyleSeed(2147483647);
    std::string text = BlockText(&path);
    std::vector<std::string> lines = Lines(text);
    // Fourteen fields plus the begin and end lines.
    ASSERT_EQ(lines.size(), 16u) << text;
    EXPECT_EQ(lines[0], "begin AnimPath");
    EXPECT_EQ(lines[1], "bowAmount 12.300000");
    EXPECT_EQ(lines[3], "bowAmountStyle \"random\"");
    EXPECT_EQ(lines[4], "bowAmountStyleSeed -77");
    EXPECT_EQ(lines[8], "bowDirectionStyle \"three_point\"");
    EXPECT_EQ(lines[9], "bowDirectionStyleSeed 2147483647");
    // 90.9 has no exact single-precision value, and with six decimals the stored number shows as
    // 90.900002.
    EXPECT_EQ(lines[14], "twist 90.900002");
    EXPECT_EQ(lines[15], "end AnimPath");

    AnimPath read;
    ASSERT_EQ(ReadInto(&read, Body(text)), 0);
    // The getter returns the stored single-precision number, so it is compared with 12.3f; the
    // double 12.3 would not be equal.
    EXPECT_EQ(read.bowAmount(), static_cast<double>(12.3f));
    EXPECT_EQ(read.bowCenter(), static_cast<double>(-20.1f));
    EXPECT_EQ(read.twist(), static_cast<double>(90.9f));
    EXPECT_EQ(read.bowAmountStyle(), AnimPath::Random);
    EXPECT_EQ(read.bowDirectionStyleSeed(), 2147483647);
    // Writing the block again gives the same text, so nothing more is lost after the first
    // rounding.
    EXPECT_EQ(BlockText(&read), text);
    // The end of the block builds the profile of the first element, without permutations.
    EXPECT_EQ(read.profileCurve().pointCount(), 4);
    EXPECT_EQ(read.amountShuffle().count(), 0);

    // A copy holds the reals at single precision; the permutations stay its own.
    AnimPath exact;
    exact.setBowAmountStyle(AnimPath::Random);
    // Gives the target three entries of its own before the assignment. The source has none, so a
    // count of 3 afterwards shows they were not overwritten.
    exact.rebuild(0, 3, false);
    AnimPath copy;
    copy.setBowDirection(0.1f);
    exact = copy;
    EXPECT_EQ(exact.bowDirection(), static_cast<double>(0.1f));
    EXPECT_EQ(exact.amountShuffle().count(), 3);
}

TEST_F(PathShape, DamagedValuesLeaveTheFieldsAndBadEndsFail)
{
    AnimPath read;
    // A value other than the default, so that a field left alone can be told from one that was
    // reset.
    read.setBowAmount(5);
    EXPECT_EQ(ReadInto(&read, "bowAmount nan\nbowAmount2 inf\nbowCenter x\nbowAmountStyle \"nope\"\n"
                              "bowAmountStyleSeed on\nend AnimPath\n"),
              0);
    EXPECT_EQ(read.bowAmount(), 5.0);
    EXPECT_EQ(read.bowAmount2(), 100.0);
    EXPECT_EQ(read.bowAmountStyle(), AnimPath::Same);
    EXPECT_EQ(read.bowAmountStyleSeed(), 1);
    // The closing line must carry the block's own name: a different name or none at all makes the
    // read fail.
    for (const char* bad : {"end AnimPose\n", "end\n"}) {
        AnimPath path;
        EXPECT_NE(ReadInto(&path, bad), 0) << bad;
    }
}

}  // namespace

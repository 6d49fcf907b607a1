/*
 * Checks three kinds of animation record against values worked out by hand. The launch sequence
 * and smoothing blocks are read from text with ReadInto and written back with BlockText, so both
 * the fallbacks for damaged fields and the exact output are pinned. The element path is built in
 * memory instead: evaluateAtLength is called after buildTable has filled the arc table, while
 * evaluate works from the control points without one.
 */
#include <cmath>

#include "animation/AnimElementPath.h"
#include "animation/AnimSequenceParams.h"
#include "animation/AnimSmoothingParams.h"
#include "tests/animation/AnimTest.h"

using animtest::AnimTest;
using animtest::BlockText;
using animtest::Body;
using animtest::ExpectNear;
using animtest::Lines;
using animtest::ReadInto;

namespace {

using TransitionRecords = AnimTest;

TEST_F(TransitionRecords, LaunchSequenceBlock)
{
    AnimSequenceParams read;
    // The unknown word falls back to Birth, nan leaves clumps at 0, and 3 counts as true, which is
    // written back as 1.
    ASSERT_EQ(ReadInto(&read, "launchType \"Sideways\"\noverlap 0.1\nclumps nan\nlaunchSeed 9\n"
                              "minimizeRotations 3\nend AnimSequenceParams\n"),
              0);
    EXPECT_EQ(read.launchType(), AnimSequenceParams::Birth);
    EXPECT_EQ(read.overlap(), static_cast<double>(0.1f));
    // The value passes through a float, and 0.1f widened to double is not the double 0.1.
    EXPECT_NE(read.overlap(), 0.1);
    EXPECT_EQ(read.clumps(), 0.0);
    EXPECT_EQ(read.easeAmount(), 50.0);
    EXPECT_TRUE(read.minimizeRotations());
    std::vector<std::string> lines = Lines(BlockText(&read));
    // A begin line, ten fields and the end line; easeAmount is absent from the input but still
    // written, with its default 50.
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[1], "minimizeRotations 1");
    EXPECT_EQ(lines[2], "launchType \"Birth\"");
    EXPECT_EQ(lines[3], "launchSeed 9");
    EXPECT_EQ(lines[4], "overlap 0.100000");
    EXPECT_EQ(lines[10], "easeAmount 50.000000");

    AnimSequenceParams all;
    // Relies on the launch codes from Birth to RightLeft being consecutive integers.
    for (int code = AnimSequenceParams::Birth; code <= AnimSequenceParams::RightLeft; ++code) {
        all.setLaunchType(code);
        AnimSequenceParams back;
        ASSERT_EQ(ReadInto(&back, Body(BlockText(&all))), 0);
        EXPECT_EQ(back.launchType(), code);
    }
    all.setLaunchType(99);
    EXPECT_NE(BlockText(&all).find("launchType \"Birth\""), std::string::npos);
    AnimSequenceParams bad;
    // The first text stops before a value or an end line; the second is closed by another record's
    // end line. Both must fail.
    EXPECT_EQ(ReadInto(&bad, "launchType"), -1);
    EXPECT_EQ(ReadInto(&bad, "end AnimSmoothingParams\n"), -1);
}

TEST_F(TransitionRecords, SmoothingBlock)
{
    AnimSmoothingParams empty;
    ASSERT_EQ(ReadInto(&empty, "end AnimSmoothingParams\n"), 0);
    EXPECT_EQ(empty.startSmooth(), 100.0);
    EXPECT_EQ(empty.endSmooth(), 100.0);
    AnimSmoothingParams read;
    // The animVersion line is accepted but not written back, a negative percentage is kept, and
    // inf leaves the default 100.
    ASSERT_EQ(ReadInto(&read, "animVersion 4.0\nstartSmooth -25.5\nendSmooth inf\nend AnimSmoothingParams\n"), 0);
    EXPECT_EQ(read.startSmooth(), -25.5);
    EXPECT_EQ(read.endSmooth(), 100.0);
    EXPECT_EQ(Lines(BlockText(&read)),
              (std::vector<std::string>{"begin AnimSmoothingParams", "startSmooth -25.500000",
                                        "endSmooth 100.000000", "end AnimSmoothingParams"}));
}

// Evenly spaced control points make the curve a straight line of constant speed, so parameter t
// lies at 3 * t * step.
AnimElementPath Straight(const Vector3& step)
{
    AnimElementPath path;
    for (int i = 0; i < 4; ++i)
        path.setControlPoint(i, step * i);
    return path;
}

TEST_F(TransitionRecords, ElementPathTable)
{
    AnimElementPath path = Straight(Vector3(1, 0, 0));
    // Two inner samples plus the end give three entries, at t = 1/3, 2/3 and 1. The start is not
    // stored.
    path.buildTable(2);
    ASSERT_EQ(path.arcTable().count(), 3);
    EXPECT_NEAR(path.samplePositions().item(0).x, 1.0, 1e-12);
    EXPECT_NEAR(path.samplePositions().item(1).x, 2.0, 1e-12);
    EXPECT_NEAR(path.samplePositions().item(2).x, 3.0, 1e-12);
    EXPECT_NEAR(path.arcTable().item(0), 1.0 / 3, 1e-12);
    EXPECT_NEAR(path.arcTable().item(1), 2.0 / 3, 1e-12);
    EXPECT_EQ(path.arcTable().item(2), 1.0);

    Vector3 tangent, normal;
    // Before the first sample the point runs from the curve's start.
    EXPECT_NEAR(path.evaluateAtLength(0.0).x, 0.0, 1e-12);
    // Half of the first entry's length 1/3, so half way from the start at x = 0 to the sample at x
    // = 1.
    EXPECT_NEAR(path.evaluateAtLength(1.0 / 6).x, 0.5, 1e-12);
    EXPECT_NEAR(path.evaluateAtLength(1.0 / 3).x, 1.0, 1e-12);
    // Length 0.5 lies midway between entries 1/3 and 2/3, hence between x = 1 and x = 2.
    Vector3 p = path.evaluateAtLength(0.5, &tangent, &normal);
    EXPECT_NEAR(p.x, 1.5, 1e-12);
    ExpectNear(tangent, Vector3(1, 0, 0), 1e-12);
    EXPECT_NEAR(path.evaluateAtLength(2.0).x, 3.0, 1e-12);

    AnimElementPath up = Straight(Vector3(0, 1, 0));
    // The tangent is parallel to the up vector, so the cross product vanishes and the normal is
    // zero.
    up.evaluate(0.5, &tangent, &normal);
    ExpectNear(normal, Vector3(0, 0, 0), 1e-12);
    // (up x tangent) x tangent for a path along x: (0, -1, 0), not rescaled.
    AnimElementPath along = Straight(Vector3(2, 0, 0));
    along.evaluate(0.5, &tangent, &normal);
    ExpectNear(normal, Vector3(0, -1, 0), 1e-12);

    AnimElementPath still = Straight(Vector3(0, 0, 0));
    // With a total length of 0 the entries cannot be normalised by division; they stay 0 and the
    // last is still 1.
    still.buildTable(3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(still.arcTable().item(i), 0.0);
    EXPECT_EQ(still.arcTable().item(3), 1.0);

    AnimElementPath none = Straight(Vector3(1, 0, 0));
    // A count of 0 acts as 1: samples at t = 0.5 and t = 1, the first at x = 1.5.
    none.buildTable(0);
    ASSERT_EQ(none.arcTable().count(), 2);
    EXPECT_NEAR(none.samplePositions().item(0).x, 1.5, 1e-12);
    AnimElementPath copy;
    copy = none;
    EXPECT_EQ(copy.samplePositions().count(), 2);
}

}  // namespace

/*
 * Pins how a visibility record is stored as text and how it turns animation progress into opacity.
 * Start and end times are percentages while progress runs from 0 to 1, so a window of 20 to 60
 * covers progress 0.2 to 0.6. The text cases separate fields that keep their old value from those
 * that fall back to a default, and the opacity cases cover the edges of the window, including an
 * empty one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animation/AnimVis.h"
#include "tests/animation/AnimTest.h"

using animtest::BlockText;
using animtest::Lines;
using animtest::ReadInto;

TEST(AnimVisRecord, DefaultsWriteThreeLinesAndReadBack)
{
    AnimVis vis;
    std::vector<std::string> lines = Lines(BlockText(&vis));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "begin AnimVis");
    EXPECT_EQ(lines[1], "visType On");
    EXPECT_EQ(lines[2], "startTime 0.000000");
    EXPECT_EQ(lines[3], "endTime 100.000000");
    EXPECT_EQ(lines[4], "end AnimVis");

    AnimVis back;
    // Type and start are moved off their defaults first, so the checks below pass only if the read
    // overwrites them.
    back.setVisType(AnimVis::FadeOff);
    back.setStartTime(5);
    ASSERT_EQ(ReadInto(&back, "visType On\nstartTime 0\nendTime 100\nend AnimVis\n"), 0);
    EXPECT_EQ(back.visType(), AnimVis::On);
    EXPECT_EQ(back.startTime(), 0.0);
    EXPECT_EQ(back.endTime(), 100.0);
}

TEST(AnimVisRecord, TimesAreKeptInSinglePrecision)
{
    AnimVis vis;
    ASSERT_EQ(ReadInto(&vis, "startTime 0.1\nendTime 60.3\nend AnimVis\n"), 0);
    EXPECT_EQ(vis.startTime(), static_cast<double>(0.1f));
    EXPECT_NE(vis.startTime(), 0.1);
    EXPECT_EQ(vis.endTime(), static_cast<double>(60.3f));
    // Six decimals hide the single-precision error that the comparisons above expose.
    EXPECT_NE(BlockText(&vis).find("startTime 0.100000\n"), std::string::npos);
    vis.setEndTime(static_cast<float>(0.7));
    EXPECT_EQ(vis.endTime(), static_cast<double>(0.7f));
}

TEST(AnimVisRecord, DamagedTimesAndUnknownWordsKeepOrDefault)
{
    // An unknown type word resets the type to On, whereas an unreadable, non-finite or
    // float-overflowing time keeps the old 20. Fields are applied as they are read: the record
    // with the wrong end line fails, yet its start is already 30.
    struct Case {
        const char* text;
        int result;
        int type;
        double start;
    } cases[] = {
        {"visType fadeon\nend AnimVis\n", 0, AnimVis::On, 20},
        {"visType FadeOff\nstartTime x\nend AnimVis\n", 0, AnimVis::FadeOff, 20},
        {"startTime nan\nend AnimVis\n", 0, AnimVis::FadeOn, 20},
        {"startTime 1e300\nend AnimVis\n", 0, AnimVis::FadeOn, 20},
        {"startTime -inf\nend AnimVis\n", 0, AnimVis::FadeOn, 20},
        {"startTime 30\nend AnimPose\n", -1, AnimVis::FadeOn, 30},
        {"visType", -1, AnimVis::FadeOn, 20},
    };
    for (const Case& c : cases) {
        AnimVis vis;
        // Neither FadeOn nor 20 is a default, so a kept value can be told from a reset one.
        vis.setVisType(AnimVis::FadeOn);
        vis.setStartTime(20);
        EXPECT_EQ(ReadInto(&vis, c.text), c.result) << c.text;
        EXPECT_EQ(vis.visType(), c.type) << c.text;
        EXPECT_EQ(vis.startTime(), c.start) << c.text;
        EXPECT_EQ(vis.endTime(), 100.0) << c.text;
    }
}

TEST(AnimVisRecord, OpacityOverTheFadeWindow)
{
    // FadeOn over 20 to 60 at progress 0.4 gives (40 - 20) / (60 - 20) = 0.5, and FadeOff gives
    // one minus that fraction. In the empty window at 50, progress 0.5 still counts as before the
    // fade and 0.51 as after it. On and Off ignore the window, and the unknown codes 7 and -1 act
    // as On.
    struct Case {
        int type;
        float start, end;
        double progress, opacity;
    } cases[] = {
        {AnimVis::FadeOn, 20, 60, 0.1, 0.0},
        {AnimVis::FadeOn, 20, 60, 0.2, 0.0},
        {AnimVis::FadeOn, 20, 60, 0.4, 0.5},
        {AnimVis::FadeOn, 20, 60, 0.6, 1.0},
        {AnimVis::FadeOn, 20, 60, 0.9, 1.0},
        {AnimVis::FadeOff, 20, 60, 0.4, 0.5},
        {AnimVis::FadeOff, 0, 100, 0.25, 0.75},
        {AnimVis::FadeOn, 50, 50, 0.5, 0.0},
        {AnimVis::FadeOn, 50, 50, 0.51, 1.0},
        {AnimVis::Off, 0, 100, 0.5, 0.0},
        {AnimVis::Off, 0, 100, 1.0, 0.0},
        {AnimVis::On, 20, 60, 0.0, 1.0},
        {7, 20, 60, 0.4, 1.0},
        {-1, 20, 60, 0.4, 1.0},
    };
    for (const Case& c : cases) {
        AnimVis vis;
        vis.setVisType(c.type);
        vis.setStartTime(c.start);
        vis.setEndTime(c.end);
        EXPECT_NEAR(vis.opacityAtProgress(c.progress), c.opacity, 1e-12)
            << c.type << " " << c.start << "-" << c.end << " at " << c.progress;
    }
}

TEST(AnimVisRecord, NarrowWindowGivesZeroWhenAsked)
{
    AnimVis vis;
    vis.setVisType(AnimVis::FadeOn);
    vis.setStartTime(50);
    vis.setEndTime(50.0004f);
    // Progress 0.500002 is 50.0002 percent, about the middle of the window. The window is 0.0004
    // percent wide, or 0.000004 in progress, which is below the 0.00001 passed as second argument,
    // so the fraction becomes 0. Past the window the result is 1 even with that argument.
    const double inside = 0.500002;
    EXPECT_GT(vis.fadeFraction(inside), 0.0);
    EXPECT_EQ(vis.fadeFraction(inside, 0.00001), 0.0);
    EXPECT_EQ(vis.fadeFraction(0.6, 0.00001), 1.0);
}

TEST(AnimVisRecord, UnknownCodeWritesOnAndCopiesAndResets)
{
    AnimVis vis;
    // The setter stores the unknown code unchanged and assign copies it; just the text form
    // replaces it with On.
    vis.setVisType(7);
    vis.setStartTime(10);
    vis.setEndTime(90);
    EXPECT_NE(BlockText(&vis).find("visType On\n"), std::string::npos);

    AnimVis copy;
    copy.assign(vis);
    EXPECT_EQ(copy.visType(), 7);
    EXPECT_EQ(copy.startTime(), 10.0);
    EXPECT_EQ(copy.endTime(), 90.0);
    // Resetting the copy must leave the source record with its code 7.
    copy.reset();
    EXPECT_EQ(copy.visType(), AnimVis::On);
    EXPECT_EQ(copy.startTime(), 0.0);
    EXPECT_EQ(copy.endTime(), 100.0);
    EXPECT_EQ(vis.visType(), 7);
}

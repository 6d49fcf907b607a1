/*
 * Checks the scene's record of animation settings: what its text block holds, when the scene
 * writes it, how reading and copying treat the modified flag, and how frame numbers turn into time
 * codes and back. The tests work on the record a scene hands out and change it through its setters
 * or by reading a block into it. A setter raises the modified flag, and the scene writes the block
 * only while that flag is up. Time codes depend on the stored frame rate, so tests that set no
 * rate rely on the default of 30.
 */
#include <climits>
#include <functional>
#include <string>

#include "scene/AnimGlobals.h"
#include "tests/animation/AnimTest.h"

using animtest::AnimTest;
using animtest::BlockText;
using animtest::Lines;
using animtest::ReadInto;

namespace {

using Globals = AnimTest;

TEST_F(Globals, NewRecordWritesTheNineLines)
{
    AnimGlobals* g = scene.getAnimGlobals();
    std::vector<std::string> expected = {"begin AnimGlobals",
                                         "frameStart 0.000000",
                                         "frameEnd 300.000000",
                                         "currFrame 0.000000",
                                         "workFrameStart 0.000000",
                                         "workFrameEnd 150.000000",
                                         "visibleFrameStart 0.000000",
                                         "visibleFrameEnd 300.000000",
                                         "framesPerSecond 30.000000",
                                         "displayAsFrames 0",
                                         "end AnimGlobals"};
    // Both motion blur settings are changed before writing to show that the block leaves them out,
    // while the getter still returns the new value. Adding them to the writer would break this
    // exact line list.
    g->setMotionBlurPasses(5);
    g->setMotionBlurShutter(90.0);
    EXPECT_EQ(Lines(BlockText(g)), expected);
    EXPECT_EQ(g->motionBlurPasses(), 5);
}

// Several setters are called with the value a new record already has, such as 0 for the frame
// start or 300 for the frame end. The flag must therefore go up on the call itself, not on a
// change of value.
TEST_F(Globals, SceneWritesTheBlockOnlyOnceModified)
{
    const std::vector<std::function<void(AnimGlobals*)>> setters = {
        [](AnimGlobals* g) { g->setFrameStart(0); },          [](AnimGlobals* g) { g->setFrameEnd(300); },
        [](AnimGlobals* g) { g->setCurrFrame(0); },           [](AnimGlobals* g) { g->setWorkFrameStart(0); },
        [](AnimGlobals* g) { g->setWorkFrameEnd(150); },      [](AnimGlobals* g) { g->setVisibleFrameStart(0); },
        [](AnimGlobals* g) { g->setVisibleFrameEnd(300); },   [](AnimGlobals* g) { g->setFramesPerSecond(30); },
        [](AnimGlobals* g) { g->setDisplayAsFrames(false); }, [](AnimGlobals* g) { g->setMotionBlurPasses(1); },
        [](AnimGlobals* g) { g->setMotionBlurShutter(180); }};
    for (size_t i = 0; i < setters.size(); ++i) {
        // A new scene for each setter keeps a flag raised by an earlier one from hiding a setter
        // that does not raise it.
        SceneX fresh("fresh");
        EXPECT_EQ(dmxtest::WriteSceneText(&fresh).find("AnimGlobals"), std::string::npos);
        setters[i](fresh.getAnimGlobals());
        EXPECT_NE(dmxtest::WriteSceneText(&fresh).find("begin AnimGlobals"), std::string::npos) << i;
        // Clearing the flag takes the block out of the text again, although the record still
        // exists.
        fresh.getAnimGlobals()->setModified(false);
        EXPECT_EQ(dmxtest::WriteSceneText(&fresh).find("AnimGlobals"), std::string::npos);
    }
}

TEST_F(Globals, FrameStartCarriesTheWorkStartOnlyWhileTheyAgree)
{
    AnimGlobals* g = scene.getAnimGlobals();
    g->setFrameStart(10);
    EXPECT_EQ(g->workFrameStart(), 10);
    // The work start was 0 like the frame start, so it followed to 10 and now to 20. Once it is
    // set to 5 the two differ, and moving the frame start to 30 leaves it there.
    g->setFrameStart(20);
    EXPECT_EQ(g->workFrameStart(), 20);
    g->setWorkFrameStart(5);
    g->setFrameStart(30);
    EXPECT_EQ(g->workFrameStart(), 5);
    g->setFrameEnd(40);
    // The end may drop to 7, below the frame start of 30: the setter keeps no order between the
    // two, and the work end stays at 150.
    g->setFrameEnd(7);
    EXPECT_EQ(g->workFrameEnd(), 150);
    EXPECT_EQ(g->frameEnd(), 7);
}

TEST_F(Globals, ReadingGoesThroughTheSetters)
{
    AnimGlobals* g = scene.getAnimGlobals();
    ASSERT_EQ(ReadInto(g, "frameStart 12.9\nframeEnd -3.7\nframesPerSecond 25\ndisplayAsFrames on\n"
                          "motionBlurPasses 4\nmotionBlurShutter 90.5\nend AnimGlobals\n"),
              0);
    // Fractions are cut toward zero: 12.9 gives 12 and -3.7 gives -3. The block never names
    // workFrameStart, so its 12 shows that reading uses the setter that carries it along.
    EXPECT_EQ(g->frameStart(), 12);
    EXPECT_EQ(g->workFrameStart(), 12);
    EXPECT_EQ(g->frameEnd(), -3);
    EXPECT_EQ(g->framesPerSecond(), 25.0f);
    EXPECT_TRUE(g->displayAsFrames());
    EXPECT_EQ(g->motionBlurPasses(), 4);
    EXPECT_EQ(g->motionBlurShutter(), 90.5);
    EXPECT_TRUE(g->isModified());

    // Values that cannot be read, or are not finite, leave the field alone.
    ASSERT_EQ(ReadInto(g, "currFrame nan\nframeStart inf\nframeEnd x\nframesPerSecond -inf\n"
                          "workFrameEnd 1e300\nend AnimGlobals\n"),
              0);
    EXPECT_EQ(g->currFrame(), 0);
    EXPECT_EQ(g->frameStart(), 12);
    EXPECT_EQ(g->frameEnd(), -3);
    EXPECT_EQ(g->framesPerSecond(), 25.0f);
    // 1e300 is finite, so it is not skipped like nan or inf but held at the largest int.
    EXPECT_EQ(g->workFrameEnd(), INT_MAX);
    EXPECT_EQ(ReadInto(g, "end AnimPose\n"), -1);
}

TEST_F(Globals, CopyFromCarriesEverySettingAndTheFlag)
{
    SceneX other("other");
    AnimGlobals* from = other.getAnimGlobals();
    from->setFrameStart(3);
    from->setFramesPerSecond(24);
    from->setMotionBlurPasses(7);
    AnimGlobals* to = scene.getAnimGlobals();
    to->copyFrom(*from);
    EXPECT_EQ(Lines(BlockText(to)), Lines(BlockText(from)));
    // Compared separately because the block text does not contain the motion blur settings.
    EXPECT_EQ(to->motionBlurPasses(), 7);
    EXPECT_TRUE(to->isModified());
    // The flag is copied in both directions: a source that is not modified also clears the flag of
    // the target.
    from->setModified(false);
    to->copyFrom(*from);
    EXPECT_FALSE(to->isModified());
}

// Hours appear only when they are needed or when the full form is asked for. At 30 a second, 1845
// frames are 61 seconds and 15 frames, so 01:01:15; 108000 frames are exactly one hour and add the
// fourth field.
TEST_F(Globals, FormatsTimeCodes)
{
    const struct {
        float rate;
        int frame;
        bool full;
        const char* text;
    } cases[] = {
        {30, 0, false, "00:00"},         {30, 45, false, "01:15"},          {30, 1845, false, "01:01:15"},
        {30, 107999, false, "59:59:29"}, {30, 108000, false, "1:00:00:00"}, {30, 45, true, "0:00:01:15"},
        {25, 45, false, "01:20"},
    };
    AnimGlobals* g = scene.getAnimGlobals();
    char text[kTimeCodeCapacity];
    for (const auto& c : cases) {
        g->setFramesPerSecond(c.rate);
        g->formatTimeCode(c.frame, text, c.full);
        EXPECT_STREQ(text, c.text) << c.frame << " at " << c.rate;
    }
    g->setFramesPerSecond(30);
    g->formatSecondsAsTimeCode(1.5, text);
    EXPECT_STREQ(text, "01:15");
}

// Digits without colons are split in pairs from the right: 12345 reads as 1:23:45, which is 1800 +
// 690 + 45 = 2535 frames. Empty fields count as zero, so ::5 is 5 frames.
TEST_F(Globals, ParsesTimeCodes)
{
    const struct {
        const char* text;
        int frame;
    } cases[] = {{"1:15", 45}, {"115", 45}, {"12345", 2535}, {"1:00:00:00", 108000},
                 {"5", 5},     {"::5", 5},  {"", 0},         {"1a2", 1802}};
    AnimGlobals* g = scene.getAnimGlobals();
    for (const auto& c : cases)
        EXPECT_EQ(g->parseTimeCode(c.text), c.frame) << c.text;
    EXPECT_FLOAT_EQ(g->timeCodeToSeconds("1:15"), 1.5f);
}

TEST_F(Globals, HostileTimeCodesAndRatesGiveBoundedAnswers)
{
    AnimGlobals* g = scene.getAnimGlobals();
    std::string digits(10000, '9');
    // Ten thousand digits must stop at the largest int instead of overflowing.
    EXPECT_EQ(g->parseTimeCode(digits.c_str()), INT_MAX);
    std::string colons;
    for (int i = 0; i < 2500; ++i)
        colons += "99:";
    // Only the last four fields count: frames 0, then 99 seconds, minutes and hours.
    EXPECT_EQ(g->parseTimeCode(colons.c_str()), 99 * 30 + 99 * 1800 + 99 * 108000);
    EXPECT_EQ(g->parseTimeCode(nullptr), 0);

    char text[kTimeCodeCapacity];
    for (float rate : {0.0f, -5.0f, std::nanf(""), INFINITY}) {
        g->setFramesPerSecond(rate);
        // Counted at 30 frames per second; the stored rate stays.
        EXPECT_EQ(g->parseTimeCode("1:15"), 45) << rate;
        g->formatTimeCode(45, text);
        EXPECT_STREQ(text, "01:15") << rate;
        EXPECT_FLOAT_EQ(g->timeCodeToSeconds("1:15"), 1.5f);
    }
    // This rate is positive and finite but tiny: INT_MAX frames come to about 2e39 seconds, more
    // than a float or an int can hold. The text and its closing null still have to fit the buffer.
    g->setFramesPerSecond(1e-30f);
    g->formatTimeCode(INT_MAX, text, true);
    EXPECT_LT(strlen(text), static_cast<size_t>(kTimeCodeCapacity));
    g->formatSecondsAsTimeCode(1e300, text);
    EXPECT_LT(strlen(text), static_cast<size_t>(kTimeCodeCapacity));
}

}  // namespace

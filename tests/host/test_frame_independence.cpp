// A frame is a function of the project and its time alone: rendered by a
// fresh instance, within a sequence, within a reversed sequence, or
// interleaved with another instance's frames, it is the same pixel for
// pixel.  The effect is loaded as the command-line host loads it.
#include "LoadedEffect.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/Command.h"

namespace {

using dmxtest::DifferingPixels;
using dmxtest::EffectInstance;
using Frame = std::vector<unsigned char>;

const int kWidth = 48, kHeight = 36;

std::string ReadText(const std::string& path)
{
    return dmxtest::ReadFileText(path);
}

std::string AnimatedProject()
{
    return ReadText(std::string(DMX_TEST_DATA) + "/../../examples/animated.qrp");
}

// The text with every from replaced by to.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The animated example with its stored order damaged: a Selection order that
// misses the first element.
std::string DamagedOrderProject()
{
    std::string text = ReplaceAll(AnimatedProject(), "launchType \"RightLeft\"", "launchType \"Selection\"");
    // The whole line of the order's one entry goes.
    for (size_t at = text.find("launchOrder 0\n"); at != std::string::npos; at = text.find("launchOrder 0\n")) {
        const size_t line = text.rfind('\n', at);
        text.erase(line + 1, at + 14 - (line + 1));
    }
    return text;
}

// One object element of a segment at a place.
std::string Element(int k, double x, double y, double z)
{
    char text[512];
    std::snprintf(text, sizeof text,
                  "   begin AnimElementCache\n    isInherited \"true\"\n    isAnimated \"true\"\n"
                  "    object \"Ball %d\"\n    startTranslate %f %f %f\n    startRotate 0 0 0\n"
                  "    startScale 1 1 1\n    startOrigin 0 0 0\n    reverseArch 0\n   end AnimElementCache\n",
                  k, x, y, z);
    return text;
}

// The sphere project with four balls in a square carried by a track, one
// after another, to the other side: poses at frames 0-1 and 14-15, the
// transition between launching them by the type (a Selection type with the
// stored order given).
std::string BallsProject(const std::string& launchType, const std::vector<int>& order)
{
    std::string text = ReadText(dmxtest::TestDataPath("host/sphere.qrp"));
    const size_t begin = text.find("  begin ObjectP");
    const size_t end = text.find("  end ObjectP", begin);
    if (begin == std::string::npos || end == std::string::npos)
        return "";
    const std::string ball = text.substr(begin, end + 14 - begin);
    const double xs[4] = {-220, 220, -120, 120}, ys[4] = {140, 60, -60, -140};
    std::string balls;
    for (int k = 0; k < 4; ++k) {
        std::string b = ReplaceAll(ball, "\"Red Ball\"", "\"Ball " + std::to_string(k + 1) + "\"");
        for (char d = '0'; d <= '9'; ++d)
            b = ReplaceAll(b, std::string("primVal") + d + " 150", std::string("primVal") + d + " 60");
        char at[96];
        std::snprintf(at, sizeof at, "translate %f %f 0.000000", xs[k], ys[k]);
        b = ReplaceAll(b, "translate 0.000000 0.000000 0.000000", at);
        balls += b;
    }
    text.replace(begin, end + 14 - begin, balls);

    auto pose = [&](int first, int last, bool atEnd) {
        std::string p = " begin AnimPose\n   animVersion \"4.0\"\n   frameStart " + std::to_string(first) +
                        "\n   frameEnd " + std::to_string(last) + "\n";
        for (int k = 0; k < 4; ++k)
            p += Element(k + 1, atEnd ? -xs[k] : xs[k], ys[k], atEnd ? 150.0 : 0.0);
        return p + "  end AnimPose\n";
    };
    std::string track = " begin AnimTrack\n  name \"Object Track\"\n  trackType \"object\"\n";
    for (int k = 0; k < 4; ++k)
        track += "  associatedObject \"Ball " + std::to_string(k + 1) + "\"\n";
    track += pose(0, 1, false);
    track += " begin AnimTransition\n   animVersion \"4.0\"\n   frameStart 2\n   frameEnd 13\n";
    for (int k = 0; k < 4; ++k)
        track += Element(k + 1, xs[k], ys[k], 0);
    for (int entry : order)
        track += "   launchOrder " + std::to_string(entry) + "\n";
    track += "   begin AnimSequenceParams\n    launchType \"" + launchType +
             "\"\n    launchSeed 11\n    overlap 100\n   end AnimSequenceParams\n  end AnimTransition\n";
    track += pose(14, 15, true);
    track += " end AnimTrack\n";
    const size_t sceneEnd = text.find(" end SceneX");
    if (sceneEnd == std::string::npos)
        return "";
    text.insert(sceneEnd, track);
    return text;
}

class FrameIndependence : public ::testing::Test {
protected:
    void SetUp() override
    {
        const dmxtest::EffectLibrary& library = dmxtest::EffectLibrary::Get();
        ASSERT_NE(library.entry, nullptr) << library.error;
    }

    // Frames first to last of a fresh instance of the project, in order or
    // back to front (returned in frame order).
    std::vector<Frame> RenderRun(const std::string& project, int first, int last, bool reversed)
    {
        EffectInstance instance(kWidth, kHeight);
        EXPECT_EQ(instance.open(project), 0);
        std::vector<Frame> frames(static_cast<size_t>(last - first + 1));
        for (int i = 0; i <= last - first; ++i) {
            const int f = reversed ? last - i : first + i;
            frames[static_cast<size_t>(f - first)] = instance.render(f);
            EXPECT_FALSE(frames[static_cast<size_t>(f - first)].empty()) << f;
        }
        return frames;
    }

    // Every frame rendered alone (each by a fresh instance) equals the same
    // frame within the sequence and within the reversed sequence, and the
    // animation moves something.
    void ExpectFramesIndependent(const std::string& project, int first, int last, const std::string& label)
    {
        ASSERT_FALSE(project.empty()) << label;
        const std::vector<Frame> forward = RenderRun(project, first, last, false);
        const std::vector<Frame> backward = RenderRun(project, first, last, true);
        for (int f = first; f <= last; ++f) {
            const std::vector<Frame> alone = RenderRun(project, f, f, false);
            const Frame& a = alone.front();
            ASSERT_FALSE(a.empty()) << label << " frame " << f;
            EXPECT_EQ(DifferingPixels(a, forward[static_cast<size_t>(f - first)]), 0)
                << label << ": frame " << f << " alone and in the sequence";
            EXPECT_EQ(DifferingPixels(a, backward[static_cast<size_t>(f - first)]), 0)
                << label << ": frame " << f << " alone and in the reversed sequence";
        }
        EXPECT_GT(DifferingPixels(forward.front(), forward.back()), 20) << label << ": nothing moves";
    }

    dmxtest::TempHome home;
};

// Two layers with the effect in one composition: frames rendered A0 B0 A1 B1
// ... by two instances of one process are those of each project rendered
// alone in a fresh process.
TEST_F(FrameIndependence, TwoInstancesInOneProcessRenderAsEachAlone)
{
    const int first = 8, last = 31;
    const std::string projects[2] = {AnimatedProject(), BallsProject("Selection", {2, 0, 3, 1})};
    std::vector<Frame> alone[2];
    for (int k = 0; k < 2; ++k) {
        const std::string file = home.root() + "/project" + std::to_string(k) + ".qrp";
        const std::string raw = home.root() + "/frames" + std::to_string(k) + ".raw";
        std::ofstream(file, std::ios::binary) << projects[k];
        // The process of its own makes a home of its own.
        const std::string command = "'" RENDER_ALONE_PATH "' '" + file + "' " + std::to_string(kWidth) + "x" +
                                    std::to_string(kHeight) + " " + std::to_string(first) + "-" +
                                    std::to_string(last) + " '" + raw + "'";
        std::string said;
        ASSERT_EQ(dmxtest::RunCommand(command, &said), 0) << command << "\n" << said;
        const std::string bytes = ReadText(raw);
        const size_t size = static_cast<size_t>(kWidth) * kHeight * 4;
        ASSERT_EQ(bytes.size(), size * static_cast<size_t>(last - first + 1)) << k;
        for (size_t at = 0; at < bytes.size(); at += size)
            alone[k].push_back(
                Frame(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + size)));
    }
    EffectInstance a(kWidth, kHeight), b(kWidth, kHeight);
    ASSERT_EQ(a.open(projects[0]), 0);
    ASSERT_EQ(b.open(projects[1]), 0);
    for (int f = first; f <= last; ++f) {
        const size_t i = static_cast<size_t>(f - first);
        EXPECT_EQ(DifferingPixels(a.render(f), alone[0][i]), 0) << "A" << f;
        EXPECT_EQ(DifferingPixels(b.render(f), alone[1][i]), 0) << "B" << f;
    }
    EXPECT_GT(DifferingPixels(alone[0].front(), alone[0].back()), 20);
    EXPECT_GT(DifferingPixels(alone[1].front(), alone[1].back()), 20);
}

TEST_F(FrameIndependence, AnimatedExampleAloneInSequenceAndReversed)
{
    ExpectFramesIndependent(AnimatedProject(), 0, 39, "animated");
}

TEST_F(FrameIndependence, DamagedStoredOrderAloneInSequenceAndReversed)
{
    const std::string project = DamagedOrderProject();
    ASSERT_EQ(project.find("launchOrder 0"), std::string::npos);
    ASSERT_NE(project.find("launchOrder 1"), std::string::npos);
    ExpectFramesIndependent(project, 8, 31, "damaged order");
}

TEST_F(FrameIndependence, EveryLaunchTypeAloneInSequenceAndReversed)
{
    const struct {
        const char* type;
        std::vector<int> order;
    } cases[] = {{"Birth", {}},
                 {"RevBirth", {}},
                 {"Random", {}},
                 {"Selection", {2, 0, 3, 1}},
                 {"RevSelection", {1, 3}},
                 {"Selection", {3, 3, 9, -1, 0}},
                 {"TopBottom", {}},
                 {"BottomTop", {}},
                 {"LeftRight", {}},
                 {"RightLeft", {}}};
    for (const auto& c : cases) {
        std::string label = c.type;
        for (int entry : c.order)
            label += " " + std::to_string(entry);
        ExpectFramesIndependent(BallsProject(c.type, c.order), 0, 15, label);
    }
}

}  // namespace

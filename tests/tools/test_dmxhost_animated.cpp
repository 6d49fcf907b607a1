// The animated example through dmxhost: its logo travels from the first pose
// to the second, ImageMagick comparing and reading the frames written.
#include "DmxhostFolderTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

class DmxhostAnimated : public DmxhostFolderTest {
protected:
    DmxhostAnimated() : DmxhostFolderTest("dmxanim") {}

    static std::string Project() { return std::string(DMX_TEST_DATA) + "/../../examples/animated.qrp"; }
    static std::string Frame(int n)
    {
        char name[32];
        std::snprintf(name, sizeof name, "anim%04d.png", n);
        return name;
    }
    // The mean column of the pixels that are not the background, from the
    // raw pixels ImageMagick writes (-1 when there are none).
    double LogoColumn(const std::string& file)
    {
        std::string out;
        if (Shell("convert '" + file + "' -alpha off -depth 8 rgb:'" + file + ".rgb' && identify -format '%w' '" +
                      file + "'",
                  &out) != 0)
            return -1;
        const int width = std::atoi(out.c_str());
        std::ifstream in(dir + "/" + file + ".rgb", std::ios::binary);
        const std::string px((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (width <= 0)
            return -1;
        double sum = 0;
        long n = 0;
        for (size_t i = 0; i + 2 < px.size(); i += 3) {
            const int r = static_cast<unsigned char>(px[i]), g = static_cast<unsigned char>(px[i + 1]),
                      b = static_cast<unsigned char>(px[i + 2]);
            // The background is (45, 76, 127); the logo is gold.
            if (r > g && r > b) {
                sum += static_cast<double>((i / 3) % static_cast<size_t>(width));
                ++n;
            }
        }
        return n ? sum / n : -1;
    }
};

TEST_F(DmxhostAnimated, TheLogoTravelsBetweenItsPoses)
{
    std::string out;
    ASSERT_EQ(Run("--quiet --project '" + Project() + "' render --frames 0-39 --out anim%04d.png", &out), 0)
        << out;
    for (int n = 0; n < 40; ++n)
        ASSERT_TRUE(std::ifstream(dir + "/" + Frame(n)).good()) << n;
    // Frames of the transition and of both poses differ pairwise; a still pose stays still.
    const int frames[] = {0, 15, 20, 35};
    for (size_t i = 0; i < 4; ++i)
        for (size_t j = i + 1; j < 4; ++j)
            EXPECT_GT(Differing(Frame(frames[i]), Frame(frames[j])), 1000) << frames[i] << " " << frames[j];
    EXPECT_EQ(Differing(Frame(0), Frame(5)), 0);
    EXPECT_EQ(Differing(Frame(30), Frame(39)), 0);
    // On the way the logo lies between where it starts and where it arrives.
    const double start = LogoColumn(Frame(0)), middle = LogoColumn(Frame(20)), end = LogoColumn(Frame(35));
    ASSERT_GT(start, 0);
    ASSERT_GT(end, 0);
    EXPECT_GT(end - start, 100.0);
    EXPECT_GT(middle, start);
    EXPECT_LT(middle, end);
}

TEST_F(DmxhostAnimated, DraftAndMotionBlurFramesFollowTheTrack)
{
    std::string out;
    const std::string project = "--project '" + Project() + "' render --frames 20 ";
    ASSERT_EQ(Run(project + "--out full%04d.png", &out), 0) << out;
    ASSERT_EQ(Run(project + "--quality draft --out draft%04d.png", &out), 0) << out;
    ASSERT_EQ(Run(project + "--shutter 0.5 --out blur%04d.png", &out), 0) << out;
    EXPECT_NE(out.find("frame 20: time 0.667 s, 3 passes"), std::string::npos) << out;
    const double full = LogoColumn("full0020.png");
    EXPECT_NEAR(LogoColumn("draft0020.png"), full, 20.0);
    EXPECT_NEAR(LogoColumn("blur0020.png"), full, 30.0);
    EXPECT_GT(Differing("full0020.png", "blur0020.png"), 0);
}

TEST_F(DmxhostAnimated, FlatDataOfAnAnimatedProjectIsStable)
{
    std::string out;
    const std::string project = "--quiet --project '" + Project() + "' ";
    ASSERT_EQ(Run(project + "resetup flatten a.flat setdown", &out), 0) << out;
    ASSERT_EQ(Run("--quiet resetup a.flat flatten b.flat setdown", &out), 0) << out;
    const std::string a = ReadPath(dir + "/a.flat");
    ASSERT_GT(a.size(), 1000u);
    EXPECT_NE(a.find("begin AnimTransition"), std::string::npos);
    EXPECT_EQ(a, ReadPath(dir + "/b.flat"));
    // With a frame rendered before each flatten.
    ASSERT_EQ(Run(project + "resetup render --frames 20 --out r%04d.png flatten c.flat setdown", &out), 0) << out;
    ASSERT_EQ(Run("--quiet resetup c.flat render --frames 20 --out s%04d.png flatten d.flat setdown", &out), 0)
        << out;
    EXPECT_EQ(ReadPath(dir + "/c.flat"), ReadPath(dir + "/d.flat"));
    EXPECT_EQ(Differing("r0020.png", "s0020.png"), 0);
}

}  // namespace

// The picture comparison the dmxhost tests share, against pictures ImageMagick makes: a count only
// from pictures read whole and of one size, and a failing test for a missing or damaged picture
// or one of another size (a part of the other, which ImageMagick's compare finds at no difference).
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/support/Command.h"
#include "tests/support/PictureCompare.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"

namespace {

class PictureCompare : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(folder.path().empty());
        // 40 x 30 red; one pixel blue; one pixel a step off red; the top left quarter of the
        // first; a PNG cut short; a text.
        std::string out;
        ASSERT_EQ(dmxtest::RunCommand("cd " + dmxtest::ShellQuoted(folder.path()) +
                                          " && convert -size 40x30 xc:red red.png"
                                          " && convert red.png -fill blue -draw 'point 3,4' dot.png"
                                          " && convert red.png -fill 'rgb(250,0,0)' -draw 'point 5,6' near.png"
                                          " && convert red.png -crop 20x15+0+0 +repage part.png"
                                          " && head -c 60 red.png > cut.png",
                                      &out),
                  0)
            << out;
        ASSERT_TRUE(dmxtest::WriteFileText(At("text.png"), "not a picture\n"));
    }
    std::string At(const std::string& name) const { return folder.file(name); }

    dmxtest::TempFolder folder;
};

TEST_F(PictureCompare, CountsThePixelsThatDifferBeyondTheFuzz)
{
    const struct {
        const char *a, *b;
        double fuzz;
        long long differing;
    } cases[] = {
        {"red.png", "red.png", 0, 0},  {"red.png", "dot.png", 0, 1},  {"dot.png", "red.png", 2, 1},
        {"red.png", "near.png", 0, 1}, {"red.png", "near.png", 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " " + c.b + " fuzz " + std::to_string(c.fuzz));
        const dmxtest::PictureComparison result = dmxtest::ComparePictures(At(c.a), At(c.b), c.fuzz);
        ASSERT_TRUE(result.compared) << result.error;
        EXPECT_EQ(result.differing, c.differing);
        EXPECT_EQ(result.width, 40);
        EXPECT_EQ(result.height, 30);
        EXPECT_EQ(dmxtest::DifferingPixelsOf(At(c.a), At(c.b), c.fuzz), c.differing);
    }
}

TEST_F(PictureCompare, AMissingDamagedOrOtherSizedPictureFailsTheTest)
{
    const struct {
        const char *a, *b;
        const char* said;
    } cases[] = {
        {"red.png", "missing.png", "missing.png is not a picture ImageMagick reads"},
        {"missing.png", "red.png", "missing.png is not a picture ImageMagick reads"},
        {"red.png", "cut.png", "cut.png is not a picture ImageMagick reads"},
        {"text.png", "red.png", "text.png is not a picture ImageMagick reads"},
        {"red.png", "part.png", "is 40 x 30, "},
        {"part.png", "red.png", "is 20 x 15, "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " " + c.b);
        const dmxtest::PictureComparison result = dmxtest::ComparePictures(At(c.a), At(c.b), 2);
        EXPECT_FALSE(result.compared);
        EXPECT_NE(result.error.find(c.said), std::string::npos) << result.error;
        long long count = 0;
        EXPECT_NONFATAL_FAILURE(count = dmxtest::DifferingPixelsOf(At(c.a), At(c.b)), c.said);
        EXPECT_EQ(count, -1);
    }
}

}  // namespace

// dmxhost's dialog step working the animation timeline's transition panel:
// Ctrl+M in the set-up window of the animated example, a click on the
// transition's bar, Advanced, the Ease value typed, and OK; the flat data
// holds the new ease.
#include "DmxhostFolderTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

class DmxhostTimelinePanels : public DmxhostFolderTest {
protected:
    DmxhostTimelinePanels() : DmxhostFolderTest("dmxtimelinepanels") {}

    static std::string Animated() { return std::string(DMX_TEST_DATA) + "/../../examples/animated.qrp"; }
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir + "/" + name) << text; }
    // The number after the first keyword of the transition in the flat data (-1 when absent).
    static double TransitionValue(const std::string& flat, const std::string& keyword)
    {
        const size_t at = flat.find("AnimTransition");
        const size_t key = at == std::string::npos ? at : flat.find(keyword + " ", at);
        return key == std::string::npos ? -1 : std::atof(flat.c_str() + key + keyword.size());
    }
};

// The window's client area lies at 34, 143 on the screen: the Object Track's
// transition bar ("Travel") at 256, 118 in it, the Advanced check box at
// 79, 7, and (Advanced) the Ease slider's first value box at 172, 315.
const char kScript[] = "key down Control\nkey press M\nkey up Control\n"
                       "click 283 250\n"
                       "click 140 157\n"
                       "wait 200\n"
                       "click 222 465\n"
                       "wait 200\n"
                       "key press End\nkey press Backspace\nkey press Backspace\ntype \"45\"\nkey press Enter\n"
                       "wait 200\n"
                       "screenshot \"ease.png\"\n"
                       "click 343 586\n";

TEST_F(DmxhostTimelinePanels, ATypedEaseReachesTheFlatData)
{
    std::string out;
    ASSERT_EQ(Run("--quiet --project '" + Animated() + "' resetup flatten before.flat", &out), 0) << out;
    const std::string before = dmxtest::ReadFileText(dir + "/before.flat");
    EXPECT_EQ(TransitionValue(before, "startEase"), 30);
    EXPECT_EQ(TransitionValue(before, "endEase"), 30);

    Write("ease.txt", kScript);
    ASSERT_EQ(Run("--quiet --project '" + Animated() + "' --script ease.txt dialog flatten after.flat", &out), 0)
        << out;
    EXPECT_NE(out.find("do dialog: result 0"), std::string::npos) << out;
    const std::string after = dmxtest::ReadFileText(dir + "/after.flat");
    EXPECT_EQ(TransitionValue(after, "startEase"), 45);
    EXPECT_EQ(TransitionValue(after, "endEase"), 30);
    std::string size;
    Shell("identify -format '%w %h' ease.png", &size);
    EXPECT_NE(size.find(' '), std::string::npos) << "ImageMagick reads the screenshot";
}

}  // namespace

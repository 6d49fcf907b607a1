// A message box shown as the set-up window opens, before the script's first line runs and before
// the window itself appears: a script line that clicks the window under it is told at once, as a
// click under any open box is.
#include "DmxhostFolderTest.h"
#include "SwatchSessionScripts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class DmxhostBoxesAtOpening : public DmxhostSwatchFolderTest {
protected:
    DmxhostBoxesAtOpening() : DmxhostSwatchFolderTest("dmxboxopen") {}
};

// An ordinary user's light library whose index its owner made read-only, beside a swatch file the
// index does not list: the set-up window's opening cannot file it and says so in a box
// (dmxhost runs as "nobody" when the test runs as the superuser, for whom no mode forbids a
// write).  A script whose first line clicks OK, under that box, ends the run at once, naming its
// line and the box; the script that answers the box first closes the window with OK.
TEST_F(DmxhostBoxesAtOpening, AClickUnderTheBoxShownAsTheWindowOpensEndsTheRunAtOnceNamingItsLineAndTheBox)
{
    UserLights lights;
    std::string out;
    if (!SaveLightAsUser(&lights, &out))
        GTEST_SKIP() << out;
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(Shell(lights.user + "cp '" + lights.folder + "/Light 1.qrl' '" + lights.folder +
                        "/Studio Key.qrl' && " + lights.user + "chmod 0444 '" + lights.index + "'",
                    &out),
              0)
        << out;
    Write("click.txt", kOK);
    EXPECT_EQ(Shell(lights.dmxhost + "--script click.txt dialog", &out), 1) << out;
    EXPECT_NE(out.find("  message box \"Attention !\" opened: client area at "), std::string::npos) << out;
    // The mistake's line names the script line, the box's title and text (the file it could not
    // write among it), and that the box waits for its answer.
    const std::string mistake =
        "dmxhost: the script: script line 1: the press of the left button at 343, 586 fell "
        "where no window is shown, while the open message box \"Attention !\" (\"Unable to "
        "save the Light swatch library.";
    const size_t told = out.find(mistake);
    ASSERT_NE(told, std::string::npos) << out;
    const std::string line = out.substr(told, out.find('\n', told) - told);
    EXPECT_NE(line.find("Unable to write " + lights.index + ": Permission denied"), std::string::npos) << line;
    EXPECT_NE(line.find("\") waits for its answer"), std::string::npos) << line;
    EXPECT_NE(out.find("set-up window closed: Cancel (a mistake of the script ended it)"), std::string::npos)
        << out;
    EXPECT_EQ(out.find("ms idle"), std::string::npos) << "no idle wait: " << out;
    EXPECT_EQ(out.find("ran out"), std::string::npos) << out;

    Write("answered.txt", std::string("answer 1\nwait 300\n") + kOK);
    EXPECT_EQ(Shell(lights.dmxhost + "--script answered.txt dialog", &out), 1) << "the box's error: " << out;
    EXPECT_EQ(out.find("dmxwin:"), std::string::npos) << out;
    EXPECT_NE(out.find("set-up window closed: OK (its OK button)"), std::string::npos) << out;
}

}  // namespace

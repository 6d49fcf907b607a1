// The swatch libraries across dmxhost sessions: one process saves a swatch to its bin, the next
// opens the set-up window and closes it with OK, the next opens it from the effect-controls
// panel and cancels, and a fourth finds the swatch in its bin and its library's index.
#include "DmxhostFolderTest.h"
#include "SwatchSessionScripts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

class DmxhostSwatchSessions : public DmxhostSwatchFolderTest,
                              public ::testing::WithParamInterface<SwatchKindCase> {
protected:
    DmxhostSwatchSessions() : DmxhostSwatchFolderTest("dmxswatches") {}

    std::string Folder() const { return KindFolder(GetParam()); }
    std::string Index() const { return ReadPath(Folder() + "/_" + GetParam().folder + ".idx"); }
    // Colours ImageMagick counts in a part of a picture of the folder.
    int Colours(const std::string& picture, const std::string& crop)
    {
        std::string out;
        if (Shell("convert '" + picture + "' -crop " + crop + " +repage -format %k info:", &out) != 0)
            return -1;
        return std::atoi(out.c_str());
    }
};

TEST_P(DmxhostSwatchSessions, ASavedSwatchStaysInItsBinThroughLaterWindowsClosedWithOKAndCancel)
{
    const SwatchKindCase& kind = GetParam();
    const std::string listed = std::string(kind.name) + "\n";
    Write("save.txt", std::string(kind.save) + kOK);
    Write("ok.txt", std::string("wait 300\n") + kOK);
    Write("cancel.txt", std::string("wait 300\n") + kCancel);
    Write("bin.txt", std::string(kind.showBin) + "screenshot \"bin.png\"\n" + kCancel);

    Session("save.txt", "dialog");
    ASSERT_EQ(Index(), listed);
    Session("ok.txt", "dialog");
    EXPECT_EQ(Index(), listed) << "after a later window closed with OK";
    Session("cancel.txt", "event draw event open-setup");
    EXPECT_EQ(Index(), listed) << "after a later window opened from the panel and cancelled";
    Session("bin.txt", "dialog");
    EXPECT_EQ(Index(), listed) << "after the window that shows the bin";
    EXPECT_NE(ReadPath(Folder() + "/" + kind.name + kind.extension), "");
    // The bin's first cell shows the swatch's picture; the next one is the empty cell's grey.
    EXPECT_GT(Colours("bin.png", kind.firstCell), 20) << "the bin shows no swatch";
    EXPECT_EQ(Colours("bin.png", kind.nextCell), 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DmxhostSwatchSessions, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<SwatchKindCase>& info) { return info.param.label; });

}  // namespace

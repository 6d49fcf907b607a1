// The swatch libraries across dmxhost sessions: one process saves a swatch to its bin, the next
// opens the set-up window and closes it with OK, the next opens it from the effect-controls
// panel and cancels, and a fourth finds the swatch in its bin and its library's index. A swatch
// deleted from its bin in one process stays deleted in the later ones, and what the scene held
// stays in the scene. A window opened on a library whose swatch's image map is gone opens with no
// file dialog before it, and the swatch shows its missing-map mark.
#include "DmxhostFolderTest.h"
#include "SwatchSessionScripts.h"
#include "tests/support/Screenshots.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class SwatchSessionTest : public DmxhostSwatchFolderTest {
protected:
    SwatchSessionTest() : DmxhostSwatchFolderTest("dmxswatches") {}

    // The absolute path of a picture kept for people to look at among the screenshots (dmxhost
    // runs in the test's folder), an earlier run's removed.
    static std::string Kept(const std::string& name)
    {
        return std::filesystem::absolute(dmxtest::ScreenshotFile(name)).string();
    }
    // Colours ImageMagick counts in a part of a picture of the folder.
    int Colours(const std::string& picture, const std::string& crop)
    {
        std::string out;
        if (Shell("convert '" + picture + "' -crop " + crop + " +repage -format %k info:", &out) != 0)
            return -1;
        return std::atoi(out.c_str());
    }
    // The pixels of exactly that colour (#RRGGBB) in a part of a picture.
    int PixelsOf(const std::string& picture, const std::string& crop, const std::string& colour)
    {
        std::string out;
        if (Shell("convert '" + picture + "' -crop " + crop + " +repage -fill black +opaque '" + colour +
                      "' -fill white -opaque '" + colour + "' -format '%[fx:round(mean*w*h)]' info:",
                  &out) != 0)
            return -1;
        return std::atoi(out.c_str());
    }
};

class DmxhostSwatchSessions : public SwatchSessionTest, public ::testing::WithParamInterface<SwatchKindCase> {
protected:
    std::string Folder() const { return KindFolder(GetParam()); }
    std::string Index() const { return ReadPath(Folder() + "/_" + GetParam().folder + ".idx"); }
    std::string SwatchFile() const { return Folder() + "/" + GetParam().name + GetParam().extension; }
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

TEST_P(DmxhostSwatchSessions, ADeletedSwatchStaysDeletedInLaterWindowsClosedWithOKAndCancel)
{
    const SwatchKindCase& kind = GetParam();
    // The pictures of the later windows and the frame.
    auto kept = [&](const std::string& what) {
        return Kept("swatch_deleted_" + what + "_" + kind.label + ".png");
    };
    struct Later {
        const char* label;
        const char* close;
        std::string picture;
    } const later[] = {{"OK", kOK, kept("ok")}, {"Cancel", kCancel, kept("cancel")}};
    const std::string frame = kept("frame");
    Write("save.txt", std::string(kind.save) + kOK);
    Write("delete.txt", std::string(kind.remove) + kOK);

    Session("save.txt", "dialog");
    ASSERT_EQ(Index(), std::string(kind.name) + "\n");
    Session("delete.txt", "dialog flatten deleted.flat");
    EXPECT_EQ(Index(), "");
    // Each later process reads the folders at its window's opening and writes them at its close.
    for (const Later& run : later) {
        Write("later.txt", std::string(kind.showBin) + "screenshot \"" + run.picture + "\"\n" + run.close);
        Session("later.txt", "dialog", "--flat deleted.flat");
        EXPECT_EQ(Index(), "") << "after a later window closed with " << run.label;
        EXPECT_EQ(Colours(run.picture, kind.firstCell), 1) << "the bin shows the deleted swatch: " << run.label;
    }
    EXPECT_NE(access(SwatchFile().c_str(), F_OK), 0) << SwatchFile();
    // The scene keeps what it used: the project saved after the delete renders as the demo does.
    std::string out;
    ASSERT_EQ(Run("--quiet " + Demo() + " render --size 160x120 --out demo.png", &out), 0) << out;
    ASSERT_EQ(Run("--quiet --flat deleted.flat render --size 160x120 --out '" + frame + "'", &out), 0) << out;
    EXPECT_EQ(Differing("demo.png", frame), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DmxhostSwatchSessions, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<SwatchKindCase>& info) { return info.param.label; });

// The set-up window opened on the demo with a material library whose swatch's colour map file is
// gone: the opening's read of the libraries asks for no image file, the window is the first thing
// shown, and the swatch stands in the bin with its missing-map mark.
TEST_F(SwatchSessionTest, TheWindowOpensOnASwatchWhoseMapIsGoneWithoutAskingForIt)
{
    const SwatchKindCase& material = kKinds[0];
    std::string out;
    ASSERT_EQ(Shell("mkdir maps && cp '" DMX_TEST_DATA "/swatches/red-64x73.jpg' maps/lost.jpg", &out), 0) << out;
    // The ball's material gets the picture as its colour map (through the well's file dialog) and
    // is saved to the bin.
    Write("map.txt", DMX_EDIT_BALL_MATERIAL "click 595 310\nwait 300\ntype \"maps/lost.jpg\"\nkey press Enter\n"
                                            "wait 300\n" DMX_SAVE_MATERIAL "click 343 586\n");
    Session("map.txt", "dialog");
    const std::string swatch = KindFolder(material) + "/" + material.name + material.extension;
    ASSERT_NE(ReadPath(swatch).find(dir + "/maps/lost.jpg"), std::string::npos) << ReadPath(swatch);
    ASSERT_EQ(std::remove((dir + "/maps/lost.jpg").c_str()), 0);

    // The script's first line pictures the active window: a file dialog opened before the set-up
    // window would be it (and would take the script's clicks).
    const std::string opening = Kept("swatch_missing_map_opening.png"), bin = Kept("swatch_missing_map_bin.png");
    Write("open.txt",
          "screenshot \"" + opening + "\"\n" + material.showBin + "screenshot \"" + bin + "\"\n" + kCancel);
    Session("open.txt", "dialog", Demo(), &out);
    EXPECT_EQ(out.find("locate"), std::string::npos) << out;
    std::string size;
    EXPECT_EQ(Shell("identify -format '%w %h' '" + opening + "'", &size), 0) << size;
    EXPECT_EQ(size, "758 584") << "the first window shown is not the set-up window";
    // The swatch's picture in the first cell, and the mark's yellow at the cell's lower left.
    EXPECT_GT(Colours(bin, material.firstCell), 20) << "the bin shows no swatch";
    EXPECT_GT(PixelsOf(bin, "18x18+441+81", "#FAD214"), 20) << "the swatch shows no missing-map mark";
}

}  // namespace

// The missing-image locator.
#include "DocumentFixture.h"

#include "core/FilePath.h"
#include "document/DimenSceneManager.h"
#include "document/Locator.h"

namespace {

TEST_F(DocumentTest, MissingImagesAreFoundInTheLibraryFoldersThenByAskingOnce)
{
    ResetRememberedImagePaths();
    const std::string product = root + "/Documents/Quorvane/3D Dimensiator Kestrin";
    ASSERT_EQ(std::system(("mkdir -p '" + product + "/Quorvane Maps' '" + root + "/elsewhere'").c_str()), 0);
    Write("Documents/Quorvane/3D Dimensiator Kestrin/Quorvane Maps/wood.tga", "tga");
    Write("elsewhere/a.jpg", "jpg");
    Write("elsewhere/b.jpg", "jpg");

    // A Windows path without extension: found as "wood.tga" without a dialog.
    FilePath found;
    EXPECT_EQ(LocateMissingImage("C:\\Maps\\wood", &found, nullptr), 0);
    EXPECT_EQ(std::string(found.cStr()), product + "/Quorvane Maps/wood.tga");
    EXPECT_EQ(dmxwin::LastMessageBox().count, 0);

    // Not found quietly: the user is asked, and the folder is remembered once.
    dmxwin::DialogAnswer pick;
    pick.button = IDOK;
    pick.filePath = Path("elsewhere/a.jpg");
    dmxwin::QueueAnswer(pick);
    EXPECT_EQ(LocateMissingImage("D:\\old\\a.jpg", &found, nullptr), 0);
    EXPECT_EQ(std::string(found.cStr()), Path("elsewhere/a.jpg"));
    EXPECT_EQ(RememberedImagePathCount(), 1);
    EXPECT_EQ(LocateMissingImage("/mnt/b.jpg", &found, nullptr), 0) << "found in the remembered folder";
    EXPECT_EQ(std::string(found.cStr()), Path("elsewhere/b.jpg"));
    // The remembered entry now names b.jpg: picking that very path adds nothing.
    pick.filePath = Path("elsewhere/b.jpg");
    dmxwin::QueueAnswer(pick);
    EXPECT_EQ(LocateMissingImage("c.jpg", &found, nullptr), 0);
    EXPECT_EQ(RememberedImagePathCount(), 1);

    // Cancel, skip all, empty names.
    EXPECT_EQ(LocateMissingImage("nowhere.tga", &found, nullptr), -1);
    dmxwin::DialogAnswer skip;
    skip.button = IDCANCEL;
    skip.checks.emplace_back(1, 1);
    dmxwin::QueueAnswer(skip);
    EXPECT_EQ(LocateMissingImage("nowhere.tga", &found, nullptr), -3);
    dmxwin::QueueAnswer(pick);
    EXPECT_EQ(LocateMissingImage("", &found, nullptr), -1);
    EXPECT_EQ(dmxwin::PendingAnswers(), 1u) << "no dialog for an empty name";
    dmxwin::ClearAnswers();
    ResetRememberedImagePaths();
}

} // namespace

namespace {

TEST(OffscreenCheck, MarginAndRange)
{
    struct Case {
        WindowRect frame;
        bool offscreen;
    } cases[] = {
        {{-100, 50, 124, 300}, true},    // right edge at 24
        {{-100, 50, 125, 300}, false},   // right edge at 25
        {{1000, 50, 300, 300}, true},    // left beyond 1024 - 25
        {{999, 50, 300, 300}, false},
        {{100, 744, 300, 300}, true},    // top beyond 768 - 25
        {{100, -400, 300, 424}, true},   // bottom at 24
        {{-10000, 50, 10, 10}, false},   // outside the range: never reported
        {{10000, 50, 10, 10}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsFrameOffscreen(c.frame, 1024, 768), c.offscreen) << c.frame.x << "," << c.frame.y;
}

} // namespace

// The missing-image locator.
#include "DocumentFixture.h"

#include "core/FilePath.h"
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

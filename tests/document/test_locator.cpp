// The missing-image locator.
#include "DocumentFixture.h"

#include "core/FilePath.h"
#include "document/DimenSceneManager.h"
#include "document/Locator.h"
#include "toolkit/qrBitmap.h"

namespace {

// The label of the open dialog that names the file type chosen.
constexpr int kFileTypeLabel = 1136;

std::string DialogText(HWND dialog, int id)
{
    char text[300] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// True when the thumbnail's pixel is the colour, give or take the JPEG's rounding.
bool PixelIs(qrBitmap* bitmap, int x, int y, int red, int green, int blue)
{
    const std::uint8_t* p = bitmap->pixelAddress(x, y);
    return p && std::abs(p[2] - red) <= 3 && std::abs(p[1] - green) <= 3 && std::abs(p[0] - blue) <= 3;
}

TEST_F(DocumentTest, MissingImagesAreFoundInTheLibraryFoldersThenByAskingOnce)
{
    ResetRememberedImagePaths();
    const std::string product = root + "/Documents/Quorvane/3D Dimensiator Kestrin";
    ASSERT_EQ(std::system(("mkdir -p '" + product + "/Quorvane Maps' '" + root + "/elsewhere'").c_str()), 0);
    // Images written by ImageMagick: a blue Targa and two red JPEGs.
    ASSERT_EQ(std::system(("convert -size 50x40 xc:'#0000ff' '" + product +
                           "/Quorvane Maps/wood.tga' && "
                           "convert -size 80x60 xc:'#ff0000' '" +
                           Path("elsewhere/a.jpg") +
                           "' && "
                           "cp '" +
                           Path("elsewhere/a.jpg") + "' '" + Path("elsewhere/b.jpg") + "'")
                              .c_str()),
              0);

    // A Windows path without extension: found as "wood.tga" without a dialog,
    // with a 37 x 32 thumbnail of the file.
    FilePath found;
    qrBitmap* thumbnail = nullptr;
    EXPECT_EQ(LocateMissingImage("C:\\Maps\\wood", &found, &thumbnail), 0);
    EXPECT_EQ(std::string(found.cStr()), product + "/Quorvane Maps/wood.tga");
    EXPECT_EQ(dmxwin::LastMessageBox().count, 0);
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_EQ(thumbnail->width(), 37);
    EXPECT_EQ(thumbnail->height(), 32);
    EXPECT_TRUE(PixelIs(thumbnail, 18, 16, 0, 0, 255));
    delete thumbnail;
    thumbnail = nullptr;

    // Not found quietly: the user is asked through the locate dialog, and the
    // folder is remembered once.
    dmxwin::DialogAnswer pick;
    pick.button = IDOK;
    pick.filePath = Path("elsewhere/a.jpg");
    pick.filterIndex = 2;
    std::string title, type, cancel;
    pick.inspect = [&](HWND dialog) {
        char text[300] = "";
        GetWindowTextA(dialog, text, sizeof text);
        title = text;
        type = DialogText(dialog, kFileTypeLabel);
        cancel = DialogText(dialog, IDCANCEL);
    };
    dmxwin::QueueAnswer(pick);
    EXPECT_EQ(LocateMissingImage("D:\\old\\a.jpg", &found, &thumbnail), 0);
    EXPECT_EQ(title, "Please locate image: D:\\old\\a.jpg");
    EXPECT_EQ(type, "JPEG (*.jpg)") << "the second file type";
    EXPECT_EQ(cancel, "Skip");
    EXPECT_EQ(std::string(found.cStr()), Path("elsewhere/a.jpg"));
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_EQ(thumbnail->width(), 37);
    EXPECT_EQ(thumbnail->height(), 32);
    EXPECT_TRUE(PixelIs(thumbnail, 18, 16, 255, 0, 0));
    delete thumbnail;
    EXPECT_EQ(RememberedImagePathCount(), 1);
    EXPECT_EQ(LocateMissingImage("/mnt/b.jpg", &found, nullptr), 0) << "found in the remembered folder";
    EXPECT_EQ(std::string(found.cStr()), Path("elsewhere/b.jpg"));
    // The remembered entry now names b.jpg: picking that very path adds nothing.
    pick.inspect = nullptr;
    pick.filePath = Path("elsewhere/b.jpg");
    dmxwin::QueueAnswer(pick);
    EXPECT_EQ(LocateMissingImage("c.jpg", &found, nullptr), 0);
    EXPECT_EQ(RememberedImagePathCount(), 1);

    // Nobody answers: not found.  Skip with "Skip All" checked: skip the rest.
    EXPECT_EQ(LocateMissingImage("nowhere.tga", &found, nullptr), -1);
    dmxwin::DialogAnswer skip;
    skip.button = IDCANCEL;
    skip.checks.emplace_back(1082, 1);
    dmxwin::QueueAnswer(skip);
    EXPECT_EQ(LocateMissingImage("nowhere.tga", &found, nullptr), -3);
    skip.checks.clear();
    dmxwin::QueueAnswer(skip);
    EXPECT_EQ(LocateMissingImage("nowhere.tga", &found, nullptr), -1) << "skipped without Skip All";
    dmxwin::QueueAnswer(pick);
    EXPECT_EQ(LocateMissingImage("", &found, nullptr), -1);
    EXPECT_EQ(dmxwin::PendingAnswers(), 1u) << "no dialog for an empty name";
    dmxwin::ClearAnswers();
    ResetRememberedImagePaths();
}

}  // namespace

namespace {

TEST(OffscreenCheck, MarginAndRange)
{
    struct Case {
        WindowRect frame;
        bool offscreen;
    } cases[] = {
        {{-100, 50, 124, 300}, true},                                 // right edge at 24
        {{-100, 50, 125, 300}, false},                                // right edge at 25
        {{1000, 50, 300, 300}, true},                                 // left beyond 1024 - 25
        {{999, 50, 300, 300}, false},  {{100, 744, 300, 300}, true},  // top beyond 768 - 25
        {{100, -400, 300, 424}, true},                                // bottom at 24
        {{-10000, 50, 10, 10}, false},                                // outside the range: never reported
        {{10000, 50, 10, 10}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsFrameOffscreen(c.frame, 1024, 768), c.offscreen) << c.frame.x << "," << c.frame.y;
}

}  // namespace

// Image-file thumbnails through the toolkit's bitmaps, and one scene of a
// camera, a material, an image map and an image file kept across save and load.
#if DMX_MATERIALS_TOOLKIT

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/support/SceneText.h"
#include "tests/support/TestFiles.h"
#include "materials/Camera.h"
#include "materials/ImageFile.h"
#include "materials/ImageMap.h"
#include "materials/MaterialX.h"
#include "materials/bitmaps/ImageFileBitmaps.h"
#include "scene/SceneX.h"
#include "toolkit/qrBitmap.h"
#include "toolkit/qrColor.h"

using namespace dmxtest;

namespace {

// Fixture for the thumbnail tests. Save mode, Mac origin and bitmap access are set through free
// functions rather than on a scene, so a value left by one test would reach the next. SetUp
// therefore puts each of them in a known state, and TearDown undoes the two that the tests change.
class ThumbnailTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Runs before every test, so registering again has to return 0 as well. A fatal failure
        // here leaves SetUp at once, and the test body is then skipped.
        ASSERT_EQ(0, RegisterMaterialClasses());
        InstallImageFileBitmaps();
        SetSaveMode(0);
        SetMacOriginFile(false);
    }
    void TearDown() override
    {
        // Takes away the access, including the recording maker that one test installs; the next
        // SetUp installs the usual one again.
        SetImageFileBitmapAccess(nullptr);
        SetSaveMode(0);
    }
};

// A 37 x 32 picture of smooth gradients (JPEG keeps them closely).
qrBitmap* Pattern()
{
    // The caller gets a new bitmap. Tests that pass it to setThumbnail with true delete it
    // themselves, and those that pass false do not.
    qrBitmap* bitmap = new qrBitmap(kImageThumbnailWidth, kImageThumbnailHeight, 24);
    for (int y = 0; y < bitmap->height(); ++y) {
        for (int x = 0; x < bitmap->width(); ++x) {
            std::uint8_t* p = bitmap->pixelAddress(x, y);
            // The gradients stay within a byte: at x = 36 this is 40 + 144 = 184, and at y = 31
            // the next one is 60 + 124 = 184. A wrap past 255 would make a sharp edge, which JPEG
            // keeps badly.
            p[0] = static_cast<std::uint8_t>(40 + x * 4);
            p[1] = static_cast<std::uint8_t>(60 + y * 4);
            p[2] = 128;
        }
    }
    return bitmap;
}

// Finds the largest difference in any of the first three bytes of a pixel. The size of a bounds
// the loops, so b must be at least as large.
int MaxPixelDifference(qrBitmap* a, qrBitmap* b)
{
    int worst = 0;
    for (int y = 0; y < a->height(); ++y) {
        for (int x = 0; x < a->width(); ++x) {
            for (int c = 0; c < 3; ++c) {
                int d = std::abs(a->pixelAddress(x, y)[c] - b->pixelAddress(x, y)[c]);
                if (d > worst)
                    worst = d;
            }
        }
    }
    return worst;
}

// The text with the JPEG count line and data taken out.
std::string WithoutPayload(const std::string& text)
{
    std::string out = text;
    // Neither marker occurs inside the other, so each pass finds only its own form. A text without
    // the marker is left as it is, and only the first occurrence is cut.
    for (const char* marker : {"JPEGBinaryThumbnail\n", "JPEGThumbnail\n"}) {
        std::size_t at = out.find(marker);
        if (at == std::string::npos)
            continue;
        std::size_t p = at + std::strlen(marker);
        while (p < out.size() && (out[p] == ' ' || out[p] == '\n'))
            ++p;
        std::size_t digits = p;
        while (p < out.size() && out[p] >= '0' && out[p] <= '9')
            ++p;
        long count = std::atol(out.substr(digits, p - digits).c_str());
        ++p;  // the line feed after the count
        // Only the text form has indentation before its data. In the binary form a space can be
        // the first data byte and is already part of the count, so skipping it would cut one byte
        // too far.
        if (std::strcmp(marker, "JPEGThumbnail\n") == 0) {
            while (p < out.size() && out[p] == ' ')
                ++p;
        }
        // For "6\n   0a0b0c\n" after the marker, p stands 5 characters past the digits and the
        // count adds 6, so 11 characters go and just the last line feed stays.
        out.erase(digits, p + count - digits);
    }
    return out;
}

}  // namespace

// Writes, reads and writes again in both save modes. Mode 0 has to give the binary thumbnail form
// and mode 1 the text form.
TEST_F(ThumbnailTest, SceneWithCameraMaterialMapAndFileRoundTrips)
{
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        SetSaveMode(mode);
        SceneX scene("scene");
        CameraX* cam = new CameraX(&scene, "cam");
        cam->setLens(35);
        ImageFile* file = new ImageFile(&scene, "pic");
        file->setPath("/textures/bricks.jpg");
        qrBitmap* pattern = Pattern();
        // With true the test keeps its bitmap: it is compared with the loaded thumbnail below and
        // then deleted here.
        file->setThumbnail(pattern, true);
        ImageMap* map = new ImageMap(&scene, "bricks");
        map->setImageFile("pic");
        MaterialX* mat = new MaterialX(&scene, "wall");
        mat->setColorMap("bricks");
        mat->setFlag(MaterialColorMapFlag, true);

        std::string first = WriteSceneText(&scene);
        EXPECT_NE(std::string::npos, first.find("ThumbnailSize 37 32\n"));
        EXPECT_NE(std::string::npos, first.find(mode == 0 ? "JPEGBinaryThumbnail\n" : "JPEGThumbnail\n"));

        SceneX back("scene");
        ASSERT_EQ(0, ReadSceneText(&back, first));
        MaterialX* wall = static_cast<MaterialX*>(back.findMaterial("wall"));
        ASSERT_NE(nullptr, wall);
        // The objects were linked by name only, so walking from material to map to file shows that
        // the names were resolved within the loaded scene.
        ImageMap* bricks = wall->colorMap();
        ASSERT_NE(nullptr, bricks);
        ImageFile* pic = bricks->imageFile();
        ASSERT_NE(nullptr, pic);
        EXPECT_STREQ("pic", pic->name());
        EXPECT_EQ(35.0, static_cast<CameraX*>(back.findCamera("cam"))->lens());
        qrBitmap* thumb = pic->thumbnailBitmap();
        ASSERT_NE(nullptr, thumb);
        EXPECT_EQ(37, thumb->width());
        EXPECT_EQ(32, thumb->height());
        // JPEG loses a little, so each channel may be off by up to 8.
        EXPECT_LE(MaxPixelDifference(pattern, thumb), 8);

        std::string second = WriteSceneText(&back);
        // The second save encodes a picture that has already been through JPEG once, so its data
        // and count may differ. Everything else must match exactly.
        EXPECT_EQ(WithoutPayload(first), WithoutPayload(second));
        // Makes sure the helper found a marker and really removed something.
        EXPECT_NE(WithoutPayload(first), first);
        delete pattern;
    }
}

// Every cut of a whole scene text, and texts with damaged bytes, read without harm.
TEST_F(ThumbnailTest, TruncatedAndDamagedScenes)
{
    for (int mode : {0, 1}) {
        SetSaveMode(mode);
        SceneX scene("scene");
        new CameraX(&scene, "cam");
        ImageFile* file = new ImageFile(&scene, "pic");
        file->setPath("/textures/bricks.jpg");
        qrBitmap* pattern = Pattern();
        file->setThumbnail(pattern, false);
        ImageMap* map = new ImageMap(&scene, "bricks");
        map->setImageFile("pic");
        MaterialX* mat = new MaterialX(&scene, "wall");
        mat->setColorMap("bricks");
        mat->setBumpMap("bricks");
        std::string text = WriteSceneText(&scene);
        // Cuts fall at 0, 3, 6 and so on, starting with the empty text. Each one is read into a
        // fresh scene, so nothing carries over.
        for (std::size_t cut = 0; cut < text.size(); cut += 3) {
            SceneX back("b");
            int result = ReadSceneText(&back, text.substr(0, cut));
            // A cut may or may not spoil the text, so both results pass; what counts is that the
            // reader returns.
            EXPECT_TRUE(result == 0 || result == -1) << cut;
        }
        for (std::size_t at = 0; at < text.size(); at += 5) {
            std::string damaged = text;
            // The exclusive or always changes the byte. A line feed, 0x0a, becomes 'P', 0x50,
            // which joins two lines, and 'n' becomes '4'.
            damaged[at] = static_cast<char>(damaged[at] ^ 0x5a);
            SceneX back("b");
            int result = ReadSceneText(&back, damaged);
            EXPECT_TRUE(result == 0 || result == -1) << at;
        }
    }
}

TEST_F(ThumbnailTest, DamagedThumbnailData)
{
    // The length 5 is needed because the data starts with a zero byte, which would otherwise end
    // the string. The data also holds a line feed, so a reader has to go by the count and not by
    // lines.
    std::string payload = std::string("JPEGBinaryThumbnail\n5\n") + std::string("\x00\xff\x12\n\x01", 5);
    struct Case {
        std::string body;
        int result;
        bool thumbnail;
    };
    // Unusable sizes or picture data cost only the thumbnail, and reading goes on with result 0. A
    // negative count, a count beyond the end of the text, or a thumbnail keyword without the JPEG
    // prefix gives -1. A size line alone is enough for a bitmap.
    const Case cases[] = {
        {"ThumbnailSize 100000 100000\n" + payload + "\n", 0, false},
        {"ThumbnailSize 0 32\n" + payload + "\n", 0, false},
        {payload + "\n", 0, false},                            // data before any size line
        {"JPEGThumbnail\n6\n   0a0b0c\n", 0, false},           // text data before any size line
        {"ThumbnailSize 37 32\n" + payload + "\n", 0, false},  // not a JPEG: dropped
        {"ThumbnailSize 4 4\n", 0, true},
        {"JPEGBinaryThumbnail\n-5\n", -1, false},
        {"JPEGBinaryThumbnail\n99999999\nabc", -1, false},
        {"BinaryThumbnail\nabcdef\n", -1, false},
        {"Thumbnail\nabcdef\n", -1, false},
    };
    for (const Case& c : cases) {
        SceneX scene("s");
        // The image line follows the damaged part, so a correct path shows that the reader resumed
        // at the right place.
        std::string text = "begin SceneX\nbegin ImageFile\nname \"f\"\n" + c.body +
                           "image \"/after/the/data.jpg\"\nend ImageFile\nend SceneX\n";
        EXPECT_EQ(c.result, ReadSceneText(&scene, text)) << c.body;
        // The file is expected even after a result of -1, because its name is read before the
        // damage.
        ImageFile* file = static_cast<ImageFile*>(scene.findImageFile("f"));
        ASSERT_NE(nullptr, file) << c.body;
        EXPECT_EQ(c.thumbnail, file->thumbnailBitmap() != nullptr) << c.body;
        if (c.result == 0) {
            EXPECT_STREQ("/after/the/data.jpg", file->filePath()) << c.body;
        }
    }
}

TEST_F(ThumbnailTest, PlaceholderAndThumbnailsFromFiles)
{
    ASSERT_NE(nullptr, ImageFile::placeholder());
    EXPECT_EQ(37, ImageFile::placeholder()->width());
    EXPECT_EQ(32, ImageFile::placeholder()->height());

    std::string path = UniqueTempPath("photo.jpg");
    WriteFileText(path, "any bytes: the bitmap maker below stands for the image loaders");
    // Thumbnails from files come from the toolkit's scaled-image constructor;
    // here a maker records the request and answers a plain picture.
    static std::string requested;
    // The lambda captures nothing, so what it records must be static. Statics outlive the test
    // body, which is why the count is set back to 0 before use.
    static int requests = 0;
    // Starts from a copy of the installed access, so only makeFromFile is replaced.
    ImageFileBitmapAccess access = *GetImageFileBitmapAccess();
    access.makeFromFile = [](const char* p, int w, int h) -> qrBitmap* {
        requested = p;
        ++requests;
        qrBitmap* bitmap = new qrBitmap(w, h, 24);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                bitmap->pixelAddress(x, y)[2] = 200;
        return bitmap;
    };
    SetImageFileBitmapAccess(&access);
    requests = 0;

    SceneX scene("s");
    ImageFile* file = new ImageFile(&scene, "f");
    file->setPath("/not/there/photo.jpg");
    // A missing file is not an error: the result is still 0, and the file is marked missing and
    // shows the placeholder.
    EXPECT_EQ(0, file->checkFile(nullptr, nullptr, true));
    EXPECT_TRUE(file->isMissing());
    EXPECT_TRUE(file->isPlaceholderThumbnail());

    // Found again: the placeholder gives way to a thumbnail of the file.
    file->setPath(path.c_str());
    EXPECT_EQ(0, file->checkFile(nullptr, nullptr, true));
    EXPECT_FALSE(file->isMissing());
    ASSERT_NE(nullptr, file->thumbnailBitmap());
    EXPECT_FALSE(file->isPlaceholderThumbnail());
    EXPECT_EQ(37, file->thumbnailBitmap()->width());
    EXPECT_EQ(32, file->thumbnailBitmap()->height());
    // Pixel (18, 16) is the middle of 37 x 32, and 200 is the value the maker wrote, so the
    // picture came from there.
    EXPECT_EQ(200, file->thumbnailBitmap()->pixelAddress(18, 16)[2]);
    EXPECT_EQ(path, requested);
    EXPECT_EQ(1, requests);
    // A present file with its own thumbnail is left alone.
    EXPECT_EQ(0, file->checkFile(nullptr, nullptr, true));
    EXPECT_EQ(1, requests);

    // Copies carry their own thumbnails.
    ImageFile* copy = new ImageFile(&scene, "g", file);
    ASSERT_NE(nullptr, copy->thumbnailBitmap());
    // Compares addresses, so two files sharing one bitmap would fail.
    EXPECT_NE(file->thumbnailBitmap(), copy->thumbnailBitmap());
    SceneX other("o");
    ImageFile* moved = new ImageFile(&other, file, 1);
    ASSERT_NE(nullptr, moved->thumbnailBitmap());
    moved->assign(copy);
    ASSERT_NE(nullptr, moved->thumbnailBitmap());

    // An empty bitmap leaves no thumbnail.
    file->setThumbnail(new qrBitmap(static_cast<const qrBitmap*>(nullptr), 0, 0), false);
    EXPECT_EQ(nullptr, file->thumbnailBitmap());
    file->usePlaceholderThumbnail();
    EXPECT_TRUE(file->isPlaceholderThumbnail());
    unlink(path.c_str());
}

TEST_F(ThumbnailTest, HiddenFillFromToolkitColour)
{
    SceneX scene("s");
    MaterialX* m = new MaterialX(&scene, "m");
    m->setStyle(MaterialHiddenLine);
    m->setUseHiddenFillMaterial(true);
    ASSERT_NE(nullptr, m->hiddenFillMaterial());
    // Toolkit channels run to 65535, so 32768 becomes about 0.50001, hence the tolerance on blue.
    // The fourth argument is 0 while alpha is expected to be 1, so it is not taken over as alpha.
    m->setHiddenFillColor(qrColor(65535, 0, 32768, 0));
    // The hidden fill material must not be counted among the scene's materials.
    EXPECT_EQ(1, scene.materialCount());
    ColorRGBA fill;
    m->hiddenFillColor(&fill);
    EXPECT_EQ(1.0f, fill.r);
    EXPECT_EQ(0.0f, fill.g);
    EXPECT_NEAR(0.5, fill.b, 1e-4);
    EXPECT_EQ(1.0f, fill.a);
}

#endif

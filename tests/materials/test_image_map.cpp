/*
 * Tests ImageMap, the ImageFile objects it refers to, and the image cache behind its lookups. A
 * map names its file and maps with equal paths share one ImageFile, so much of the testing is
 * about which file a map ends up with after loading, merging, copying or assigning. Lookups go
 * from map to file path to cached source to sampler, and are compared with direct calls to that
 * sampler. The cache is global: the fixture flushes it before and after each test, and its
 * temporary pictures are removed after the flush.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <vector>
#include <string>

#include "tests/support/SceneText.h"
#include "tests/support/TestFiles.h"
#include "images/AreaSampler.h"
#include "images/ImageCache.h"
#include "images/RasterImage.h"
#include "materials/ImageFile.h"
#include "materials/ImageMap.h"
#include "materials/MaterialX.h"
#include "scene/SceneX.h"

using namespace dmxtest;

namespace {

// A width x height Targa file whose red channel counts columns (x * 10) and
// green channel rows (y * 10).
std::string GradientFile(int width, int height)
{
    RasterImage image(width, height, PIXEL_RGB8);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The products must fit a byte, so columns and rows up to 25 keep distinct values: 25
            // * 10 = 250, while 26 * 10 = 260 would wrap to 4.
            unsigned char rgb[3] = {static_cast<unsigned char>(x * 10), static_cast<unsigned char>(y * 10), 7};
            image.setPixelRGB(x, y, rgb);
        }
    }
    std::string path = UniqueTempPath("gradient.tga");
    // A fatal assertion can't be used in a function that returns a value, so a failed write is
    // recorded and the path still returned.
    EXPECT_EQ(0, image.writeTarga(path.c_str(), 1.0));
    return path;
}

class ImageMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The material classes must be registered before a test reads scene text. The calls after
        // it put global state back to a known start, since earlier tests in the same process may
        // have changed it.
        ASSERT_EQ(0, RegisterMaterialClasses());
        SetImageFileBitmapAccess(nullptr);
        FlushImageCache();
        currentPreviewTime = 0.0;
    }
    void TearDown() override
    {
        FlushImageCache();
        for (const std::string& path : files_)
            unlink(path.c_str());
    }
    // Notes a file for removal in TearDown and returns its path, so it can wrap the call that
    // makes the file. Removal then happens even when a fatal assertion ends the test early.
    std::string keep(const std::string& path)
    {
        files_.push_back(path);
        return path;
    }

    // Cached sources refer to their maps by name: the scene of a lookup
    // outlives the flush of the cache.
    SceneX scene_{"s"};

private:
    std::vector<std::string> files_;
};

ImageMap* Map(SceneX& scene, const char* name)
{
    SceneItem* item = scene.findImageMap(name);
    return item ? static_cast<ImageMap*>(item) : nullptr;
}

// Stands in for the object that is asked about files that were not found. It gives a fixed answer,
// may supply a new path, and records how often and with which name it was called, so tests can
// also prove that it was not asked.
class Locator : public ThumbnailMaker {
public:
    explicit Locator(int answer, const char* newPath = nullptr) : answer_(answer), newPath_(newPath) {}
    int locate(const char* fileName, FilePath* path, qrBitmap**) override
    {
        ++calls;
        lastName = fileName;
        if (newPath_)
            path->set(newPath_);
        return answer_;
    }
    int calls = 0;
    std::string lastName;

private:
    int answer_;
    // Not owned: the string passed in has to outlive the Locator.
    const char* newPath_;
};

}  // namespace

// A map is written with both the path of its file and the file's name, and reading the text back
// must give the same settings and the same text. Loop and both hold flags are set opposite to
// their defaults, so a flag that is not written would be noticed.
TEST_F(ImageMapTest, BlockRoundTrip)
{
    SceneX scene("s");
    ImageFile* file = new ImageFile(&scene, "file");
    file->setPath("/pictures/wood.jpg");
    ImageMap* map = new ImageMap(&scene, "wood");
    map->setImageFile("file");
    map->transform().setScale(Vector3(1, 2, 3));
    map->transform().setRotate(Vector3(0, 0, 45));
    map->setStartTime(2.5);
    map->setHoldFirstFrame(false);
    map->setHoldLastFrame(true);
    map->setLoop(false);
    map->setPremultiply(true);
    std::string text = WriteSceneText(&scene);
    EXPECT_NE(std::string::npos, text.find("image \"/pictures/wood.jpg\"\n"));
    EXPECT_NE(std::string::npos, text.find("imageFile \"file\"\n"));
    EXPECT_NE(std::string::npos, text.find("domain 0.000000 0.000000 1.000000 1.000000\n"));
    EXPECT_NE(std::string::npos, text.find("scale 1.000000 2.000000 3.000000\n"));
    // The premultiply flag is not part of the text, which is why the map read back has it off
    // although it was set here.
    EXPECT_EQ(std::string::npos, text.find("premultiply"));

    SceneX back("t");
    ASSERT_EQ(0, ReadSceneText(&back, text));
    ImageMap* read = Map(back, "wood");
    ASSERT_NE(nullptr, read);
    Vector3 scale = read->transform().scale();
    EXPECT_NEAR(1.0, scale.x, 1e-9);
    EXPECT_NEAR(2.0, scale.y, 1e-9);
    EXPECT_NEAR(3.0, scale.z, 1e-9);
    EXPECT_EQ(2.5, read->startTime());
    EXPECT_FALSE(read->holdFirstFrame());
    EXPECT_TRUE(read->holdLastFrame());
    EXPECT_FALSE(read->loop());
    EXPECT_FALSE(read->premultiply());
    ASSERT_NE(nullptr, read->imageFile());
    EXPECT_STREQ("/pictures/wood.jpg", read->filePathText());
    EXPECT_EQ(text, WriteSceneText(&back));

    // Defaults of a new map.
    ImageMap* fresh = new ImageMap(&scene, "fresh");
    // A new map holds its first frame, does not hold its last, loops and has no file; its file
    // name and thumbnail are then null.
    EXPECT_TRUE(fresh->holdFirstFrame());
    EXPECT_FALSE(fresh->holdLastFrame());
    EXPECT_TRUE(fresh->loop());
    EXPECT_STREQ("xyz", fresh->transform().rotationOrder());
    EXPECT_EQ(nullptr, fresh->imageFile());
    EXPECT_EQ(nullptr, fresh->fileName());
    EXPECT_EQ(nullptr, fresh->thumbnail());
}

// Each body is placed inside an otherwise valid ImageMap block. The table gives the result of
// loading and the path the map must end up with.
TEST_F(ImageMapTest, KeywordInput)
{
    struct Case {
        const char* body;
        int result;
        const char* path;  // of the map's file, or null for none
    };
    const Case cases[] = {
        {"image \"/x/photo.tga,12,34\"\n", 0, "/x/photo.tga"},
        {"image \"/x/plain.tga\"\n", 0, "/x/plain.tga"},
        {"imageFile \"nothing\"\n", 0, nullptr},
        {"domain 0 0 1\n", -1, nullptr},
        {"scale 1 2\n", -1, nullptr},
        {"loop x\n", -1, nullptr},
        {"Thumbnail\n", -1, nullptr},  // raw rows need a thumbnail to be read over
        {"end ImageFile\n", -1, nullptr},
    };
    // A fresh scene for each case keeps image files from one body from being found by the next.
    // The map itself must exist even after a failed line.
    for (const Case& c : cases) {
        SceneX scene("s");
        std::string text = std::string("begin SceneX\nbegin ImageMap\nname \"m\"\n") + c.body +
                           "end ImageMap\nend SceneX\n";
        EXPECT_EQ(c.result, ReadSceneText(&scene, text)) << c.body;
        ImageMap* map = Map(scene, "m");
        ASSERT_NE(nullptr, map) << c.body;
        if (c.path) {
            ASSERT_NE(nullptr, map->imageFile()) << c.body;
            EXPECT_STREQ(c.path, map->filePathText());
        } else {
            EXPECT_EQ(nullptr, map->imageFile()) << c.body;
        }
        // An image line makes the map refer to its file by the file's own name. Naming a file that
        // does not exist is no error, but the reference then reads "unnamed" and not the name that
        // was asked for.
        if (c.result == 0) {
            EXPECT_STREQ(c.path ? map->imageFile()->name() : "unnamed", map->imageFileRef().name());
        }
    }

    // Over-long tokens are cut to their buffers.
    SceneX scene("s");
    // 700 characters are more than a name or path can hold. Loading still succeeds, and the path
    // keeps 259 of its 701 characters, counting the leading slash.
    std::string longToken(700, 'p');
    ASSERT_EQ(0, ReadSceneText(&scene, "begin SceneX\nbegin ImageMap\nname \"m\"\nimageFile \"" + longToken +
                                           "\"\nimage \"/" + longToken +
                                           "\"\nend ImageMap\n"
                                           "begin ImageFile\nname \"f\"\nimage \"" +
                                           longToken + "\"\nend ImageFile\nend SceneX\n"));
    ASSERT_NE(nullptr, Map(scene, "m")->imageFile());
    EXPECT_EQ(259u, std::strlen(Map(scene, "m")->filePathText()));
}

// The map keeps 1 / width and 1 / height of its domain, so that lookups can scale by multiplying.
// For u from 0.25 to 0.75 the width is 0.5 and the reciprocal 2.
TEST_F(ImageMapTest, DomainReciprocals)
{
    SceneX scene("s");
    ASSERT_EQ(0, ReadSceneText(&scene, "begin SceneX\nbegin ImageMap\nname \"m\"\n"
                                       "domain 0.25 0 0.75 1\nend ImageMap\nend SceneX\n"));
    ImageMap* map = Map(scene, "m");
    ASSERT_NE(nullptr, map);
    EXPECT_EQ(2.0, map->invDomainWidth());
    EXPECT_EQ(1.0, map->invDomainHeight());

    struct Case {
        double umin, vmin, umax, vmax, iw, ih;
    };
    // Where no finite reciprocal exists the factor is 1: for a zero size, and for 1e-320, whose
    // reciprocal 1e320 is above the largest double. A reversed domain is allowed and gives a
    // negative factor, 1 / (0 - 1) = -1.
    const Case cases[] = {
        {0.5, 0, 0.5, 1, 1, 1},      // zero width
        {0, 2, 1, 2, 1, 1},          // zero height
        {0, 0, 1e-320, 4, 1, 0.25},  // a reciprocal beyond the doubles
        {1, 1, 0, 0, -1, -1},
    };
    for (const Case& c : cases) {
        Box2 box;
        box.x.set(c.umin, c.umax);
        box.y.set(c.vmin, c.vmax);
        map->setDomain(box);
        EXPECT_EQ(c.iw, map->invDomainWidth());
        EXPECT_EQ(c.ih, map->invDomainHeight());
        Box2 back;
        map->getDomain(&back);
        EXPECT_EQ(c.umax, back.x.max);  // stored as given
    }
    // The scale is stored as the reciprocal itself, for both directions.
    map->setDomainScale(3);
    EXPECT_EQ(3.0, map->invDomainWidth());
    EXPECT_EQ(3.0, map->invDomainHeight());
}

TEST_F(ImageMapTest, MapsShareFilesByExactPath)
{
    SceneX scene("s");
    ImageMap* a = new ImageMap(&scene, "a");
    ImageMap* b = new ImageMap(&scene, "b");
    ImageMap* c = new ImageMap(&scene, "c");
    // Setting a path looks for an image file that already has it and makes one if there is none.
    // The comparison is case sensitive, so three maps give two files.
    a->setFileName("/p/Stone.jpg");
    b->setFileName("/p/Stone.jpg");
    c->setFileName("/p/stone.jpg");
    ASSERT_NE(nullptr, a->imageFile());
    EXPECT_EQ(a->imageFile(), b->imageFile());
    EXPECT_NE(a->imageFile(), c->imageFile());
    EXPECT_EQ(2, scene.imageFileCount());
    EXPECT_STREQ("ImageFile.1", a->imageFile()->name());

    // Pointing at the path again changes nothing; a missing file found again is marked present.
    ImageFile* file = a->imageFile();
    file->setMissing(true);
    // The map already refers to this path, so the call does nothing and the missing mark stays.
    // The new map below has to look the file up, and that lookup clears the mark.
    a->setFileName("/p/Stone.jpg");
    EXPECT_TRUE(file->isMissing());
    ImageMap* d = new ImageMap(&scene, "d");
    d->setFileName("/p/Stone.jpg");
    EXPECT_EQ(file, d->imageFile());
    EXPECT_FALSE(file->isMissing());

    // Equal paths merge after a load; the maps follow the file kept.
    EXPECT_TRUE(a->imageFile()->samePath(b->imageFile()));
    EXPECT_FALSE(a->imageFile()->samePath(c->imageFile()));
    // A map is not an image file, so the comparison is false whatever path the map uses.
    EXPECT_FALSE(a->imageFile()->samePath(a));
}

// Follows checkFile through its outcomes: a path that is not looked for on disk, a file not found,
// one found elsewhere, and one that is present again. The return value carries the locator's
// request to stop; whether the file was found is told by the missing mark.
TEST_F(ImageMapTest, CheckingFiles)
{
    std::string existing = UniqueTempPath("present.txt");
    WriteFileText(existing, "x");

    SceneX scene("s");
    ImageFile* layer = new ImageFile(&scene, "layer");
    layer->setPath("|ExtMap1");
    Locator never(0);
    // This path is neither marked missing nor passed to the locator, although locating is allowed.
    EXPECT_EQ(0, layer->checkFile(&never, nullptr, true));
    EXPECT_FALSE(layer->isMissing());
    EXPECT_EQ(0, never.calls);

    // Not found, the locator stops the check.
    ImageFile* gone = new ImageFile(&scene, "gone");
    gone->setPath("/nowhere/at/all/lost.jpg");
    Locator stop(-3);
    // The answer -3 is handed back to the caller, and the file is marked missing all the same. The
    // locator is given the bare file name without its folders.
    EXPECT_EQ(-3, gone->checkFile(&stop, nullptr, true));
    EXPECT_TRUE(gone->isMissing());
    EXPECT_EQ(1, stop.calls);
    EXPECT_EQ("lost.jpg", stop.lastName);
    // Already missing: the locator is not asked again.
    EXPECT_EQ(0, gone->checkFile(&stop, nullptr, true));
    EXPECT_EQ(1, stop.calls);
    EXPECT_TRUE(gone->isMissing());

    // Not found, then found elsewhere by the locator.
    ImageFile* moved = new ImageFile(&scene, "moved");
    moved->setPath("/nowhere/at/all/moved.jpg");
    Locator finder(0, existing.c_str());
    bool found = false;
    // The locator answers 0 and supplies the path of a file that exists. The image file takes over
    // that path, and the flag reports the change.
    EXPECT_EQ(0, moved->checkFile(&finder, &found, true));
    EXPECT_TRUE(found);
    EXPECT_FALSE(moved->isMissing());
    EXPECT_EQ(existing, moved->filePath());

    // Not asked when locating is not allowed; another answer leaves the file missing.
    ImageFile* quiet = new ImageFile(&scene, "quiet");
    quiet->setPath("/nowhere/q.jpg");
    Locator other(-1);
    // With the last argument false the locator is not called, so its answer plays no part; the
    // file is still marked missing and the result is 0.
    EXPECT_EQ(0, quiet->checkFile(&other, nullptr, false));
    EXPECT_EQ(0, other.calls);
    EXPECT_TRUE(quiet->isMissing());
    EXPECT_EQ(0, quiet->checkFile(nullptr, nullptr, true));

    // An existing file marked missing becomes present.
    ImageFile* back = new ImageFile(&scene, "back");
    back->setPath(existing.c_str());
    back->setMissing(true);
    EXPECT_EQ(0, back->checkFile(nullptr, nullptr, true));
    EXPECT_FALSE(back->isMissing());

    // The scene's check merges equal paths and checks every file.
    ImageFile* twin = new ImageFile(&scene, "twin");
    // Three image files now have this path: moved, back and twin. The merge keeps moved, the first
    // one created, and the map that named twin must follow to it.
    twin->setPath(existing.c_str());
    ImageMap* map = new ImageMap(&scene, "map");
    map->setImageFile("twin");
    bool changed = false;
    scene.refreshImageFiles(nullptr, &changed, false);
    EXPECT_EQ(nullptr, scene.findImageFile("twin"));
    ASSERT_NE(nullptr, map->imageFile());
    EXPECT_STREQ("moved", map->imageFile()->name());
    // This file was not registered with keep, so the test removes it itself.
    unlink(existing.c_str());
}

// Checks area, channel, size and single-pixel lookups on an 11 by 5 picture, whose last pixel is
// (10, 4). The expected colours come from the sampler that the cache holds for the same path, so
// the test is about how the map turns u and v into pixels, not about how the sampler averages.
TEST_F(ImageMapTest, Lookups)
{
    ImageMap* map = new ImageMap(&scene_, "m");
    // Starts at a value that no lookup reports, so the checks for 0 prove that a failing lookup
    // writes it.
    int found = 7;
    ColorRGBA color;
    int w = -1, h = -1;
    // No image file: every lookup fails.
    EXPECT_EQ(-1, map->areaColor(0, 0, 1, 1, 0, &found, &color));
    EXPECT_EQ(0, found);
    EXPECT_EQ(-1, map->imageSize(&w, &h));
    EXPECT_EQ(0, w);

    std::string path = keep(GradientFile(11, 5));
    map->setFileName(path.c_str());
    EXPECT_EQ(0, map->imageSize(&w, &h));
    EXPECT_EQ(11, w);
    EXPECT_EQ(5, h);
    ImageSource* source = FindOrLoadCachedImage(path.c_str(), map, 0.0, false);
    ASSERT_NE(nullptr, source);
    AreaSampler* sampler = source->getSampler();
    ASSERT_NE(nullptr, sampler);

    // The domain maps u 0.25 .. 0.75 onto the whole width: the sampler is asked
    // for the pixel rectangle (0, 0) .. (width - 1, height - 1).
    Box2 domain;
    domain.x.set(0.25, 0.75);
    domain.y.set(0, 1);
    map->setDomain(domain);
    struct Case {
        double umin, vmin, umax, vmax;
        double x0, y0, x1, y1;
    };
    // Pixels are (u - 0.25) * 2 * 10 and v * 4. In the third case u 0.5 to 0.6 gives 5 to 7 and v
    // 0.25 to 0.5 gives 1 to 2. The second case has no area and must return the corner pixel
    // alone.
    const Case cases[] = {
        {0.25, 0, 0.75, 1, 0, 0, 10, 4},
        {0.75, 1, 0.75, 1, 10, 4, 10, 4},
        {0.5, 0.25, 0.6, 0.5, 5, 1, 7, 2},
        {0.3, 0, 0.4, 0.5, 1, 0, 3, 2},
    };
    for (const Case& c : cases) {
        ColorRGBA got, expected;
        ASSERT_EQ(0, map->areaColor(c.umin, c.vmin, c.umax, c.vmax, 0, &found, &got));
        EXPECT_EQ(1, found);
        ASSERT_EQ(0, sampler->areaAverage(c.x0, c.y0, c.x1, c.y1, &expected));
        EXPECT_NEAR(expected.r, got.r, 1e-6) << c.umin;
        EXPECT_NEAR(expected.g, got.g, 1e-6) << c.umin;
        float value = -1;
        // Channels count from 0, so 1 is green. Channel 3 is the weighted brightness of the three
        // colours, and 4 is refused.
        ASSERT_EQ(0, map->areaChannel(c.umin, c.vmin, c.umax, c.vmax, 1, 0, &found, &value));
        EXPECT_NEAR(expected.g, value, 1e-6);
        ASSERT_EQ(0, map->areaChannel(c.umin, c.vmin, c.umax, c.vmax, 3, 0, &found, &value));
        EXPECT_NEAR(0.299 * expected.r + 0.587 * expected.g + 0.114 * expected.b, value, 1e-5);
    }
    float value = 0;
    EXPECT_EQ(-1, map->areaChannel(0.75, 1, 0.75, 1, 4, 0, &found, &value));

    // Texels are the pixels of the sampler's image, row 0 the bottom line.
    RasterImage* image = sampler->getImage(ColorRGBA(0, 0, 0, 0), true);
    ASSERT_NE(nullptr, image);
    ColorRGBA pixel;
    ASSERT_EQ(0, image->getPixelColor(3, 2, &pixel));
    // Coordinates are in pixels and their fractions are dropped, so (3.7, 2.2) reads pixel (3, 2).
    // The picture has no alpha, and the colour comes back opaque.
    ASSERT_EQ(0, map->texel(3.7, 2.2, 0, &found, &color));
    EXPECT_EQ(1, found);
    EXPECT_NEAR(pixel.r, color.r, 1e-6);
    EXPECT_NEAR(pixel.g, color.g, 1e-6);
    EXPECT_EQ(1.0f, color.a);
    // Column 11 is one past the last. The -0.5 below must be refused as well: dropping its
    // fraction before the range check would turn it into column 0.
    EXPECT_EQ(-1, map->texel(11, 0, 0, &found, &color));
    EXPECT_EQ(0, found);
    EXPECT_EQ(-1, map->texel(-0.5, 0, 0, &found, &color));

    // A missing file is not looked up.
    map->imageFile()->setMissing(true);
    EXPECT_EQ(-1, map->areaColor(0, 0, 1, 1, 0, &found, &color));
    EXPECT_EQ(0, found);
    map->imageFile()->setMissing(false);

    // A file that does not decode gives an empty sampler, which counts as none.
    std::string broken = keep(UniqueTempPath("broken.tga"));
    // The file exists and is not marked missing, so the lookup gets as far as decoding. The
    // failure must then look to the caller just like a map without a file.
    WriteFileText(broken, "not an image at all");
    map->setFileName(broken.c_str());
    EXPECT_EQ(-1, map->areaColor(0, 0, 1, 1, 0, &found, &color));
    EXPECT_EQ(0, found);
    EXPECT_EQ(-1, map->texel(0, 0, 0, &found, &color));
    EXPECT_EQ(-1, map->imageSize(&w, &h));
}

// Works out the frame time of a movie 4 long that starts at 2, using the map's settings. At time 7
// the movie is 5 in: looping gives 5 - 4 = 1, holding the last frame gives 4, and with neither the
// result is -1.
TEST_F(ImageMapTest, MovieTiming)
{
    SceneX scene("s");
    ImageMap* map = new ImageMap(&scene, "m");
    map->setStartTime(2);
    struct Case {
        double time;
        bool loop, holdLast;
        double frame;
    };
    const Case cases[] = {
        {1, true, false, 0},    // before the start: the first frame
        {7, true, false, 1},    // looped
        {7, false, false, -1},  // past the end: no frame
        {7, false, true, 4},    // the last frame
        {2.0005, true, false, 0},
    };
    // The first-frame hold is not set here and stays at its default of on, which the case before
    // the start relies on.
    for (const Case& c : cases) {
        map->setLoop(c.loop);
        map->setHoldLastFrame(c.holdLast);
        EXPECT_NEAR(c.frame,
                    MovieFrameTime(c.time, map->startTime(), map->holdFirstFrame(), map->holdLastFrame(),
                                   map->loop(), 4.0),
                    1e-9)
            << c.time;
    }
}

// Four ways to take over another map's settings treat its image file differently: a named copy in
// the same scene shares the file, a copy into another scene finds or makes one with the same path,
// assignment goes by name and overwrites the path found there, and assignLinked goes by name and
// leaves the path alone.
TEST_F(ImageMapTest, CopiesAndAssignments)
{
    SceneX source("S");
    ImageMap* map = new ImageMap(&source, "Map");
    map->setFileName("/p/pic.jpg");
    map->setStartTime(4);
    map->setPremultiply(true);

    // A named copy keeps the reference; a copy into another scene re-links it.
    ImageMap* named = new ImageMap(&source, "Named", map);
    EXPECT_EQ(map->imageFile(), named->imageFile());
    EXPECT_EQ(4.0, named->startTime());

    SceneX target("T");
    // This file has the same name as the source map's file but another path, so a copy that
    // matched by name alone would pick up the wrong picture.
    ImageFile* clash = new ImageFile(&target, map->imageFile()->name());
    clash->setPath("/other/path.jpg");
    ImageMap* copy = new ImageMap(&target, map, 1);
    ASSERT_NE(nullptr, copy->imageFile());
    EXPECT_NE(clash, copy->imageFile());  // another path: a file of its own
    EXPECT_STREQ("/p/pic.jpg", copy->filePathText());
    EXPECT_STREQ("/other/path.jpg", clash->filePath());

    // A file that is not present leaves the copy without one.
    ImageMap* bare = new ImageMap(&source, "Bare");
    // The source map never had a file, so its copy must not be given one either.
    ImageMap* bareCopy = new ImageMap(&target, bare, 0);
    EXPECT_EQ(nullptr, bareCopy->imageFile());
    EXPECT_STREQ("unnamed", bareCopy->imageFileRef().name());

    // operator= copies the settings but not the premultiply flag.
    ImageMap* assigned = new ImageMap(&target, "Assigned");
    *assigned = *map;
    EXPECT_EQ(4.0, assigned->startTime());
    EXPECT_FALSE(assigned->premultiply());
    EXPECT_STREQ("/p/pic.jpg", clash->filePath());  // the same-named file is overwritten
    // The target scene now has another file with this very path, made for the earlier copy.
    // Assignment still picks the one whose name matches.
    EXPECT_EQ(clash, assigned->imageFile());

    // assignLinked names a file of that name without changing it.
    SceneX linked("L");
    ImageFile* kept = new ImageFile(&linked, map->imageFile()->name());
    kept->setPath("/kept.jpg");
    ImageMap* l = new ImageMap(&linked, "L");
    l->assignLinked(map);
    EXPECT_EQ(kept, l->imageFile());
    EXPECT_STREQ("/kept.jpg", kept->filePath());
}

TEST_F(ImageMapTest, CachedSourcesOutliveTheSceneOfTheirMap)
{
    std::string path = keep(GradientFile(4, 3));
    ImageSource* source = nullptr;
    {
        // The inner block destroys the scene, and the map with it, while the cache still holds the
        // source loaded through that map.
        SceneX scene("gone");
        ImageMap* map = new ImageMap(&scene, "m");
        map->setFileName(path.c_str());
        int w = 0, h = 0;
        ASSERT_EQ(0, map->imageSize(&w, &h));
        // The size query above has loaded the picture already, so this call fetches the cached
        // source for the same path and map.
        source = FindOrLoadCachedImage(path.c_str(), map, 0.0, false);
        ASSERT_NE(nullptr, source);
        EXPECT_STREQ("m", source->mapName());
    }
    // The scene and its names are gone; the image stays cached without them.
    EXPECT_EQ(nullptr, source->mapItem());
    EXPECT_STREQ("unnamed", source->mapName());
    EXPECT_NE(nullptr, source->getSampler());
    // The source belongs to the cache, so the pointer must not be used after this flush.
    FlushImageCache();
}

/*
 * Checks how a movie's frame time is worked out and how the image cache shares, adopts, drops and
 * evicts its sources. The cache sees a map only through the functions set by installMapAccess, so
 * a test steers it by changing plain fields of an ImageMap, including ones that make a callback
 * throw. The cache is global state, so the fixture empties it before and after each test and
 * writes small Targa files for the tests to load. Images supplied by the host go in under their
 * sampler's name and are found by the same lookup as files.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/errors.h"
#include "images/AreaSampler.h"
#include "images/ImageCache.h"
#include "images/RasterImage.h"
#include "ImageTestSupport.h"

// A minimal image map and its file, with the timing the cache reads.
class ImageMap {
public:
    ImageMap(Registry* registry, const char* name) : ref(registry, name, this) {}
    NameRef ref;
    bool fileUsable = true;
    double start = 0.0;
    bool holdFirst = true;
    bool holdLast = false;
    bool loop = true;
    bool premultiply = false;
    int throwOnStart = 0;  // 1: a general failure, 2: an allocation failure
    // Counts down with each allocation failure thrown, and is read only when throwOnStart is 2. A
    // value of 1 therefore fails once and lets the next attempt succeed.
    int allocationFailures = 0;
};

namespace {

void installMapAccess()
{
    ImageMapAccess access;
    access.hasUsableFile = [](const ImageMap* m) { return m->fileUsable; };
    // The cache asks for the start time while it makes a source, so throwing here puts the failure
    // in the middle of that work.
    access.startTime = [](const ImageMap* m) {
        // The callback receives a const map but has to count its failures down. Writing through
        // the cast is allowed because the tests declare their maps non-const.
        ImageMap* map = const_cast<ImageMap*>(m);
        if (map->throwOnStart == 1)
            throw eBaseErrorGeneral;
        if (map->throwOnStart == 2 && map->allocationFailures > 0) {
            --map->allocationFailures;
            throw std::bad_alloc();
        }
        return m->start;
    };
    access.holdFirstFrame = [](const ImageMap* m) { return m->holdFirst; };
    access.holdLastFrame = [](const ImageMap* m) { return m->holdLast; };
    access.loop = [](const ImageMap* m) { return m->loop; };
    access.premultiply = [](const ImageMap* m) { return m->premultiply; };
    access.nameRef = [](const ImageMap* m) { return m->ref; };
    // Undoes the conversion to void pointer. The cast is valid because the map registers itself
    // with its own ImageMap pointer.
    access.fromObject = [](void* object) { return static_cast<ImageMap*>(object); };
    SetImageMapAccess(&access);
}

class ImageCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        installMapAccess();
        resetCache();
        for (const char* name : {"a.tga", "b.tga", "c.tga"}) {
            // An 18-byte Targa header for an uncompressed 2 x 2 picture of 24 bits, followed by
            // its 2 * 2 * 3 = 12 colour bytes.
            std::vector<unsigned char> file(18, 0);
            file[2] = 2;
            file[12] = 2;
            file[14] = 2;
            file[16] = 24;
            for (int i = 0; i < 12; ++i)
                file.push_back(static_cast<unsigned char>(40 + i));
            dmxtest::WriteFileBytes(dir.file(name), file);
        }
    }
    void TearDown() override
    {
        // The cache is emptied while the access functions are still set, so no source made with
        // them is left once they are gone.
        resetCache();
        SetImageMapAccess(nullptr);
    }
    // File images, host images and the fallback are kept apart, and each has to be cleared by its
    // own call. A fallback left behind would make the first lookup of the host image test succeed.
    static void resetCache()
    {
        FlushImageCache();
        ClearSpecialImageCache();
        SetFallbackImage(nullptr);
    }
    std::string path(const char* name) const { return dir.file(name); }

    // The folder and the registry are new for each test, as gtest builds a fresh fixture object
    // every time. Only the cache itself would carry over.
    dmxtest::TempFolder dir;
    Registry registry;
};

AreaSampler* namedSampler(const char* name)
{
    // Nothing in the tests frees the sampler or its image. They count on the call that receives
    // the sampler to take it over.
    AreaSampler* sampler = new AreaSampler();
    sampler->buildFromImage(new RasterImage(1, 1, PIXEL_RGB8), name, true, false);
    return sampler;
}

}  // namespace

TEST(MovieFrameTime, Examples)
{
    // At 5.5 in a movie of 2 seconds, looping gives 5.5 - 2 * 2 = 1.5, holding the last frame
    // gives the duration and neither gives -1 for no frame. Before the start, holding the first
    // frame gives 0 and otherwise -1. A time 0.0005 past the start counts as the start itself,
    // even when the duration is 0.
    struct Case {
        double t, start;
        bool holdFirst, holdLast, loop;
        double duration, expected;
    } cases[] = {
        {10.0005, 10.0, false, false, false, 2.0, 0.0},
        {10.0005, 10.0, false, false, false, 0.0, 0.0},
        {5.5, 0.0, true, false, true, 2.0, 1.5},
        {5.5, 0.0, true, false, false, 2.0, -1.0},
        {5.5, 0.0, true, true, false, 2.0, 2.0},
        {3.0, 5.0, true, false, true, 2.0, 0.0},
        {3.0, 5.0, false, false, true, 2.0, -1.0},
        {1e15 + 0.5, 0.0, false, false, true, 2.0, std::fmod(1e15 + 0.5, 2.0)},  // no long loop
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(MovieFrameTime(c.t, c.start, c.holdFirst, c.holdLast, c.loop, c.duration), c.expected)
            << c.t << " from " << c.start;
}

TEST_F(ImageCacheTest, MapsOfOneNameShareASource)
{
    ImageMap first(&registry, "wood");
    ImageMap second(&registry, "wood");  // another material's map of the same name
    ImageMap other(&registry, "stone");
    ImageSource* a = FindOrLoadCachedImage(path("a.tga").c_str(), &first, 0.0, false);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getSampler()->width(), 2);
    EXPECT_EQ(a->currentTime(), 0.0);
    EXPECT_EQ(FindOrLoadCachedImage(path("a.tga").c_str(), &second, 0.0, false), a);
    // The file is the same but the map has another name, so it gets a source of its own and the
    // count rises to 2.
    ImageSource* b = FindOrLoadCachedImage(path("a.tga").c_str(), &other, 0.0, false);
    EXPECT_NE(b, a);
    EXPECT_EQ(FileImageCount(), 2);
    EXPECT_EQ(b->mapItem(), &other);
    // Without a map any source of the file serves, the newest first.
    EXPECT_EQ(FindOrLoadCachedImage(path("a.tga").c_str(), nullptr, 0.0, false), b);

    // A source made without a map adopts a map only for its own file.
    ImageSource* c = FindOrLoadCachedImage(path("c.tga").c_str(), nullptr, 0.0, false);
    ImageMap third(&registry, "brick");
    // The source c has no map yet, but it belongs to c.tga, so this request must make a new source
    // and leave c free to be adopted below.
    ImageSource* forB = FindOrLoadCachedImage(path("b.tga").c_str(), &third, 0.0, false);
    EXPECT_NE(forB, c);
    EXPECT_FALSE(c->hasMap());
    EXPECT_EQ(FindOrLoadCachedImage(path("c.tga").c_str(), &third, 0.0, false), c);
    EXPECT_EQ(c->mapItem(), &third);

    // The map's file state is checked before the cache helps: a.tga is cached twice by now, and
    // the answer is still null.
    ImageMap missing(&registry, "gone");
    missing.fileUsable = false;
    EXPECT_EQ(FindOrLoadCachedImage(path("a.tga").c_str(), &missing, 0.0, false), nullptr);
}

TEST_F(ImageCacheTest, DropFlagRemovesAndNextRequestLoadsAgain)
{
    ImageSource* a = FindOrLoadCachedImage(path("a.tga").c_str(), nullptr, 0.0, false);
    ASSERT_NE(a, nullptr);
    // A second file is loaded so that the count can show that the drop takes out one entry and not
    // the whole cache.
    FindOrLoadCachedImage(path("b.tga").c_str(), nullptr, 0.0, false);
    EXPECT_EQ(FindOrLoadCachedImage(path("a.tga").c_str(), nullptr, 0.0, true), nullptr);
    EXPECT_EQ(FileImageCount(), 1);
    // The new pointer is not compared with the old one, since the dropped source is gone and its
    // address may be used again.
    ImageSource* again = FindOrLoadCachedImage(path("a.tga").c_str(), nullptr, 0.0, false);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(FileImageCount(), 2);
    // An undecodable file still gets a source with an empty sampler.
    ImageSource* broken = FindOrLoadCachedImage(path("none.tga").c_str(), nullptr, 0.0, false);
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->getSampler()->getSize(nullptr, nullptr), -1);
    // A path longer than a sampler name keeps is still found again.
    std::string longPath = "/tmp/" + std::string(300, 'x') + ".tga";
    ImageSource* longOne = FindOrLoadCachedImage(longPath.c_str(), nullptr, 0.0, false);
    EXPECT_EQ(FindOrLoadCachedImage(longPath.c_str(), nullptr, 0.0, false), longOne);
    FlushImageCache();
    EXPECT_EQ(FileImageCount(), 0);
}

TEST_F(ImageCacheTest, HostImagesAndFallback)
{
    // With neither a host image of this name nor a fallback, the lookup gives null instead of a
    // source with an empty sampler, as a file path would.
    EXPECT_EQ(FindOrLoadCachedImage("|ExtMap1", nullptr, 0.0, false), nullptr);
    EXPECT_EQ(FallbackImageName(), nullptr);
    SetFallbackImage(namedSampler("|ExtMap0"));
    EXPECT_STREQ(FallbackImageName(), "|ExtMap0");
    ImageSource* fallback = FindOrLoadCachedImage("|ExtMap1", nullptr, 0.0, false);
    ASSERT_NE(fallback, nullptr);
    EXPECT_STREQ(fallback->getSampler()->name(), "|ExtMap0");
    AddSpecialImage(namedSampler("|ExtMap1"), 3.0, true, true);
    ImageSource* host = FindOrLoadCachedImage("|ExtMap1", nullptr, 0.0, false);
    ASSERT_NE(host, fallback);
    EXPECT_TRUE(host->isFixed());
    EXPECT_EQ(host->currentTime(), 3.0);
    // A fixed source answers with the time it was added with, whatever time is asked for and
    // whatever the hold and loop settings say.
    EXPECT_EQ(host->frameTime(7.0, 0.0, true, true, true), 3.0);
    EXPECT_EQ(FindSpecialImage("|ExtMap1"), host);
    EXPECT_EQ(FileImageCount(), 0);  // never loaded as a file
    RemoveSpecialImage("|ExtMap1");
    EXPECT_EQ(SpecialImageCount(), 0);
    // The fallback was only hidden by the host image, so the same source comes back after the
    // removal.
    EXPECT_EQ(FindOrLoadCachedImage("|ExtMap1", nullptr, 0.0, false), fallback);
}

TEST_F(ImageCacheTest, ConstructionFailures)
{
    ImageSource* a = FindOrLoadCachedImage(path("a.tga").c_str(), nullptr, 0.0, false);
    ImageSource* b = FindOrLoadCachedImage(path("b.tga").c_str(), nullptr, 0.0, false);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);

    // A failure other than memory comes out as it is and leaves the cache alone.
    ImageMap failing(&registry, "failing");
    failing.throwOnStart = 1;
    EXPECT_THROW(FindOrLoadCachedImage(path("c.tga").c_str(), &failing, 0.0, false), eBaseError);
    EXPECT_EQ(FileImageCount(), 2);

    // A memory failure evicts the oldest entry and tries again.
    ImageMap hungry(&registry, "hungry");
    hungry.throwOnStart = 2;
    // One failure evicts a, the older entry, and the second attempt succeeds. That leaves b and c,
    // so the count is 2 again, and the pointer a must not be used from here on.
    hungry.allocationFailures = 1;
    ImageSource* c = FindOrLoadCachedImage(path("c.tga").c_str(), &hungry, 0.0, false);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(FileImageCount(), 2);
    EXPECT_EQ(FindOrLoadCachedImage(path("b.tga").c_str(), nullptr, 0.0, false), b);  // b stayed

    // With nothing left to evict the memory failure comes out.
    hungry.allocationFailures = 5;
    ImageMap hungry2(&registry, "hungry2");
    hungry2.throwOnStart = 2;
    // Two entries are cached, so the third failure finds nothing to evict. Five failures are more
    // than the retries can use up, and the evicted entries do not come back, which leaves the
    // count at 0.
    hungry2.allocationFailures = 5;
    EXPECT_THROW(FindOrLoadCachedImage(path("a.tga").c_str(), &hungry2, 0.0, false), std::bad_alloc);
    EXPECT_EQ(FileImageCount(), 0);
}

// What a render view keeps between frames: a light's shadow map is built
// again only when the light or what it sees changed, and a frame rendered
// after others is the frame a fresh render gives, pixel for pixel.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <memory>
#include <vector>

#include "RenderFixtures.h"
#include "render/AbortState.h"
#include "render/DimenRenderView.h"
#include "render/RenderBuffers.h"
#include "render/SceneRenderer.h"

using namespace rendertest;

namespace {

typedef std::vector<unsigned char> Bytes;

// Polls of the render's tiles left before the allocation fails.
int gPollsLeft = 0;
// Installed as the abort callback, it turns a progress poll into a failed allocation. Polls with a
// total of zero are not counted; starting from 3, the third counted poll throws.
void FailAllocationInTiles(void*, int, int total)
{
    if (total > 0 && --gPollsLeft <= 0)
        throw std::bad_alloc();
}

// Flattens the image row by row into four bytes a pixel, 27648 for 96 x 72. A null image gives an
// empty list, and the image is not freed here.
Bytes PixelsOf(RasterImage* image)
{
    Bytes out;
    if (!image)
        return out;
    for (int y = 0; y < image->getHeight(); ++y)
        for (int x = 0; x < image->getWidth(); ++x) {
            unsigned char p[4];
            image->getPixelRGBA(x, y, p);
            out.insert(out.end(), p, p + 4);
        }
    return out;
}

struct KeptFrames : testing::Test {
    // Declared before the view, so the scene outlives the view that draws it.
    SlabScene t;
    DimenRenderView view;

    void SetUp() override
    {
        view.setSource(&t.scene, RenderKindScene);
        view.setRenderSize(96, 72);
        view.setAntiAliasLevel(6);
        view.setShadowQuality(128);
        view.getRenderSettings()->setFlag(RenderFlagShadows, true);
        // Matches the camera to the 96 x 72 frame.
        t.camera->setAspect(96.0 / 72.0);
    }

    // The next frame of the view.
    Bytes frame()
    {
        testing::internal::CaptureStdout();
        // The image is not deleted here, unlike the one in fresh(), which the caller of
        // RenderSceneImage owns.
        RasterImage* image = view.renderImage(false, false, false, false, false);
        testing::internal::GetCapturedStdout();
        return PixelsOf(image);
    }

    // The frame rendered on its own, every buffer made for it.
    Bytes fresh()
    {
        // Copies the view's current settings, so changes a test has made to them apply to both
        // renders.
        RenderSettings s = *view.getRenderSettings();
        testing::internal::CaptureStdout();
        std::unique_ptr<RasterImage> image(RenderSceneImage(&t.scene, &s, false, 0));
        testing::internal::GetCapturedStdout();
        return PixelsOf(image.get());
    }
};

TEST_F(KeptFrames, MapIsBuiltAgainOnlyWhenWhatItSeesChanged)
{
    struct Change {
        const char* what;
        std::function<void(KeptFrames&)> apply;
        int builds;  // maps built for the frame after the change
    };
    // The changes pile up in this order and none is undone, so moving a row alters what later rows
    // start from. Shadows switched off and on again need no new map, since the light and the scene
    // stayed the same meanwhile. The last two rows show that the spot's second cone angle matters
    // to the map: going from 10, 15 to 15, 15 builds nothing.
    const Change changes[] = {
        {"nothing", [](KeptFrames&) {}, 0},
        {"light turned", [](KeptFrames& f) { f.t.sun->transform().setRotate(Vector3(-50, -40, 0)); }, 1},
        {"light softened", [](KeptFrames& f) { f.t.sun->setShadowSoftness(5); }, 1},
        {"slab moved", [](KeptFrames& f) { f.t.slab->transform().setTranslate(Vector3(60, 40, 20)); }, 1},
        {"ground resized",
         [](KeptFrames& f) {
             f.t.plane->setPrimVal1(300);
             // Setting the size is followed by marking the mesh and bounds stale, so the next
             // frame sees the new ground.
             f.t.plane->invalidate(RebuildMesh | BoundsStale);
         },
         1},
        {"map size", [](KeptFrames& f) { f.view.setShadowQuality(96); }, 1},
        {"camera moved", [](KeptFrames& f) { f.t.camera->setEye(Vector3(40, 300, 280)); }, 0},
        {"shadows off", [](KeptFrames& f) { f.view.getRenderSettings()->setFlag(RenderFlagShadows, false); }, 0},
        {"shadows back on", [](KeptFrames& f) { f.view.getRenderSettings()->setFlag(RenderFlagShadows, true); },
         0},
        {"sun made a spot above the slab",
         [](KeptFrames& f) {
             f.t.sun->setType(LightSpot)->setConeAngles(30, 40);
             f.t.sun->transform().setTranslate(Vector3(0, 300, 0));
             f.t.sun->transform().setRotate(Vector3(-90, 0, 0));
         },
         1},
        {"spot's cone narrowed", [](KeptFrames& f) { f.t.sun->setConeAngles(10, 15); }, 1},
        {"spot's inner cone widened", [](KeptFrames& f) { f.t.sun->setConeAngles(15, 15); }, 0},
    };
    const Bytes first = frame();
    // Two failed renders would both give empty lists and compare equal, so the first frame must
    // hold pixels.
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(view.buffers().shadowMapBuilds(), 1);  // the sun's; the fill light is ambient
    EXPECT_EQ(first, fresh());
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        // The counter runs on through the view's life, so the difference is what counts.
        const int before = view.buffers().shadowMapBuilds();
        c.apply(*this);
        const Bytes next = frame();
        EXPECT_EQ(view.buffers().shadowMapBuilds() - before, c.builds);
        EXPECT_EQ(next, fresh());
    }
}

TEST_F(KeptFrames, ShadedShadowFragmentsAreBuiltEveryFrameAndReleasedBuffersAreMadeAgain)
{
    view.getRenderSettings()->shadeShadowFragments = 1;
    // The pixels are dropped; these two frames are drawn for the build count, which would stay at
    // 1 if the map were kept.
    frame();
    frame();
    EXPECT_EQ(view.buffers().shadowMapBuilds(), 2);
    EXPECT_EQ(frame(), fresh());

    view.getRenderSettings()->shadeShadowFragments = 0;
    // A frame with the setting off leaves memory in the fragment pool, so the release below has
    // something to free.
    frame();
    EXPECT_GT(view.buffers().fragmentPool().bytes(), 0u);
    view.releaseBuffers();
    EXPECT_EQ(view.buffers().fragmentPool().bytes(), 0u);
    const int before = view.buffers().shadowMapBuilds();
    EXPECT_EQ(frame(), fresh());
    // The released map has to be built once more, though neither the light nor the scene changed.
    EXPECT_EQ(view.buffers().shadowMapBuilds() - before, 1);
}

TEST_F(KeptFrames, RunningOutOfMemoryFreesWhatIsKept)
{
    // A complete first frame fills the buffers, so the failure hits a view that already keeps
    // something.
    frame();
    gPollsLeft = 3;
    SetAbortCallback(FailAllocationInTiles, nullptr);
    testing::internal::CaptureStdout();
    // The exception has to pass through renderImage to the caller, with the clean-up done on its
    // way.
    EXPECT_THROW(view.renderImage(false, false, false, false, false), std::bad_alloc);
    testing::internal::GetCapturedStdout();
    // The callback is removed before the next render; with the count used up, its next counted
    // poll would throw again.
    SetAbortCallback(nullptr, nullptr);
    // The light must not be left pointing at a map that has been freed.
    EXPECT_EQ(t.sun->shadowMap(), nullptr);
    EXPECT_EQ(view.buffers().fragmentPool().bytes(), 0u);
    // Nothing was kept: the next frame builds its map again.
    const int before = view.buffers().shadowMapBuilds();
    EXPECT_EQ(frame(), fresh());
    EXPECT_EQ(view.buffers().shadowMapBuilds() - before, 1);
}

}  // namespace

// The visibility renderer: tiling, near clipping, fragment order and the
// coverage samples of a pixel.
#include <gtest/gtest.h>

#include <string>

#include "RenderFixtures.h"
#include "render/RenderBuffers.h"
#include "render/SceneRenderer.h"
#include "render/VisibilityRenderer.h"

#include <cmath>
#include <memory>

using namespace rendertest;

namespace {

int ListLength(Fragment* f)
{
    int n = 0;
    for (; f; f = f->next)
        ++n;
    return n;
}

// The tile that holds subpixel (x, y), rasterised.
VisibilityTile* TileAt(VisibilityRenderer& r, int x, int y)
{
    for (int i = 0; i < r.tileCount(); ++i) {
        VisibilityTile* t = r.gridTile(r.activeTileIndex(i));
        if (t && x >= t->subX0 && x <= t->subX1 && y >= t->subY0 && y <= t->subY1)
            return r.renderTile(i);
    }
    return nullptr;
}

}  // namespace

TEST(VisibilityTest, DefaultFrameTilesAndLogLines)
{
    TestScene t;
    RenderSettings s;
    testing::internal::CaptureStdout();
    VisibilityRenderer r(&t.scene, &s, nullptr, false);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "creating visibility tiles...\n"
                   "Maximum Tile Area set to 10000 subpixels.\n"
                   "Screen tiled to 35 sections.\n"
                   "Scene contains 0 triangles.\n"
                   "setup done...\n");
    EXPECT_EQ(r.tileColumns(), 7);
    EXPECT_EQ(r.tileRows(), 5);
    EXPECT_EQ(r.tileCount(), 0);
    VisibilityTile* last = r.gridTile(6 * 5 + 0);
    EXPECT_EQ(last->subX1 - last->subX0 + 1, 120);
    EXPECT_EQ(last->pixelX0, 600);
    EXPECT_EQ(last->pixelX1, 639);
    VisibilityTile* top = r.gridTile(4);
    EXPECT_EQ(top->subY1 - top->subY0 + 1, 240);
}

TEST(VisibilityTest, DegenerateSettingsNeverDivideByZero)
{
    TestScene t;
    t.square("sq", 0, 50);
    const struct {
        int limit;
        int samples;
        double w, h;
        int tiles;
    } cases[] = {{0, 1, 8, 8, 64}, {-5, 1, 4, 4, 16}, {10000, 0, 16, 16, 1}, {10000, 1, 0.5, 8, 0}};
    for (const auto& c : cases) {
        RenderSettings s = SmallSettings(1, 1);
        s.limit = c.limit;
        s.samplesPerAxis = static_cast<unsigned char>(c.samples);
        s.width = c.w;
        s.height = c.h;
        testing::internal::CaptureStdout();
        VisibilityRenderer r(&t.scene, &s, nullptr, false);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(r.tileColumns() * r.tileRows(), c.tiles) << c.limit << " " << c.samples;
    }
    // An orthographic camera without width sees nothing.
    t.camera->setProjection(CameraOrthographic);
    t.camera->setOrthoWidth(400);
    RenderSettings s = SmallSettings(16, 16);
    testing::internal::CaptureStdout();
    {
        VisibilityRenderer r(&t.scene, &s, nullptr, false);
        EXPECT_GT(r.triangleTotal(), 0);
    }
    // Framing a single point leaves the camera without width.
    Vector3 point(0, 0, 0);
    t.camera->framePoints(Box3(point, point), &point, 1, 0.0);
    ASSERT_LE(t.camera->orthoWidth(), 0.0);
    {
        VisibilityRenderer r(&t.scene, &s, nullptr, false);
        EXPECT_EQ(r.triangleTotal(), 0);
    }
    testing::internal::GetCapturedStdout();
}

TEST(VisibilityTest, NearPlaneClipping)
{
    // The camera sits at z = 500 with its near plane 1 in front: z = 499.5 is too near.
    const struct {
        int nearVertices;
        int filed;
    } cases[] = {{0, 1}, {1, 2}, {2, 1}, {3, 0}};
    for (const auto& c : cases) {
        TestScene t;
        std::vector<Vector3> p = {Vector3(-10, -10, 0), Vector3(10, -10, 0), Vector3(0, 10, 0)};
        for (int k = 0; k < c.nearVertices; ++k)
            p[k].z = 499.5;
        t.mesh("tri", p, {{0, 1, 2}});
        RenderSettings s = SmallSettings(32, 24);
        testing::internal::CaptureStdout();
        VisibilityRenderer r(&t.scene, &s, nullptr, false);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(r.triangleTotal(), c.filed) << c.nearVertices;
    }
}

TEST(VisibilityTest, FragmentOrderAndCoverage)
{
    TestScene t;
    MaterialX* glass = t.material("glass", ColorRGBA(0, 0, 1, 1));
    glass->setTransparency(0.5);
    ObjectP* first = t.square("first", 0, 1000);
    ObjectP* second = t.square("second", 0, 1000);  // coplanar, filed later: behind and cut
    t.square("pane", 100, 1000, glass);             // transparent, in front of both
    ObjectP* hidden = t.square("hidden", -50, 1000);
    RenderSettings s = SmallSettings(8, 6, 2);
    testing::internal::CaptureStdout();
    VisibilityRenderer r(&t.scene, &s, nullptr, false);
    testing::internal::GetCapturedStdout();
    VisibilityTile* tile = TileAt(r, 8, 6);
    ASSERT_NE(tile, nullptr);
    Fragment* f = tile->fragments(8, 6);
    ASSERT_EQ(ListLength(f), 2);
    EXPECT_EQ(tile->triangle(f->id).info.objectIndex, 2);
    EXPECT_EQ(tile->triangle(f->next->id).info.object, first);
    // The opaque square cuts the list: neither its coplanar twin nor the
    // square behind it has a fragment anywhere in the tile.
    for (int y = tile->subY0; y <= tile->subY1; ++y)
        for (int x = tile->subX0; x <= tile->subX1; ++x)
            for (Fragment* g = tile->fragments(x, y); g; g = g->next) {
                ObjectP* object = dynamic_cast<ObjectP*>(tile->triangle(g->id).info.object);
                ASSERT_NE(object, hidden) << x << ", " << y;
                ASSERT_NE(object, second) << x << ", " << y;
            }
    // Pixel (1, 4) lies inside one triangle of each square's fan.
    const PixelSample* px = tile->pixel(1, 4);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(px->coverage, 1.0);
    EXPECT_EQ(px->others, -1);
    ASSERT_GE(px->behind, 0);
    const PixelSample* back = tile->sample(px->behind);
    EXPECT_EQ(tile->triangle(back->id).info.object, first);
    EXPECT_EQ(back->coverage, 1.0);
    EXPECT_EQ(back->behind, -1);
    EXPECT_TRUE(tile->triangle(back->id).info.flags & TriangleFacesCamera);
    EXPECT_TRUE(tile->triangle(back->id).info.flags & TriangleOpaque);
    // The weights of each sample give the surface point that the pixel's
    // centre sees: on its square's plane, and projected back onto the
    // centre of pixel (1, 4), subpixels (3, 9).
    ShadingContext context;
    TriangleRecords records;
    BuildTriangleRecords(tile, context, records);
    const struct {
        const PixelSample* sample;
        double z;
    } hits[] = {{px, 100.0}, {back, 0.0}};
    const Matrix4 toCamera = t.camera->worldMatrix().inverse();
    for (const auto& hit : hits) {
        ShadeSample point;
        ComputeSurfacePoint(records[hit.sample->id], hit.sample->u, hit.sample->v, hit.sample->cornerU,
                            hit.sample->cornerV, point);
        EXPECT_NEAR(point.point.z, hit.z, 1e-6);
        Vector3 seen = r.project(toCamera.transformPoint(point.point));
        EXPECT_NEAR(seen.x, 3.0, 1e-6) << hit.z;
        EXPECT_NEAR(seen.y, 9.0, 1e-6) << hit.z;
    }
}

TEST(VisibilityTest, PixelSplitBetweenTwoSurfaces)
{
    TestScene t;
    // A square whose right edge runs down the middle of the frame.
    t.mesh("left", {Vector3(-1000, -1000, 0), Vector3(0, -1000, 0), Vector3(0, 1000, 0), Vector3(-1000, 1000, 0)},
           {{0, 1, 2, 3}});
    RenderSettings s = SmallSettings(9, 6, 2);
    testing::internal::CaptureStdout();
    VisibilityRenderer r(&t.scene, &s, nullptr, false);
    testing::internal::GetCapturedStdout();
    VisibilityTile* tile = TileAt(r, 9, 6);
    ASSERT_NE(tile, nullptr);
    // Pixel 4 straddles the centre line (x = 9 subpixels of 18).
    const PixelSample* px = tile->pixel(4, 3);
    ASSERT_NE(px, nullptr);
    EXPECT_DOUBLE_EQ(px->coverage, 0.5);
    EXPECT_EQ(px->others, -1);  // the other half shows nothing
    EXPECT_EQ(tile->pixel(3, 3)->coverage, 1.0);
    EXPECT_EQ(tile->pixel(5, 3), nullptr);
}

TEST(VisibilityTest, ObjectOpacity)
{
    TestScene t;
    ObjectP* gone = t.square("gone", 0, 1000);
    gone->setOpacity(0.0);
    RenderSettings s = SmallSettings(8, 6);
    testing::internal::CaptureStdout();
    {
        VisibilityRenderer r(&t.scene, &s, nullptr, false);
        EXPECT_EQ(r.triangleTotal(), 0);
    }
    // A half-faded object keeps its nearest surface only; what lies behind it stays.
    ObjectP* fading = t.mesh("fading",
                             {Vector3(-1000, -1000, 10), Vector3(1000, -1000, 10), Vector3(0, 1000, 10),
                              Vector3(-1000, -1000, 0), Vector3(1000, -1000, 0), Vector3(0, 1000, 0)},
                             {{0, 1, 2}, {3, 4, 5}});
    fading->setOpacity(0.5);
    t.square("behind", -10, 1000);
    VisibilityRenderer r(&t.scene, &s, nullptr, false);
    testing::internal::GetCapturedStdout();
    VisibilityTile* tile = TileAt(r, 4, 3);
    ASSERT_NE(tile, nullptr);
    Fragment* f = tile->fragments(4, 3);
    ASSERT_EQ(ListLength(f), 2);
    EXPECT_EQ(f->objectIndex, 1);
    EXPECT_TRUE(f->faded);
    EXPECT_NEAR(f->depth, 490.0, 1e-6);
    EXPECT_EQ(f->next->objectIndex, 2);
}

TEST(VisibilityTest, WireframeAndHiddenLineStyles)
{
    TestScene t;
    MaterialX* wire = t.material("wire", ColorRGBA(1, 1, 1, 1), MaterialWireframe);
    wire->setLineWidth(4.0);
    t.square("frame", 0, 50, wire);
    RenderSettings s = SmallSettings(64, 48);
    testing::internal::CaptureStdout();
    VisibilityRenderer r(&t.scene, &s, nullptr, false);
    testing::internal::GetCapturedStdout();
    Vector3 edge = r.project(Vector3(50, 0, -500));
    int onEdge = static_cast<int>(edge.x - 1.0), centre = 32;
    VisibilityTile* tile = TileAt(r, centre, 24);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->fragments(centre, 24), nullptr);
    ASSERT_NE(tile->fragments(onEdge, 24), nullptr);
    EXPECT_GE(tile->fragments(onEdge, 24)->id, 0);

    // Each line is centred on its edge, so only its inner half lies on the
    // square; thickened, the outline's lines move inward by half their width
    // and show whole.
    for (bool thicken : {false, true}) {
        wire->setThickenSilhouette(thicken);
        testing::internal::CaptureStdout();
        VisibilityRenderer rt(&t.scene, &s, nullptr, false);
        testing::internal::GetCapturedStdout();
        const int left = static_cast<int>(std::floor(rt.project(Vector3(-50, 0, -500)).x + 0.5));
        VisibilityTile* lt = TileAt(rt, left + 2, 24);
        ASSERT_NE(lt, nullptr);
        // Subpixel columns inside the left edge: 0.5, 1.5, 2.5 and 3.5 in.
        for (int k = 0; k < 4; ++k) {
            const bool covered = lt->fragments(left + k, 24) != nullptr;
            EXPECT_EQ(covered, k < 2 || thicken) << "thicken " << thicken << ", column " << k;
        }
        EXPECT_EQ(lt->fragments(left + 5, 24), nullptr) << thicken;
        EXPECT_EQ(lt->fragments(left - 1, 24), nullptr) << thicken;  // outside the square
    }

    // HIDDENLINE: the interior is an opaque fill that hides what lies behind.
    TestScene h;
    MaterialX* hl = h.material("hl", ColorRGBA(1, 1, 1, 1), MaterialHiddenLine);
    h.square("hidden", 10, 50, hl);
    h.square("wall", 0, 1000, h.material("red", ColorRGBA(1, 0, 0, 1)));
    testing::internal::CaptureStdout();
    VisibilityRenderer rh(&h.scene, &s, nullptr, false);
    testing::internal::GetCapturedStdout();
    VisibilityTile* th = TileAt(rh, centre, 24);
    ASSERT_NE(th, nullptr);
    Fragment* f = th->fragments(centre, 24);
    ASSERT_EQ(ListLength(f), 1);
    EXPECT_EQ(f->id, -1);
    EXPECT_TRUE(f->opaque);
    hl->setUseHiddenFillMaterial(true);
    testing::internal::CaptureStdout();
    VisibilityRenderer rf(&h.scene, &s, nullptr, false);
    testing::internal::GetCapturedStdout();
    VisibilityTile* tf = TileAt(rf, centre, 24);
    Fragment* ff = tf->fragments(centre, 24);
    ASSERT_EQ(ListLength(ff), 1);
    EXPECT_LE(ff->id, -2);
    // The fill's sample carries the weights of its triangle.
    const PixelSample* px = tf->pixel(centre, 24);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(px->id, ff->id);
    EXPECT_GT(px->u + px->v, 0.0);
}

TEST(VisibilityTest, HostileCoordinatesAreSkipped)
{
    TestScene t;
    const double big = 1e300;
    t.mesh("wild",
           {Vector3(NAN, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(-big, -big, 0), Vector3(big, -big, 0),
            Vector3(0, big, 0), Vector3(-1e6, -1e6, 499.999999), Vector3(1e6, -1e6, 499.999999),
            Vector3(0, 1e6, -1e9)},
           {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {0, 99, 2}});
    RenderSettings s = SmallSettings(32, 24, 2);
    testing::internal::CaptureStdout();
    std::unique_ptr<RasterImage> image(RenderSceneImage(&t.scene, &s, false, 0));
    testing::internal::GetCapturedStdout();
    ASSERT_NE(image, nullptr);
}

TEST(VisibilityTest, RenderSelectedOnlyFilesTheFirstSelectedObject)
{
    TestScene t;
    ObjectP* left = t.triangle("left", 0, 50, nullptr, -100);
    ObjectP* right = t.triangle("right", 0, 50, nullptr, 100);
    t.square("floor", -10, 300);
    RenderSettings s = SmallSettings(32, 24);
    auto filed = [&]() {
        testing::internal::CaptureStdout();
        VisibilityRenderer r(&t.scene, &s, nullptr, false);
        testing::internal::GetCapturedStdout();
        return r.triangleTotal();
    };
    EXPECT_EQ(filed(), 4);  // two triangles and the square's two
    s.renderSelectedOnly = 1;
    EXPECT_EQ(filed(), 0);  // nothing selected: nothing at all
    t.scene.select(right);
    t.scene.addToSelection(left);
    EXPECT_EQ(filed(), 1);  // only the first of the selection
    t.scene.select(t.scene.findObject("floor"));
    EXPECT_EQ(filed(), 2);
}

TEST(VisibilityTest, FragmentPoolIsReusedAcrossTilesAndFrames)
{
    // Small tiles: many tiles a frame, each taking blocks the last gave back.
    SlabScene t;
    RenderSettings s = SmallSettings(240, 180, 3);
    s.limit = 40 * 40;
    RenderBuffers buffers;
    FragmentPool& pool = buffers.fragmentPool();
    testing::internal::CaptureStdout();
    std::unique_ptr<RasterImage> first(RenderSceneImage(&t.scene, &s, false, 0, &buffers));
    const size_t afterFirst = pool.bytes();
    std::unique_ptr<RasterImage> second(RenderSceneImage(&t.scene, &s, false, 0, &buffers));
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(first && second);
    // One tile's worth is kept, not a frame's (a frame of these tiles takes
    // well over a hundred blocks): the second frame takes no more.
    EXPECT_GT(afterFirst, 0u);
    EXPECT_LT(afterFirst, 40u * FragmentPool::kBlockFragments * sizeof(Fragment));
    EXPECT_EQ(afterFirst, pool.bytes());
    EXPECT_GE(pool.peakBytes(), afterFirst);
    buffers.release();
    EXPECT_EQ(0u, pool.bytes());
}

TEST(VisibilityTest, OverlongListsAreCutAfterTheirTwoHundredFiftySeventhFragment)
{
    // Stacks of transparent panes over a small frame: every subpixel's list
    // holds one fragment a pane until a pixel query cuts it to 257; a stack
    // of fewer panes than that keeps them all.
    for (int panes : {200, 260}) {
        TestScene t;
        MaterialX* glass = t.material("glass", ColorRGBA(0, 0, 1, 1));
        glass->setTransparency(0.5);
        for (int k = 0; k < panes; ++k)
            t.square(("pane" + std::to_string(k)).c_str(), -150.0 + k, 1000, glass);
        RenderSettings s = SmallSettings(4, 4, 2);
        testing::internal::CaptureStdout();
        VisibilityRenderer r(&t.scene, &s, nullptr, false);
        VisibilityTile* tile = TileAt(r, 3, 3);
        testing::internal::GetCapturedStdout();
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(ListLength(tile->fragments(3, 3)), panes);
        ASSERT_NE(tile->pixel(1, 1), nullptr);
        const int kept = panes > 257 ? 257 : panes;
        for (int y = 2; y <= 3; ++y)
            for (int x = 2; x <= 3; ++x)
                EXPECT_EQ(ListLength(tile->fragments(x, y)), kept) << panes << ": " << x << ", " << y;
        EXPECT_EQ(ListLength(tile->fragments(0, 0)), panes) << panes;  // not queried yet
    }
}

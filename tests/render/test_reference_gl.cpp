// The software renderer against Mesa: coverage of the slab against Mesa's
// drawing of the same world-space triangles through the same camera, and the
// slab's shadow on the catcher against the triangles projected along the
// light onto the ground.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "RenderFixtures.h"
#include "platform/gl/GLBackend.h"
#include "render/SceneRenderer.h"
#include "render/ShadowMap.h"

// After the Win32 layer, whose APIENTRY it must not see redefined.
#ifdef APIENTRY
#undef APIENTRY
#endif
#include <GL/gl.h>

using namespace rendertest;

namespace {

// An off-screen Mesa surface of w x h pixels (B, G, R, A), drawing white.
class GLCanvas {
public:
    // The memory starts all zero. If no context can be made or made current, ok_ stays false and
    // no GL call is issued, so callers test ok() before they draw.
    GLCanvas(int w, int h) : w_(w), h_(h), memory_(static_cast<size_t>(w) * h * 4, 0)
    {
        context_ = dmxgl::Backend().createContext(8, 24);
        ok_ = context_ && dmxgl::Backend().makeCurrent(context_, memory_.data(), w, h, w);
        if (!ok_)
            return;
        glViewport(0, 0, w, h);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        // With lighting and culling off, a triangle leaves plain white whichever way it winds, so
        // one colour byte is enough to tell covered from empty.
        glDisable(GL_LIGHTING);
        glDisable(GL_CULL_FACE);
        glColor4f(1, 1, 1, 1);
    }
    ~GLCanvas()
    {
        // The context draws into memory_, so it is released and destroyed in the body, before the
        // members are freed.
        dmxgl::Backend().releaseCurrent();
        if (context_)
            dmxgl::Backend().destroyContext(context_);
    }
    bool ok() const { return ok_; }
    // The camera as the software renderer sees it: the frame window at the
    // near plane, the far clip, and the inverse of the camera's world matrix.
    void setCamera(Camera* camera)
    {
        double l, r, b, t;
        // The window is taken at the canvas's own aspect, so a canvas enlarged evenly, 480 x 360
        // for 160 x 120, still sees the same frame.
        camera->frameProjection(1.0, static_cast<double>(w_) / h_, 0.0, 0.0, &l, &r, &b, &t);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glFrustum(l, r, b, t, camera->nearClip(), camera->farClip());
        glMatrixMode(GL_MODELVIEW);
        Matrix4 view = camera->worldMatrix().inverse();
        // GL takes the sixteen values in memory order as columns, so the translation has to lie in
        // the last four.
        glLoadMatrixd(&view.m[0][0]);
    }
    void triangle(const Vector3& a, const Vector3& b, const Vector3& c)
    {
        glBegin(GL_TRIANGLES);
        glVertex3d(a.x, a.y, a.z);
        glVertex3d(b.x, b.y, b.z);
        glVertex3d(c.x, c.y, c.z);
        glEnd();
    }
    // Called after the last triangle and before covered(), which reads the pixel memory directly.
    void finish() { dmxgl::Backend().finish(); }
    bool covered(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= w_ || y >= h_)
            return false;
        // Byte 1 of a pixel is green: 0 where cleared, 255 where drawn.
        return memory_[(static_cast<size_t>(y) * w_ + x) * 4 + 1] > 127;
    }
    int width() const { return w_; }
    int height() const { return h_; }

private:
    int w_, h_;
    std::vector<unsigned char> memory_;
    void* context_ = nullptr;
    bool ok_ = false;
};

// Calls f on every world-space fan triangle of the object's best mesh.
template <class F>
void ForEachTriangle(SceneObject* object, F f)
{
    PolyMesh* mesh = object->mesh(1, nullptr);
    if (!mesh) {
        // A missing mesh fails the test without ending it; the caller goes on with nothing drawn.
        ADD_FAILURE() << "no mesh";
        return;
    }
    Matrix4 world = object->worldMatrix();
    for (int i = 0; i < mesh->polygonCount(); ++i) {
        const MeshFace& face = mesh->face(i);
        // A face of five points gives the triangles 0 1 2, 0 2 3 and 0 3 4; one with fewer than
        // three points gives none.
        for (int k = 0; k + 2 < face.count; ++k)
            f(world.transformPoint(mesh->point(face.vertexIndices[0])),
              world.transformPoint(mesh->point(face.vertexIndices[k + 1])),
              world.transformPoint(mesh->point(face.vertexIndices[k + 2])));
    }
}

// The settings come by value, so the render works on its own copy. The caller owns the returned
// image, and what the render prints is swallowed.
RasterImage* RenderQuiet(SceneX* scene, RenderSettings s)
{
    testing::internal::CaptureStdout();
    RasterImage* image = RenderSceneImage(scene, &s, false, 0);
    testing::internal::GetCapturedStdout();
    return image;
}

double IntersectionOverUnion(const std::vector<bool>& a, const std::vector<bool>& b)
{
    int both = 0, either = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        both += a[i] && b[i];
        either += a[i] || b[i];
    }
    // 990 shared pixels out of 1000 covered in either mask give 0.99. Two empty masks count as
    // equal, so a caller has to check separately that something was drawn.
    return either ? static_cast<double>(both) / either : 1.0;
}

// True when every pixel within r of (x, y) passes the test.
template <class F>
bool AllWithin(int x, int y, int r, F test)
{
    for (int j = -r; j <= r; ++j)
        for (int i = -r; i <= r; ++i)
            if (!test(x + i, y + j))
                return false;
    return true;
}

}  // namespace

// The parameter picks the slab's form: true for the extruded object, false for the mesh object.
class ReferenceGLTest : public testing::TestWithParam<bool> {};

TEST_P(ReferenceGLTest, CoverageMatchesMesa)
{
    SlabScene t(Vector3(0, 0, 0), GetParam());
    // The ground is taken out of the render because the Mesa canvas gets the slab's triangles
    // alone.
    t.plane->SceneNode::setFlags(kNodeDisabled, kNodeDisabled);
    const int W = 160, H = 120;
    const struct {
        int samples;
    } cases[] = {{1}, {3}};
    for (const auto& c : cases) {
        RenderSettings s = SmallSettings(W, H, c.samples);
        std::unique_ptr<RasterImage> image(RenderQuiet(&t.scene, s));
        ASSERT_NE(image, nullptr);
        const int n = c.samples;
        // One Mesa pixel stands for one sample: with n = 3 the canvas is 480 x 360, and each image
        // pixel matches a block of 3 x 3.
        GLCanvas gl(W * n, H * n);
        ASSERT_TRUE(gl.ok());
        gl.setCamera(t.camera);
        ForEachTriangle(t.slab,
                        [&](const Vector3& a, const Vector3& b, const Vector3& d) { gl.triangle(a, b, d); });
        gl.finish();
        std::vector<bool> ours(W * H), theirs(W * H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                float alpha = Pixel(image.get(), x, y).a;
                int count = 0;
                for (int j = 0; j < n; ++j)
                    for (int i = 0; i < n; ++i)
                        count += gl.covered(x * n + i, y * n + j);
                if (n == 1) {
                    ours[y * W + x] = alpha > 0.0f;
                    theirs[y * W + x] = count > 0;
                } else {
                    ours[y * W + x] = alpha >= 0.5f;
                    // With nine samples, five make a pixel covered (10 >= 9) and four do not (8 <
                    // 9), the counterpart of an alpha of one half.
                    theirs[y * W + x] = count * 2 >= n * n;
                }
            }
        double iou = IntersectionOverUnion(ours, theirs);
        EXPECT_GE(iou, 0.99) << n << " x " << n;
        int area = 0;
        for (bool b : theirs)
            area += b;
        // Guards against two empty masks, which would score a perfect 1.0 above.
        EXPECT_GT(area, 1000);
    }
}

namespace {

void CheckShadow(const Vector3& offset, bool extruded)
{
    SlabScene t(offset, extruded);
    // A lower sun throws the shadow clear of the slab.
    t.sun->transform().setRotate(Vector3(-42, -35, 0));
    const int W = 320, H = 240;
    RenderSettings s = SmallSettings(W, H, 1);
    s.setFlag(RenderFlagShadows, true);
    std::unique_ptr<RasterImage> image(RenderQuiet(&t.scene, s));
    ASSERT_NE(image, nullptr);
    // The rotation was set through the transform, so the direction is brought up to date before it
    // is read.
    t.sun->updateDirection();
    const Vector3 L = t.sun->direction();  // toward the light
    // L.y is the divisor in the projection below, so a light near the horizon must stop the test
    // here.
    ASSERT_GT(L.y, 0.1);
    const double groundY = offset.y;
    std::vector<bool> slab(W * H), shadow(W * H);
    {
        // Each canvas lives in its own block, so its context is released before the next one is
        // made current.
        GLCanvas gl(W, H);
        ASSERT_TRUE(gl.ok());
        gl.setCamera(t.camera);
        ForEachTriangle(t.slab,
                        [&](const Vector3& a, const Vector3& b, const Vector3& c) { gl.triangle(a, b, c); });
        gl.finish();
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                slab[y * W + x] = gl.covered(x, y);
    }
    {
        GLCanvas gl(W, H);
        ASSERT_TRUE(gl.ok());
        gl.setCamera(t.camera);
        // Slides a point against the light until it meets the ground. A point 40 above the ground
        // with L.y = 0.5 moves back by 80 L, which lowers it by exactly 40; a point on the ground
        // stays put.
        auto drop = [&](const Vector3& p) { return p - L * ((p.y - groundY) / L.y); };
        ForEachTriangle(t.slab, [&](const Vector3& a, const Vector3& b, const Vector3& c) {
            gl.triangle(drop(a), drop(b), drop(c));
        });
        gl.finish();
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                shadow[y * W + x] = gl.covered(x, y);
    }
    // Positions off the image count as unset in either mask.
    auto in = [&](const std::vector<bool>& m, int x, int y) {
        return x >= 0 && y >= 0 && x < W && y < H && m[y * W + x];
    };
    // Margin: the kernel's reach (half its size and a texel of rounding) in
    // texels of the map, over the ground's size of a pixel seen from the camera.
    double texel;
    {
        testing::internal::CaptureStdout();
        std::unique_ptr<ShadowMap> map(BuildShadowMap(&t.scene, t.sun, &s));
        testing::internal::GetCapturedStdout();
        ASSERT_NE(map, nullptr);
        double b[6];
        map->bounds(&b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
        // The longer side of the map's extent in x and y gives the coarser texel, so the margin
        // errs on the wide side.
        texel = std::max(b[3] - b[0], b[4] - b[1]) / s.shadowMapSize;
        // Half of 11, rounded down, is the 5 used in the margin below; another kernel size needs
        // that number changed too.
        EXPECT_EQ(map->kernelSize(), 11);
    }
    // Aperture over lens, times the distance to the target, is the width seen at the target;
    // dividing by W gives one pixel's share.
    const double groundPerPixel = (t.camera->eye() - t.camera->target()).length() * t.camera->aperture() /
                                  t.camera->lens() / W;
    // With a texel of 0.5 and a pixel of 1.0 on the ground, 6.5 texels span 3.25 pixels, which
    // rounds up to 4 and becomes 5.
    const int margin = static_cast<int>(std::ceil((5 + 1.5) * texel / groundPerPixel)) + 1;
    EXPECT_LT(margin, 12);
    int inside = 0, outside = 0, badInside = 0, badOutside = 0;
    for (int y = margin; y < H - margin; ++y)
        for (int x = margin; x < W - margin; ++x) {
            // Pixels on or next to the slab are skipped, since their alpha comes from the slab and
            // not from the shadow.
            if (!AllWithin(x, y, 1, [&](int i, int j) { return !in(slab, i, j); }))
                continue;
            float alpha = Pixel(image.get(), x, y).a;
            // Only pixels whose whole margin square agrees are judged. Those near the shadow's
            // edge fall in neither group, because the filter blurs them.
            if (AllWithin(x, y, margin, [&](int i, int j) { return in(shadow, i, j); })) {
                ++inside;
                badInside += alpha < 0.7f;
            } else if (AllWithin(x, y, margin, [&](int i, int j) { return !in(shadow, i, j); })) {
                ++outside;
                badOutside += alpha > 0.05f;
            }
        }
    // Without enough pixels in both groups, the zero counts below would prove nothing.
    EXPECT_GT(inside, 100);
    EXPECT_GT(outside, 1000);
    EXPECT_EQ(badInside, 0);
    EXPECT_EQ(badOutside, 0);
}

}  // namespace

TEST_P(ReferenceGLTest, ShadowMatchesTheProjectedSlab)
{
    CheckShadow(Vector3(0, 0, 0), GetParam());
}

TEST_P(ReferenceGLTest, ShadowFarFromTheOrigin)
{
    // The same checks at large coordinates, with the ground at y = 500, catch precision lost in
    // the shadow map's or the camera's transforms.
    CheckShadow(Vector3(8000, 500, -6000), GetParam());
}

// The slab as a mesh object and as an extruded object.
INSTANTIATE_TEST_SUITE_P(Slab, ReferenceGLTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Extruded" : "Mesh";
                         });

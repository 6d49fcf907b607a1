// Accumulation buffers: coverage-weighted averages of jittered OpenGL passes,
// motion-blur averages with alpha first, row reversal, depth coverage for
// frame buffers without alpha, and sums wide enough for any pass count.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "GLFixtures.h"
#include "render/AccumulationBuffer.h"

using namespace rendertest;
using namespace gltest;

namespace {

class GLAccumulationTest : public testing::Test {
protected:
    void SetUp() override { ResetGLState(); }
    void TearDown() override { ResetGLState(); }
};

// A block of w x h BGRA pixels.
struct Block {
    int w, h;
    std::vector<unsigned char> bytes;
    Block(int w_, int h_) : w(w_), h(h_), bytes(static_cast<size_t>(w_) * h_ * 4, 0) {}
    unsigned char* px(int x, int y) { return &bytes[(static_cast<size_t>(y) * w + x) * 4]; }
    void set(int x, int y, int b0, int b1, int b2, int b3)
    {
        unsigned char* p = px(x, y);
        p[0] = b0, p[1] = b1, p[2] = b2, p[3] = b3;
    }
};

// The jittered passes of a final frame: the draw state as the render-buffer path copies it.
GLDrawState PassState(int w, int h)
{
    GLDrawState state;
    state.drawModeFlags = 0;
    state.displayFlags = DisplayColorMaps | DisplayReflectionMaps | DisplayHighQualityTextures;
    state.outputMode = 1;
    state.drawSize = Vector2(w, h);
    state.frameAspect = static_cast<float>(w) / h;
    state.backgroundColor = ColorRGBA(0, 0, 0, 1);
    return state;
}

// Draws the samplesPerAxis x samplesPerAxis passes into the buffer and finishes it.
void RenderPasses(SceneX* scene, GLDrawState& state, AccumulationBuffer& buffer, int n)
{
    buffer.begin();
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            state.passOffset = Vector2(static_cast<double>(j) / n - 0.5, static_cast<double>(i) / n - 0.5);
            ASSERT_EQ(drawScene(scene, &state, nullptr, nullptr, 1.0, true), 0);
            glFinish();
            buffer.accumulate();
        }
    buffer.finish(false);
}

}  // namespace

TEST_F(GLAccumulationTest, JitteredPassesGiveCoverageAlphaAndFlatColour)
{
    TestScene t(Vector3(0, 0, 500), Vector3(0, 0, 0));
    SetGLCurrentScene(&t.scene);
    MaterialX* m = t.material("flat", ColorRGBA(200 / 255.0f, 100 / 255.0f, 50 / 255.0f, 1), MaterialAbsolute);
    t.triangle("tri", 0, 100, m);
    BitmapSurface s(80, 60);
    GLDrawState state = PassState(80, 60);
    GLAccumulationBuffer buffer(80, s.bitmap.stride(), 60, s.bitmap.pixelAddress(0, 0));
    RenderPasses(&t.scene, state, buffer, 2);
    EXPECT_FALSE(buffer.depthCoverage());
    WritePNG(TempPath("accumulated"), s.bitmap.pixelAddress(0, 0), 80, 60, s.bitmap.stride(), true);
    int inside = 0, edge = 0, badColour = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x) {
            const unsigned char* p = s.bitmap.pixelAddress(x, y);
            if (p[3] == 0)
                continue;
            (p[3] == 255 ? inside : edge)++;
            // Coverage rescaling keeps the colour flat wherever the pixel is touched at all.
            if (std::abs(p[2] - 200) > 2 || std::abs(p[1] - 100) > 2 || std::abs(p[0] - 50) > 2)
                ++badColour;
        }
    EXPECT_GT(inside, 200);
    EXPECT_GT(edge, 20);
    EXPECT_EQ(badColour, 0);
}

TEST_F(GLAccumulationTest, DepthCoverageWithoutAlphaBits)
{
    dmxgl::TestSwitches().noAlphaBits = true;
    TestScene t(Vector3(0, 0, 500), Vector3(0, 0, 0));
    SetGLCurrentScene(&t.scene);
    MaterialX* m = t.material("flat", ColorRGBA(200 / 255.0f, 100 / 255.0f, 50 / 255.0f, 1), MaterialAbsolute);
    t.triangle("tri", 0, 100, m);
    BitmapSurface s(80, 60);
    GLint alphaBits = -1;
    glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
    ASSERT_EQ(alphaBits, 0);
    GLDrawState state = PassState(80, 60);
    GLAccumulationBuffer buffer(80, s.bitmap.stride(), 60, s.bitmap.pixelAddress(0, 0));
    buffer.begin();
    EXPECT_TRUE(buffer.depthCoverage());
    double range[2] = {0, 0};
    glGetDoublev(GL_DEPTH_RANGE, range);
    EXPECT_DOUBLE_EQ(range[1], 0.95f);
    RenderPasses(&t.scene, state, buffer, 1);
    // drawScene's clear puts the range back to 0..1; the buffer's begin narrowed it again.
    glGetDoublev(GL_DEPTH_RANGE, range);
    EXPECT_DOUBLE_EQ(range[0], 0.0);
    EXPECT_DOUBLE_EQ(range[1], 1.0);
    // One pass equals the pass: covered pixels are opaque and flat, the rest transparent.
    const unsigned char* centre = s.bitmap.pixelAddress(40, 30);
    EXPECT_EQ(centre[3], 255);
    EXPECT_NEAR(centre[2], 200, 1);
    EXPECT_EQ(s.bitmap.pixelAddress(1, 58)[3], 0);
}

TEST_F(GLAccumulationTest, AveragesOfBlocks)
{
    // Two of four passes cover the pixel with (200, 100, 50) and alpha 255.
    Block frame(2, 1), out(2, 1);
    AccumulationBuffer plain(2, 8, 1, frame.bytes.data());
    MotionBlurAccumulationBuffer blur(2, 8, 1, out.bytes.data());
    Block host(2, 1);  // host pixels: alpha first
    plain.begin();
    blur.begin();
    for (int pass = 0; pass < 4; ++pass) {
        bool covered = pass % 2 == 0;
        frame.set(0, 0, covered ? 50 : 0, covered ? 100 : 0, covered ? 200 : 0, covered ? 255 : 0);
        host.set(0, 0, covered ? 255 : 0, covered ? 200 : 0, covered ? 100 : 0, covered ? 50 : 0);
        plain.accumulate();
        blur.accumulateFrom(host.bytes.data());
    }
    plain.finish(false);
    blur.finish(false);
    const unsigned char* p = frame.px(0, 0);
    EXPECT_EQ(p[2], 200);
    EXPECT_EQ(p[1], 100);
    EXPECT_EQ(p[0], 50);
    EXPECT_EQ(p[3], 127);
    const unsigned char* q = out.px(0, 0);
    EXPECT_EQ(q[0], 127);
    EXPECT_EQ(q[1], 200);
    EXPECT_EQ(q[2], 100);
    EXPECT_EQ(q[3], 50);
    EXPECT_EQ(out.px(1, 0)[0], 0);  // never covered
}

TEST_F(GLAccumulationTest, ReversedRowsManyPassesAndNoPass)
{
    Block source(1, 3), dest(1, 3);
    for (int y = 0; y < 3; ++y)
        source.set(0, y, 10 * (y + 1), 0, 0, 0);
    BitmapAccumulationBuffer buffer(1, 4, 3, dest.bytes.data());
    // Through the base's own rows: accumulate reads the destination block itself.
    AccumulationBuffer rows(1, 4, 3, source.bytes.data());
    rows.begin();
    rows.accumulate();
    rows.finish(true);
    EXPECT_EQ(source.px(0, 2)[0], 10);  // sum row 0 went to row 2
    EXPECT_EQ(source.px(0, 0)[0], 30);

    // Far more than 128 full-intensity passes: the sums do not wrap.
    Block white(1, 1);
    white.set(0, 0, 255, 255, 255, 255);
    MotionBlurAccumulationBuffer blur(1, 4, 1, dest.bytes.data());
    blur.begin();
    for (int i = 0; i < 300; ++i)
        blur.accumulateFrom(white.bytes.data());
    EXPECT_EQ(blur.sum(0, 0, 1), 300 * 255);
    blur.finish(false);
    EXPECT_EQ(dest.px(0, 0)[0], 255);
    EXPECT_EQ(dest.px(0, 0)[1], 255);

    // finish without a pass writes nothing.
    std::memset(dest.bytes.data(), 7, dest.bytes.size());
    buffer.begin();
    buffer.finish(false);
    EXPECT_EQ(dest.px(0, 1)[0], 7);
}

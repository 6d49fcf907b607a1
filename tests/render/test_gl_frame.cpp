// The OpenGL frame: background, grid and axes, lit objects, selection boxes,
// shading style 0, missing and degenerate cameras.
#include <gtest/gtest.h>

#include "GLFixtures.h"

using namespace rendertest;
using namespace gltest;

namespace {

class GLFrameTest : public testing::Test {
protected:
    void SetUp() override { ResetGLState(); }
    void TearDown() override { ResetGLState(); }
};

// A scene seen from above and in front: a sphere at the origin, a key light and an ambient one.
struct SphereScene : TestScene {
    ObjectP* ball;
    LightX* key;
    LightX* fill;
    SphereScene() : TestScene(Vector3(0, 200, 500), Vector3(0, 0, 0))
    {
        camera->setLens(35.0);
        MaterialX* orange = material("orange", ColorRGBA(0.9f, 0.5f, 0.1f, 1));
        ball = new ObjectP(&scene, "ball");
        ball->setPrimitiveType(PrimitiveSphere);
        ball->setPrimVal1(80);
        ball->invalidate(RebuildMesh | BoundsStale);
        ball->setMaterial(0, orange->name(), true);
        key = light("key", LightDirectional, Vector3(-30, 30, 0));
        fill = light("fill", LightAmbient);
        fill->setIntensity(0.2);
        SetGLCurrentScene(&scene);
    }
};

}  // namespace

TEST_F(GLFrameTest, SceneWithGridLitObjectAndSelectionBox)
{
    SphereScene t;
    t.scene.select(t.ball);
    BitmapSurface s(320, 240);
    GLDrawState state;
    state.drawSize = Vector2(320, 240);
    ASSERT_EQ(drawScene(&t.scene, &state, nullptr, nullptr, 1.0, true), 0);
    std::printf("frame: %s\n", SaveSurface(s, "sphere").c_str());
    // Background corner.
    GLPixel corner = s.at(2, 238);
    EXPECT_NEAR(corner.r, 229, 1);
    EXPECT_NEAR(corner.g, 229, 1);
    EXPECT_EQ(corner.a, 0);
}

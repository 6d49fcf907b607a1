// The lighting view drawn through a render view into toolkit windows: a sphere
// lit by the directional lights with their icons, the ambient sum alone for
// other lights, the selected light's box, the pixel aspect and the icon lists
// of a new window context.
#include <gtest/gtest.h>

#include "GLFixtures.h"
#include "document/DefaultsLibrary.h"
#include "render/LightingView.h"
#include "toolkit/qrRect.h"
#include "toolkit/qrWindow.h"

using namespace rendertest;
using namespace gltest;

namespace {

// A scene with "lighting_cam" looking at the unit sphere from +z.
struct LightingScene : TestScene {
    CameraX* lightingCamera;
    LightingScene()
    {
        lightingCamera = new CameraX(&scene, "lighting_cam");
        lightingCamera->setMode(CameraLookAt);
        lightingCamera->setEye(Vector3(0, 0, 10));
        lightingCamera->setTarget(Vector3(0, 0, 0));
        lightingCamera->setClip(0.1, 100.0);
        lightingCamera->setAspect(1.0);
        SetGLCurrentScene(&scene);
    }
};

class LightingViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        ResetGLState();
        RegisterClassesOnce();
        // A library loaded here goes again at the end: other tests render without one.
        loadedLibrary = !DefaultsLibrary();
        if (loadedLibrary) {
            ASSERT_EQ(LoadDefaultsLibrary(), 0);
        }
        GLEditorHooks hooks;
        hooks.libraryObject = LibraryObject;
        SetGLEditorHooks(hooks);
    }
    void TearDown() override
    {
        ResetGLState();
        if (loadedLibrary)
            DeleteDefaultsLibrary();
    }
    bool loadedLibrary = false;
};

// A shown 200 x 200 client-area window.
struct ViewWindow {
    qrWindow window;
    explicit ViewWindow(int left)
        : window(qrRect(left, 40, left + 200, 240), nullptr, "lighting", true, true, false, false)
    {
        window.create();
        window.show();
        UpdateWindow(window.hwnd());
    }
    // The client pixel (x, y from the top) as 0xRRGGBB.
    std::uint32_t at(int x, int y)
    {
        RECT frame;
        GetWindowRect(window.hwnd(), &frame);
        POINT p{x, y};
        ClientToScreen(window.hwnd(), &p);
        std::uint32_t rgb = 0;
        EXPECT_TRUE(dmxwin::WindowPixel(window.hwnd(), p.x - frame.left, p.y - frame.top, &rgb));
        return rgb;
    }
    int countColour(std::uint32_t rgb)
    {
        qrRect client;
        window.getClientRect(client);
        int n = 0;
        for (int y = 0; y < client.height(); ++y)
            for (int x = 0; x < client.width(); ++x)
                n += at(x, y) == rgb;
        return n;
    }
    std::string save(const char* name)
    {
        std::string path = TempPath(name);
        EXPECT_TRUE(dmxwin::SaveWindowPNG(window.hwnd(), path));
        std::printf("%s: %s\n", name, path.c_str());
        return path;
    }
};

int brightness(std::uint32_t rgb)
{
    return static_cast<int>(((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF));
}

}  // namespace

TEST_F(LightingViewTest, DirectionalLightsLightTheSphereAndShowIcons)
{
    LightingScene t;
    // Lights on either side shining inwards (a light shines along its local -z).
    LightX* right = t.light("right", LightDirectional, Vector3(0, 90, 0), Vector3(1.0, 0, 0));
    t.light("left", LightDirectional, Vector3(0, -90, 0), Vector3(-1.0, 0, 0));
    // Windows first: the view's window context goes before its windows.
    ViewWindow w(40);
    ViewWindow second(300);
    DimenRenderView view;
    view.getRenderSettings()->pixelAspect = 0.9f;
    view.drawToWindow(&w.window, 2, right);
    w.save("lighting_view");
    EXPECT_EQ(view.getRenderSettings()->pixelAspect, 1.0f);

    // The sphere is lit at both sides and dark where it faces the camera (no ambient light).
    int leftSide = brightness(w.at(100 - 18, 100)), rightSide = brightness(w.at(100 + 18, 100));
    int middle = brightness(w.at(100, 100));
    EXPECT_GT(leftSide, 150);
    EXPECT_GT(rightSide, 150);
    EXPECT_LT(middle, leftSide / 3);
    // The background is black; the icons are grey shapes outside the sphere.
    EXPECT_EQ(w.at(100, 5), 0x000000u);
    int iconLeft = 0, iconRight = 0;
    for (int y = 60; y < 140; ++y)
        for (int x = 0; x < 200; ++x) {
            std::uint32_t c = w.at(x, y);
            bool grey = c != 0 && ((c >> 16) & 0xFF) == (c & 0xFF) && ((c >> 8) & 0xFF) == (c & 0xFF);
            if (grey && x < 45)
                ++iconLeft;
            if (grey && x > 155)
                ++iconRight;
        }
    EXPECT_GT(iconLeft, 20);
    EXPECT_GT(iconRight, 20);
    // Only the selected light shows its box, in the first-selection colour, on its side.
    int redRight = 0, redLeft = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            if (w.at(x, y) == 0xFF0000u)
                (x > 100 ? redRight : redLeft)++;
    EXPECT_GT(redRight, 10);
    EXPECT_EQ(redLeft, 0);
    view.drawToWindow(&w.window, 2, nullptr);
    EXPECT_EQ(w.countColour(0xFF0000u), 0);

    // A new window context (another root window) builds its own icon lists.
    view.drawToWindow(&second.window, 2, right);
    EXPECT_EQ(dmxgl::LiveContextCount(), 1);
    EXPECT_NE(iconListsOfCurrentContext().lightIcon, 0u);
    EXPECT_GT(second.countColour(0xFF0000u), 10);
    EXPECT_EQ(brightness(second.at(82, 100)), leftSide);
}

TEST_F(LightingViewTest, OtherLightsLeaveTheAmbientSumAlone)
{
    LightingScene t;
    t.light("point", LightPoint, Vector3(0, 0, 0), Vector3(0, 0, 5));
    t.light("spot", LightSpot, Vector3(0, 0, 0), Vector3(0, 0, 5));
    LightX* ambient = t.light("ambient", LightAmbient);
    ambient->setColor(ColorRGBA(1, 1, 1, 1));
    ambient->setIntensity(0.5);
    LightX* off = t.light("off", LightDirectional, Vector3(0, 90, 0), Vector3(1.0, 0, 0));
    off->SceneNode::setFlags(1, kNodeDisabled);
    ViewWindow w(40);
    DimenRenderView view;
    view.drawToWindow(&w.window, 2, nullptr);
    w.save("lighting_view_ambient");
    // Uniform over the sphere's disc, and not black.
    std::uint32_t centre = w.at(100, 100);
    EXPECT_GT(brightness(centre), 30);
    const int probes[][2] = {{82, 100}, {118, 100}, {100, 82}, {100, 118}, {88, 88}, {112, 112}};
    for (const auto& p : probes)
        EXPECT_NEAR(brightness(w.at(p[0], p[1])), brightness(centre), 3) << p[0] << ", " << p[1];
    // No icons: nothing but the disc and the black background.
    EXPECT_EQ(w.at(15, 100), 0x000000u);
    EXPECT_EQ(w.at(185, 100), 0x000000u);
}

TEST_F(LightingViewTest, WithoutTheLibraryTheListsAreEmpty)
{
    SetGLEditorHooks(GLEditorHooks());
    LightingScene t;
    t.light("right", LightDirectional, Vector3(0, 90, 0), Vector3(2.5, 0, 0));
    ViewWindow w(40);
    DimenRenderView view;
    view.drawToWindow(&w.window, 2, nullptr);
    EXPECT_EQ(w.countColour(0x000000u), 200 * 200);
}

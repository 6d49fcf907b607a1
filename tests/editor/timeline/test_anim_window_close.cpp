// The animation window's close box: it hides the window, keeping its place
// and mode in the scene manager as closing the set-up window does; Ctrl+M
// shows the same window again with its rows matching the scene.
#include "AnimOpenerFixture.h"
#include "document/ObjectManager.h"
#include "toolkit/qrCheckBox.h"

namespace {

TEST_F(AnimWindowOpenerTest, TheCloseBoxHidesTheWindowKeepingItsPlaceAndMode)
{
    SceneX* scene = app->sceneManager->getScene();
    ASSERT_EQ(app->objectManager->newPrimitive(scene, false), 0);
    app->trackManager->createDefaultObjectTrack();
    CtrlM();
    DimenAnimWindow* window = OpenedAnimationWindow();
    ASSERT_NE(window, nullptr);
    HWND hwnd = window->hwnd();
    ASSERT_TRUE(IsWindowVisible(hwnd));
    dynamic_cast<qrCheckBox*>(window->control(10056))->check();
    window->moveRootTo(80, 140);
    window->setPlaying(true);
    app->sceneManager->setPlaying(true);

    // What the system sends for a click on the close box.
    SendMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    Pump();
    ASSERT_TRUE(IsWindow(hwnd));
    EXPECT_FALSE(IsWindowVisible(hwnd));
    EXPECT_EQ(OpenedAnimationWindow(), window);
    EXPECT_FALSE(window->isPlaybackRunning());
    EXPECT_FALSE(app->sceneManager->isPlaying());
    const WindowRect kept = app->sceneManager->getAnimationWindowRect();
    EXPECT_EQ(kept.x, 80);
    EXPECT_EQ(kept.y, 140);
    EXPECT_GT(kept.width, 0);
    EXPECT_GT(kept.height, 0);
    EXPECT_TRUE(app->sceneManager->animationWindowAdvanced());
    // A plain WM_CLOSE does the same and leaves the window alive.
    SendMessageA(hwnd, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(hwnd));

    // The hidden window still follows the scene; Ctrl+M shows it again, in its place.
    SetFocus(pane->hwnd());
    KeyDown(VK_CONTROL);
    Key('N');
    KeyUp(VK_CONTROL);
    CtrlM();
    EXPECT_EQ(OpenedAnimationWindow(), window);
    EXPECT_TRUE(IsWindowVisible(hwnd));
    EXPECT_EQ(GetActiveWindow(), hwnd);
    RECT r{};
    GetWindowRect(hwnd, &r);
    EXPECT_EQ(r.left, 80);
    EXPECT_EQ(r.top, 140);
    EXPECT_EQ(window->trackList()->rowCount(), app->sceneManager->getScene()->trackCount());

    // Closing the set-up window after the close box still deletes it and unlinks the tracks.
    SendMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    app->closeSetUpWindow();
    EXPECT_EQ(OpenedAnimationWindow(), nullptr);
    EXPECT_EQ(app->trackManager->trackList(), nullptr);
}

}  // namespace

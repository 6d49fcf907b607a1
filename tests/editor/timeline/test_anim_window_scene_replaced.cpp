// The ways a scene is replaced while the animation window is open, other
// than the set-up window's keys: the object list's Clear Scene, Cancel
// putting back the document the set-up window opened on, and the host's
// new session and read from memory (a resetup).  Each time the rows show
// the new scene's tracks, never the old scene's.
#include "AnimOpenerFixture.h"
#include "document/ObjectManager.h"
#include "editor/DimenObjectListTab.h"
#include "host/EffectServices.h"
#include "platform/hostsdk/hostsdk.h"
#include "toolkit/qrLabel.h"

namespace {

class AnimWindowSceneReplacedTest : public AnimWindowOpenerTest {
protected:
    // One object track over a primitive, and the window open on it.
    void OpenOnOneTrack()
    {
        SceneX* scene = app->sceneManager->getScene();
        ASSERT_EQ(app->objectManager->newPrimitive(scene, false), 0);
        app->trackManager->createDefaultObjectTrack();
        ASSERT_EQ(scene->trackCount(), 1);
        CtrlM();
        ASSERT_NE(OpenedAnimationWindow(), nullptr);
        ExpectRowsMatchTheScene();
        ASSERT_EQ(OpenedAnimationWindow()->trackList()->rowCount(), 1);
    }
    void QueueButton(int command)
    {
        qrLabel* b = app->setUpPane->button(command);
        qrRect r;
        b->getFrame(r);
        QueueClickAt(b, r.width() / 2, r.height() / 2);
    }
};

TEST_F(AnimWindowSceneReplacedTest, ClearSceneOnTheObjectList)
{
    OpenOnOneTrack();
    pane->showObjectModePage(true, true);
    // The timeline aside, so the click reaches the button.
    OpenedAnimationWindow()->moveRootTo(0, 740);
    Pump();
    Click(pane->objectListTab()->control(kObjectsTabClearScene));
    ASSERT_NE(app->sceneManager->getScene(), nullptr);
    EXPECT_EQ(app->sceneManager->getScene()->trackCount(), 0);
    ExpectRowsMatchTheScene();
    EXPECT_EQ(OpenedAnimationWindow()->trackList()->rowCount(), 0);
    OpenedAnimationWindow()->moveRootTo(30, 120);
    SaveAndCheckPNG(OpenedAnimationWindow()->hwnd(), ScreenshotFile("anim_window_clear_scene.png"));
}

TEST_F(AnimWindowSceneReplacedTest, CancelPuttingBackTheDocument)
{
    OpenOnOneTrack();
    dmxwin::SetIdleLimit(2000);
    QueueButton(kCommandCancel);
    EXPECT_EQ(app->runGuarded(), 0);
    EXPECT_FALSE(pane->closedWithOK());
    ASSERT_NE(OpenedAnimationWindow(), nullptr);
    // The document read back holds the track again, as new records.
    ASSERT_EQ(app->sceneManager->getScene()->trackCount(), 1);
    ExpectRowsMatchTheScene();
    app->closeSetUpWindow();
    EXPECT_EQ(OpenedAnimationWindow(), nullptr);
}

TEST_F(AnimWindowSceneReplacedTest, HostSessionAndReadFromMemory)
{
    OpenOnOneTrack();
    EffectInstanceServices* services = Services();
    ASSERT_NE(services, nullptr);
    // The document as the host keeps it, then a new session, then the read back.
    PF_Handle handle = HostNewHandle(1 << 20);
    ASSERT_NE(handle, nullptr);
    int written = 0;
    ASSERT_EQ(services->writeToMemory(handle, 0, 1 << 20, &written), 0);
    ASSERT_EQ(services->startSession(), 0);
    ExpectRowsMatchTheScene();
    EXPECT_EQ(OpenedAnimationWindow()->trackList()->rowCount(), 0);
    ASSERT_EQ(services->readFromMemory(handle, 0, false), 0);
    ASSERT_EQ(app->sceneManager->getScene()->trackCount(), 1);
    ExpectRowsMatchTheScene();
    EXPECT_EQ(OpenedAnimationWindow()->trackList()->rowCount(), 1);
    HostDisposeHandle(handle);
}

}  // namespace

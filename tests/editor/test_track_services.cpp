// What the track manager reaches of the editor through its services: the
// set-up window's pane, its object list page, its preview and its
// camera-offline command, with the window open and closed.
#include "tests/editor/SetUpTestSupport.h"

#include "animation/AnimTrack.h"
#include "animation/DimenTrackManager.h"
#include "animation/DimenTrackManagerServices.h"
#include "editor/DimenObjectListTab.h"
#include "materials/Camera.h"
#include "objects/ObjectX.h"
#include "tests/animation/TrackManagerFakes.h"
#include "toolkit/qrPopupMenu.h"

namespace {

class TrackServicesTest : public SetUpWindowTest {
protected:
    DimenTrackManagerServices* services() { return app->trackManager->services(); }
    SceneX* scene() { return app->sceneManager->getScene(); }
};

TEST_F(TrackServicesTest, WithoutTheSetUpWindowOnlyTheOfflineFlagChanges)
{
    ASSERT_NE(app->trackManager, nullptr);
    EXPECT_EQ(services()->setUpPaneWindow(), nullptr);
    services()->refreshObjectList();
    services()->requestPreviewRedraw();
    ASSERT_FALSE(app->sceneManager->cameraOffline());
    services()->takeCameraOffline();
    EXPECT_TRUE(app->sceneManager->cameraOffline());
    services()->takeCameraOffline();
    EXPECT_TRUE(app->sceneManager->cameraOffline()) << "taking an offline camera offline leaves it offline";
}

TEST_F(TrackServicesTest, TheOpenPaneIsRefreshedRedrawnAndTakesTheCameraOffline)
{
    DimenSetUpPane* pane = open();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(services()->setUpPaneWindow(), pane);

    // A new object appears in the object list page's menu once the list is refreshed.
    qrPopupMenu* menu = pane->objectListTab()->objectMenu();
    const int before = menu->count();
    ObjectX* box = new ObjectX(scene(), "box");
    box->setStyle("defaultObjXStyle");
    EXPECT_EQ(menu->count(), before);
    services()->refreshObjectList();
    EXPECT_EQ(menu->count(), before + 1);

    pane->previewController()->redrawRequested = 0;
    services()->requestPreviewRedraw();
    EXPECT_NE(pane->previewController()->redrawRequested, 0);

    // The pane's command switches the camera offline once, and its preview is redrawn.
    pane->previewController()->redrawRequested = 0;
    services()->takeCameraOffline();
    EXPECT_TRUE(app->sceneManager->cameraOffline());
    EXPECT_NE(pane->previewController()->redrawRequested, 0);
    services()->takeCameraOffline();
    EXPECT_TRUE(app->sceneManager->cameraOffline());
}

TEST_F(TrackServicesTest, TheCameraQuestionAsksOverThePaneAndTakeOfflineSwitches)
{
    DimenSetUpPane* pane = open();
    ASSERT_NE(pane, nullptr);
    // A camera track of pose, transition and pose shown in a lane; the time marker over the transition.
    DimenTrackManager* tracks = app->trackManager;
    trackfakes::FakeTrackList lanes;
    tracks->setTrackList(&lanes);
    SceneItemList cameras(0, 1), none(0, 1);
    cameras.append(scene()->camera(0));
    tracks->addTrack("Camera Track", cameras, AnimTrack::CameraTrack, true, true, true, false);
    AnimTrack* t = static_cast<AnimTrack*>(scene()->track(0));
    ASSERT_EQ(t->insertSegment(none, cameras, 0, 0, 9), 0);
    ASSERT_EQ(t->insertSegment(none, cameras, 0, 20, 29), 1);
    ASSERT_EQ(t->insertSegment(none, cameras, 1, 10, 19), 1);
    tracks->setCurrentFrame(15);

    int asked = 0;
    HWND owner = nullptr;
    dmxwin::DialogAnswer answer;
    answer.button = 1;  // "Take Offline"
    answer.inspect = [&](HWND dialog) {
        ++asked;
        owner = GetWindow(dialog, GW_OWNER);
        std::string error;
        EXPECT_TRUE(dmxwin::SaveWindowPNG(dialog, ScreenshotFile("track_take_camera_offline.png"), &error))
            << error;
    };
    dmxwin::QueueAnswer(answer);
    ASSERT_FALSE(app->sceneManager->cameraOffline());
    tracks->recordPoseAdjustment(true, false, false, nullptr, false, true);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(owner, pane->hwnd());
    EXPECT_TRUE(app->sceneManager->cameraOffline());
    dmxwin::ClearAnswers();
    tracks->setTrackList(nullptr);
}

}  // namespace

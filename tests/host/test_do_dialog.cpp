// The set-up dialog command's steps around the window, with a test double of
// the window operations.
#include "HostFixture.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "animation/AnimTrack.h"
#include "animation/DimenTrackManager.h"
#include "document/DimenSceneManager.h"
#include "document/DocumentContext.h"
#include "host/CompCameraLights.h"
#include "host/DoDialog.h"
#include "host/Params.h"
#include "render/DimenRenderView.h"
#include "tests/animation/TrackManagerFakes.h"

namespace {

// Runs the Do Dialog command with a double in place of the real window and checks the order of the
// steps, the camera samples and the lock of the camera lane. RunDoDialog is installed as the
// command's override and finds the double through the file's window pointer, because an override's
// signature has no room for it. The double notes each call and copies the samples while the window
// counts as open. Each test must take the override out and clear the pointer before its double
// goes out of scope.
struct WindowDouble : SetUpWindowOps {
    bool openSetUpWindow() override
    {
        calls.push_back("open");
        return true;
    }
    void rebuildViewer() override { calls.push_back("rebuild"); }
    // The samples exist only while the command runs and their count is 0 again afterwards, so
    // everything the test compares has to be copied here.
    int runGuarded() override
    {
        calls.push_back("run");
        DimenTrackManager* tracks = CurrentDocument()->trackManager;
        for (int i = 0; i < tracks->cameraSampleCount(); ++i)
            fieldsOfView.push_back(tracks->sampleFieldOfView(i));
        flag = tracks->cameraSamplesActive();
        aspect = tracks->samplePixelAspect();
        // The user switches the draw style while the window is open.
        DimenRenderView* view = CurrentDocument()->sceneManager->getRenderView();
        // Alters the style so that comparing it with the value saved before the command tests that
        // DoDialog puts it back.
        view->setDrawStyle(view->getDrawState()->shadingStyle != 0);
        return 0;
    }
    void objectsChanged() override { calls.push_back("objects"); }
    bool closeSetUpWindow() override
    {
        calls.push_back("close");
        return true;
    }
    std::vector<std::string> calls;
    std::vector<double> fieldsOfView;
    // Starts opposite to the expected value, as aspect does, so a command that never reaches
    // runGuarded() fails the test.
    bool flag = false;
    double aspect = 0;
};

// Does not own the double, which is a local of the running test. It has to be set before the
// command is sent.
WindowDouble* window = nullptr;

PF_Err RunDoDialog(PF_InData* in, PF_OutData* out, PF_ParamDef* params[], PF_LayerDef* output, void*)
{
    return DoDialog(in, out, params, output, window);
}

TEST_F(HostTest, DoDialogSamplesTheCompositionCameraAtEveryFrame)
{
    Start();
    ASSERT_NO_FATAL_FAILURE(ResetupFromText(HostProject("sphere.qrp")));

    FakeHost::CompLayer camera;
    camera.objectType = AEGP_ObjectType_CAMERA;
    AEGP_StreamVal zoom;
    zoom.one_d = 500;
    camera.streams[AEGP_LayerStream_ZOOM] = zoom;
    host->compLayers.push_back(camera);
    host->effectCamera = 0;
    std::vector<double> seconds;
    // One sample may ask for the same time more than once. Dropping consecutive repeats leaves one
    // entry per frame to count.
    host->onCompTime = [&](double s) {
        if (seconds.empty() || seconds.back() != s)
            seconds.push_back(s);
    };
    host->params()[static_cast<size_t>(HostParamIndex(kParamUseCompCamera))].u.bd.value = 1;
    // A step is 100 / 3000 of a second, so frame 3 is expected at 0.1 seconds.
    host->in().time_step = 100;
    host->in().time_scale = 3000;
    host->setLayerSize(640, 480);
    host->setPixelAspect(2, 1);
    DimenTrackManager* tracks = CurrentDocument()->trackManager;
    ASSERT_NE(tracks, nullptr);
    // The end frame itself is not sampled: an end of 30 gives the 30 frames 0 to 29.
    tracks->setFrameEnd(30);

    WindowDouble ops;
    window = &ops;
    const int style = CurrentDocument()->sceneManager->getRenderView()->getDrawState()->shadingStyle;
    SetCommandOverride(PF_Cmd_DO_DIALOG, RunDoDialog);
    EXPECT_EQ(host->call(PF_Cmd_DO_DIALOG), 0);
    SetCommandOverride(PF_Cmd_DO_DIALOG, nullptr);
    window = nullptr;

    EXPECT_EQ(ops.calls, (std::vector<std::string>{"open", "rebuild", "run", "objects", "close"}));
    // 30 samples at effect times 0 to 29 time steps, with the frame's pixel aspect.
    ASSERT_EQ(ops.fieldsOfView.size(), 30u);
    ASSERT_EQ(seconds.size(), 30u);
    for (int i = 0; i < 30; ++i)
        EXPECT_DOUBLE_EQ(seconds[static_cast<size_t>(i)], i * 100 / 3000.0) << i;
    EXPECT_TRUE(ops.flag);
    EXPECT_DOUBLE_EQ(ops.aspect, 2.0);
    EXPECT_NEAR(ops.fieldsOfView[0], CompFieldOfView(640, 2.0, 500), 1e-6);
    // After the window: samples gone and inactive, draw style back, set-up shown.
    EXPECT_EQ(tracks->cameraSampleCount(), 0);
    EXPECT_FALSE(tracks->cameraSamplesActive());
    EXPECT_EQ(CurrentDocument()->sceneManager->getRenderView()->getDrawState()->shadingStyle, style);
    EXPECT_TRUE(Bridge().setUpShown);
    // The callback writes to the local vector seconds, so it is removed before the last command
    // and the end of the test.
    host->onCompTime = nullptr;
    host->call(PF_Cmd_SEQUENCE_SETDOWN);
}

TEST_F(HostTest, DoDialogLocksTheCameraLaneByTheCompositionCameraSwitch)
{
    Start();
    ASSERT_NO_FATAL_FAILURE(ResetupFromText(HostProject("sphere.qrp")));
    DimenTrackManager* tracks = CurrentDocument()->trackManager;
    ASSERT_NE(tracks, nullptr);
    tracks->setFrameEnd(3);
    // The track has to exist before rebuildLanes(), which makes the camera lane from it. The test
    // then reads the track back through the lane.
    new AnimTrack(CurrentScene(), "Camera Track", AnimTrack::CameraTrack);
    trackfakes::FakeTrackList list;
    tracks->setTrackList(&list);
    tracks->rebuildLanes();
    ASSERT_NE(tracks->cameraLane(), nullptr);
    AnimTrack* camera = tracks->cameraLane()->track();
    WindowDouble ops;
    window = &ops;
    SetCommandOverride(PF_Cmd_DO_DIALOG, RunDoDialog);
    PF_ParamDef& useCompCamera = host->params()[static_cast<size_t>(HostParamIndex(kParamUseCompCamera))];
    // Going from on to off in one instance shows that the lock follows the switch each time and
    // does not stay at 2.
    for (int on : {1, 0}) {
        useCompCamera.u.bd.value = on;
        EXPECT_EQ(host->call(PF_Cmd_DO_DIALOG), 0);
        EXPECT_EQ(camera->lock(), on ? 2 : 1) << on;
        EXPECT_EQ(tracks->cameraSampleCount(), 0);
    }
    SetCommandOverride(PF_Cmd_DO_DIALOG, nullptr);
    window = nullptr;
    // The list is a local of this test, so the track manager has to let go of it before the
    // instance is set down.
    tracks->setTrackList(nullptr);
    host->call(PF_Cmd_SEQUENCE_SETDOWN);
}

}  // namespace

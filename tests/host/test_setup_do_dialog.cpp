// Do Dialog with the editor's own set-up window: the command's steps around the window in order,
// the composition camera sampled at every frame while the window runs, host commands sent while
// the window is open answered 0 without acting, the window gone afterwards, and nothing done for
// an instance that is flat.
#include "HostFixture.h"

#include <functional>
#include <string>
#include <vector>

#include "animation/DimenTrackManager.h"
#include "document/DimenSceneManager.h"
#include "document/DocumentContext.h"
#include "host/DoDialog.h"
#include "host/EffectServices.h"
#include "host/Params.h"
#include "platform/win/scripted_user.h"

namespace {

// The editor's window operations, each call logged before it is passed on.
struct LoggedWindow : SetUpWindowOps {
    explicit LoggedWindow(SetUpWindowOps* real) : real(real) {}
    bool openSetUpWindow() override
    {
        calls.push_back("open");
        return real->openSetUpWindow();
    }
    void rebuildViewer() override
    {
        calls.push_back("rebuild");
        real->rebuildViewer();
    }
    int runGuarded() override
    {
        calls.push_back("run");
        DocumentContext* doc = CurrentDocument();
        samples = doc->trackManager->cameraSampleCount();
        samplesActive = doc->trackManager->cameraSamplesActive();
        windowShown = doc->setUpWindowExists;
        if (whileOpen)
            whileOpen();
        return real->runGuarded();
    }
    void objectsChanged() override
    {
        calls.push_back("objects");
        real->objectsChanged();
    }
    bool closeSetUpWindow() override
    {
        calls.push_back("close");
        return real->closeSetUpWindow();
    }
    SetUpWindowOps* real;
    std::vector<std::string> calls;
    int samples = -1;
    bool samplesActive = false;
    bool windowShown = false;
    std::function<void()> whileOpen;
};

LoggedWindow* logged = nullptr;

PF_Err RunLoggedDoDialog(PF_InData* in, PF_OutData* out, PF_ParamDef* params[], PF_LayerDef* output, void*)
{
    return DoDialog(in, out, params, output, logged);
}

// The set-up window opens with its client area at 13, 51: its OK button.
const char kClickOK[] = "click 343 586\n";

TEST_F(HostTest, DoDialogRunsTheSetUpWindowWithTheCompositionCameraSampled)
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
    host->params()[static_cast<size_t>(HostParamIndex(kParamUseCompCamera))].u.bd.value = 1;
    host->in().time_step = 100;
    host->in().time_scale = 3000;
    DimenTrackManager* tracks = CurrentDocument()->trackManager;
    ASSERT_NE(tracks, nullptr);
    tracks->setFrameEnd(30);
    ASSERT_NE(Services(), nullptr);
    ASSERT_NE(Services()->setUpWindowOps(), nullptr);

    LoggedWindow ops(Services()->setUpWindowOps());
    // Host commands that arrive while the window is open are answered 0 and do nothing: the
    // instance's document is still there afterwards, and OK still closes the window.
    std::vector<PF_Err> nested;
    DocumentContext* doc = CurrentDocument();
    ops.whileOpen = [&] {
        nested.push_back(host->call(PF_Cmd_SEQUENCE_SETDOWN));
        nested.push_back(host->call(PF_Cmd_RENDER));
    };
    logged = &ops;
    std::string error;
    ASSERT_TRUE(dmxwin::QueueScript(kClickOK, &error)) << error;
    SetCommandOverride(PF_Cmd_DO_DIALOG, RunLoggedDoDialog);
    EXPECT_EQ(host->call(PF_Cmd_DO_DIALOG), 0);
    SetCommandOverride(PF_Cmd_DO_DIALOG, nullptr);
    logged = nullptr;

    EXPECT_EQ(ops.calls, (std::vector<std::string>{"open", "rebuild", "run", "objects", "close"}));
    EXPECT_EQ(ops.samples, 30) << "one sample per frame of the range, there while the window runs";
    EXPECT_TRUE(ops.samplesActive);
    EXPECT_TRUE(ops.windowShown);
    EXPECT_EQ(dmxwin::LastScriptError(), "") << "OK closed the window";
    EXPECT_EQ(nested, (std::vector<PF_Err>{0, 0}));
    EXPECT_EQ(CurrentDocument(), doc);
    ASSERT_NE(CurrentDocument()->sceneManager->getScene(), nullptr);
    // Afterwards: samples dropped, set-up shown, the window gone.
    EXPECT_EQ(tracks->cameraSampleCount(), 0);
    EXPECT_TRUE(Bridge().setUpShown);
    EXPECT_FALSE(CurrentDocument()->setUpWindowExists);

    // A flat instance opens nothing.
    ASSERT_EQ(host->call(PF_Cmd_SEQUENCE_FLATTEN), 0);
    LoggedWindow flat(Services()->setUpWindowOps());
    logged = &flat;
    SetCommandOverride(PF_Cmd_DO_DIALOG, RunLoggedDoDialog);
    EXPECT_EQ(host->call(PF_Cmd_DO_DIALOG), 0);
    SetCommandOverride(PF_Cmd_DO_DIALOG, nullptr);
    logged = nullptr;
    EXPECT_TRUE(flat.calls.empty());
    host->call(PF_Cmd_SEQUENCE_SETDOWN);
}

}  // namespace

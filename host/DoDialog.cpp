// The set-up dialog command.
#include "host/DoDialog.h"

#include <cmath>

#include "animation/AnimTrack.h"
#include "animation/DimenTrackManager.h"
#include "animation/TimelinePieces.h"
#include "core/Transform.h"
#include "document/CameraViews.h"
#include "document/DimenSceneManager.h"
#include "document/DocumentContext.h"
#include "host/Bridge.h"
#include "host/CompCameraLights.h"
#include "host/LayerMaps.h"
#include "host/ParamExchange.h"
#include "host/Params.h"
#include "images/ImageCache.h"
#include "materials/Camera.h"
#include "render/DimenRenderView.h"

namespace {

// The composition camera at every frame of the animation range, into the
// track manager's host camera samples.
PF_Err SampleCompCamera(PF_InData* in, DocumentContext* doc, DimenTrackManager& tracks)
{
    PF_Err result = PF_Err_NONE;
    // Without the link the loop below still runs, but it only sets the sample flag and format; no
    // suite is acquired and the suite pointers stay null.
    const bool link = in && Bridge().registrationId > 0 && FloatHost();
    const void* suites[3] = {nullptr, nullptr, nullptr};
    PF_SuiteProvider* p = in ? in->pica_basicP : nullptr;
    if (link) {
        static const char* const names[3] = {"AEGP PF Interface Suite", "AEGP Layer Suite", "AEGP Stream Suite"};
        static const int32_t versions[3] = {1, 5, 4};
        for (int k = 0; k < 3; ++k)
            if (!p || !p->AcquireSuite || p->AcquireSuite(names[k], versions[k], &suites[k]) != PF_Err_NONE ||
                !suites[k])
                ThrowMissingSuite();
    }
    const AEGP_PFInterfaceSuite1* pf = static_cast<const AEGP_PFInterfaceSuite1*>(suites[0]);
    const AEGP_LayerSuite5* layers = static_cast<const AEGP_LayerSuite5*>(suites[1]);
    const AEGP_StreamSuite4* streams = static_cast<const AEGP_StreamSuite4*>(suites[2]);
    // Gives the three suites back on every way out from here on, including the throw inside the
    // loop.
    struct Release {
        PF_SuiteProvider* p;
        bool on;
        ~Release()
        {
            if (on && p && p->ReleaseSuite) {
                p->ReleaseSuite("AEGP PF Interface Suite", 1);
                p->ReleaseSuite("AEGP Layer Suite", 5);
                p->ReleaseSuite("AEGP Stream Suite", 4);
            }
        }
    } release{p, link};

    // The end is exclusive: a value of 30 covers frames 0 to 29.
    for (int i = 0; i < tracks.frameEnd(); ++i) {
        const int width = in ? in->width : 0, height = in ? in->height : 0;
        Camera* active = doc->cameraViews ? doc->cameraViews->activeCamera() : nullptr;
        const double aspect = HostFramePixelAspect(in);
        tracks.setCameraSamplesActive(true);
        tracks.setCameraSampleFormat(width, height, aspect);
        if (!link)
            continue;
        // Frame number times the host's time step: frame 10 at a step of 1001 is time 10010. The
        // product is formed as a double so that it can't overflow before it is clamped to 32 bits.
        const int32_t effectTime = ClampToInt32(static_cast<double>(i) * in->time_step);
        A_Time compTime{0, 1};
        PF_Err err = pf->AEGP_ConvertEffectToCompTime(in->effect_ref, effectTime, in->time_scale, &compTime);
        if (err != PF_Err_NONE) {
            // A failing frame is passed over and the loop goes on, so there can be fewer samples
            // than frames. The last error met is the one returned.
            result = err;
            continue;
        }
        AEGP_LayerH camera = nullptr;
        err = pf->AEGP_GetEffectCamera(in->effect_ref, &compTime, &camera);
        if (err != PF_Err_NONE) {
            result = err;
            continue;
        }
        if (!camera || !active)
            continue;
        A_Matrix4 m;
        err = layers->AEGP_GetLayerToWorldXform(camera, &compTime, &m);
        if (err != PF_Err_NONE) {
            // Unlike the other failures in this loop, an unreadable matrix ends the command. The
            // code is stored before the throw so that the entry point's last catch can keep it.
            Bridge().commandResult = err;
            throw static_cast<long>(err);
        }
        AEGP_StreamVal zoom;
        zoom.one_d = 0;
        int32_t type = 0;
        err = streams->AEGP_GetLayerStreamValue(camera, AEGP_LayerStream_ZOOM, AEGP_LTimeMode_CompTime, &compTime,
                                                0, &zoom, &type);
        if (err != PF_Err_NONE) {
            result = err;
            continue;
        }
        // The same field of view as the frame render's (pixel aspect included).
        active->setFieldOfView(CompFieldOfView(width, aspect, zoom.one_d));
        SetCameraFromHostMatrix(active, width, height, m, aspect);
        // Has to follow the two lines above, since the sample is taken from the camera itself. The
        // active camera is changed on the way and is left at the last frame sampled.
        tracks.addCameraSample(active);
    }
    return result;
}

}  // namespace

PF_Err DoDialog(PF_InData* in, PF_OutData*, PF_ParamDef* params[], PF_LayerDef*, SetUpWindowOps* ops)
{
    DocumentContext* doc = CurrentDocument();
    if (!doc || !doc->sceneManager)
        return PF_Err_NONE;
    DimenSceneManager* manager = doc->sceneManager;
    DimenRenderView* view = manager->getRenderView();
    DimenTrackManager* tracks = doc->trackManager;
    if (ops)
        ops->openSetUpWindow();
    manager->applyLoadedSettings(true);
    if (ops)
        ops->rebuildViewer();
    ImportLayerMaps(in, params, true, false);
    FlushImageCache();
    manager->setSetUpShown(Bridge().setUpShown);
    PF_Err result = PF_Err_NONE;
    const bool useCompCamera = IntValue(ParamAt(params, kParamUseCompCamera)) != 0;
    // The clearing stands before the switch test so that old samples also go when the composition
    // camera is off; the other way round, && would skip it.
    if (tracks && tracks->clearCameraSamples() && useCompCamera)
        result = SampleCompCamera(in, doc, *tracks);
    // Noted before the window runs because the style can change while it is open. The test after
    // the window compares against this value and passes it to setDrawStyle if the two differ.
    const bool styleZero = view && view->getDrawState()->shadingStyle == 0;
    if (ops)
        ops->runGuarded();
    if (tracks) {
        // The camera lane's lock follows the switch: 2 while the composition camera drives it.
        TimelineLane* lane = tracks->cameraLane();
        if (lane && lane->track())
            lane->track()->setLock(useCompCamera ? 2 : 1);
        // The samples last only as long as the window; the next run of the command takes new ones.
        tracks->clearCameraSamples();
        tracks->setFrameCallback(nullptr, nullptr);
    }
    if (view && (view->getDrawState()->shadingStyle == 0) != styleZero)
        view->setDrawStyle(styleZero);
    if (ops)
        ops->objectsChanged();
    // Kept in the bridge for later calls: EventCommand hands it to the services, and the next run
    // of this command hands it to the scene manager.
    Bridge().setUpShown = true;
    manager->setSetUpShown(true);
    if (view)
        view->deleteViewContext();
    if (ops)
        ops->closeSetUpWindow();
    return result;
}

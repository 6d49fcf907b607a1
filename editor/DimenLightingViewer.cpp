/*
 * Paints the scene's lights from the camera "lighting_cam" and turns mouse drags into turns of the
 * aimed light. setAimedLight stores the light, reset builds an aimer from the camera and the
 * client size, and a press, its moves and the release go to the aimer as beginDrag, drag and
 * endDrag. The scene can change while the stored light pointer stays behind, so painting and a
 * press look the light and the camera up again. The release passes control to the parent lights
 * page.
 */
#include "editor/DimenLightingViewer.h"

#include <cstring>
#include <new>

#include "core/errors.h"
#include "document/DocumentContext.h"
#include "editor/DimenLightsTab.h"
#include "editor/LightAiming.h"
#include "materials/Camera.h"
#include "materials/LightX.h"
#include "render/DimenRenderView.h"
#include "render/GLDrawState.h"
#include "scene/SceneX.h"
#include "toolkit/qrDC.h"
#include "toolkit/qrEvent.h"

namespace {

const char kLightingCamera[] = "lighting_cam";
// The lighting view of the render view's window drawing.
constexpr int kLightingViewMode = 2;

SceneX* Scene()
{
    return CurrentScene();
}

// The light when the current scene still lists it.
LightX* StillInScene(LightX* light)
{
    // The light is only compared by address, not followed, so a pointer left over from an earlier
    // scene may be passed in.
    SceneX* scene = Scene();
    if (!light || !scene)
        return nullptr;
    for (int i = 0; i < scene->lightCount(); ++i)
        if (scene->light(i) == light)
            return light;
    return nullptr;
}

Camera* LightingCamera()
{
    SceneX* scene = Scene();
    return scene ? dynamic_cast<Camera*>(scene->findCamera(kLightingCamera)) : nullptr;
}

}  // namespace

DimenLightingViewer::DimenLightingViewer(const qrRect& frame, qrWindow* parent)
    : qrWindow(frame, parent, "", true, false, false, false)
{
    view_ = new (std::nothrow) DimenRenderView();
    if (!view_)
        ThrowOutOfMemory();
    // The destructor does not run for an object whose constructor throws, so the view is deleted
    // here.
    if (create() != 0) {
        delete view_;
        view_ = nullptr;
        ThrowOutOfMemory();
    }
}

DimenLightingViewer::~DimenLightingViewer()
{
    delete aimer_;
    aimer_ = nullptr;
    // This body runs before the qrWindow destructor, so the window is still there while its
    // context is deleted.
    if (view_) {
        view_->deleteViewContext();
        delete view_;
        view_ = nullptr;
    }
}

void DimenLightingViewer::className(char* buffer)
{
    std::strcpy(buffer, "DimenLightingViewer");
}

void DimenLightingViewer::reset()
{
    // The aimer is built for one camera and one window size, so either change needs a new one.
    // Without the camera it stays null and a press starts no drag.
    delete aimer_;
    aimer_ = nullptr;
    qrRect client;
    getClientRect(client);
    const int w = client.width(), h = client.height();
    Camera* camera = LightingCamera();
    if (camera) {
        // The far edges are the last pixels: a client of 100 by 80 gives 0, 99, 79, 0.
        aimer_ = new (std::nothrow) LightAimer(camera, ViewportRect(0, w - 1, h - 1, 0));
        if (!aimer_)
            ThrowOutOfMemory();
        aimer_->setLight(aimed_);
    }
    redraw();
}

void DimenLightingViewer::setAimedLight(LightX* light)
{
    aimed_ = light;
    if (aimer_)
        aimer_->setLight(light);
}

void DimenLightingViewer::redraw()
{
    invalidate();
    update();
}

bool DimenLightingViewer::onPaint(qrEvent&)
{
    qrPaintDC dc(this);
    if (!view_ || !Scene())
        return true;
    view_->getDrawState()->outputMode = 0;
    // The camera takes the window's aspect for the drawing only, so that the document is not
    // changed by showing it.
    Camera* camera = LightingCamera();
    qrRect client;
    getClientRect(client);
    const double saved = camera ? camera->aspect() : 1.0;
    // 120 by 100 pixels give 1.2. A client of no height would divide by zero, so the camera then
    // keeps its own aspect.
    if (camera && client.height() > 0)
        camera->setAspect(static_cast<double>(client.width()) / client.height());
    view_->drawToWindow(this, kLightingViewMode, StillInScene(aimed_));
    if (camera)
        camera->setAspect(saved);
    return true;
}

bool DimenLightingViewer::onMouseDown(qrEvent& event)
{
    if (!aimEnabled_)
        return false;
    // A scene read since the last reset has its own camera and lights.
    if (!aimer_ || aimer_->camera() != LightingCamera() || !StillInScene(aimed_)) {
        // A light that has gone becomes null before reset gives it to the new aimer; the test
        // below then refuses the drag.
        aimed_ = StillInScene(aimed_);
        reset();
    }
    if (!aimer_ || !aimed_)
        return false;
    dragging_ = true;
    aimer_->beginDrag(event.point().x(), event.point().y(), event.shift());
    capture();
    redraw();
    return false;
}

bool DimenLightingViewer::onMouseMove(qrEvent& event)
{
    if (!dragging_ || !aimer_)
        return false;
    aimer_->drag(event.point().x(), event.point().y());
    redraw();
    return false;
}

bool DimenLightingViewer::onMouseUp(qrEvent&)
{
    if (dragging_ && aimer_) {
        aimer_->endDrag();
        redraw();
    }
    // A release without a drag also comes here, so the flag and the capture are cleared either
    // way.
    dragging_ = false;
    releaseCapture();
    // The preview and the light's swatch follow the aimed light.
    if (DimenLightsTab* page = dynamic_cast<DimenLightsTab*>(parent()))
        page->lightAimed();
    return false;
}

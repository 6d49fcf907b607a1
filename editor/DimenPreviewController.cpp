/*
 * Builds and owns the preview's viewer window, tool palettes, camera manipulators and profile
 * view, and switches between scene mode and profile mode. Mode and tool choices are kept in fields
 * and passed on to the manipulators, which exist from setUpViews on; until then the setters just
 * remember the choice. The mouseTarget and toolActive fields tell mouse handling where its work
 * goes and whether a tool takes it. Keys end in palette calls, setProfileTool or a camera nudge,
 * and visible changes go through requestPreviewRedraw.
 */
#include "editor/DimenPreviewController.h"

#include "core/errors.h"
#include "document/CameraViews.h"
#include "document/ObjectManager.h"
#include "editor/DimenProfileToolPalette.h"
#include "editor/DimenToolPalette.h"
#include "editor/DimenViewerWindow.h"
#include "editor/DragManipulator.h"
#include "editor/EditorApp.h"
#include "editor/ProfileView.h"
#include "materials/Camera.h"
#include "render/DimenRenderView.h"
#include "render/GLEditorHooks.h"
#include "scene/SceneX.h"
#include "toolkit/qrEvent.h"
#include "toolkit/qrWindow.h"

namespace {

// Not owned: the controller registered here is deleted elsewhere, and its destructor clears this
// pointer.
DimenPreviewController* gCurrent = nullptr;

// These codes lie above the letters, so upper() passes them through unchanged.
const int kKeyLeft = 1037, kKeyUp = 1038, kKeyRight = 1039, kKeyDown = 1040;

// Changes ASCII a to z and nothing else: 'd' (100) becomes 100 - 97 + 65 = 68, 'D'.
int upper(int key)
{
    return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key;
}

// Returns its argument so that it can wrap a new expression, turning null into the out-of-memory
// error.
template <class T>
T* made(T* p)
{
    if (!p)
        ThrowOutOfMemory();
    return p;
}

}  // namespace

DimenPreviewController* CurrentPreviewController()
{
    return gCurrent;
}

void SetCurrentPreviewController(DimenPreviewController* controller)
{
    gCurrent = controller;
}

DimenPreviewController::DimenPreviewController(qrWindow* parent, void*, const qrRect& rect,
                                               qrWindow* paletteParent, bool isCompact, const ColorRGBA& colour)
    : compact(isCompact ? 1 : 0)
{
    // The destructor does not run when a constructor throws, so the handler deletes what was made
    // so far. The pointers start as null, and deleting null does nothing.
    try {
        viewer = made(new DimenViewerWindow(rect, parent, this));
        if (viewer->create() != 0)
            ThrowOutOfMemory();
        // Scales 0 to 1 up to 0 to 65535 and rounds to nearest: 0.5 gives 32767.5 + 0.5 = 32768.
        // There is no clamping, so the components must already be within 0 to 1.
        const qrColor background(static_cast<int>(colour.r * 65535.0f + 0.5f),
                                 static_cast<int>(colour.g * 65535.0f + 0.5f),
                                 static_cast<int>(colour.b * 65535.0f + 0.5f), qrColor::RGBModel);
        // An alpha of 0 means that no background is given. The colour is a local, so the pointer
        // is valid only until the try block ends.
        toolPalette = made(new DimenToolPalette(qrRect(0, 0, 303, 35), paletteParent, this, isCompact,
                                                colour.a > 0.0f ? &background : nullptr));
        // In the compact form profileToolBar stays null, which is why other methods test it before
        // use.
        if (!isCompact) {
            profileToolBar = made(new DimenProfileToolPalette(qrRect(0, 0, 303, 35), paletteParent, this));
            profileToolBar->hide();
        }
    } catch (...) {
        delete profileToolBar;
        delete toolPalette;
        delete viewer;
        throw;
    }
}

DimenPreviewController::~DimenPreviewController()
{
    // Unregisters this controller so that CurrentPreviewController does not hand out a deleted
    // object.
    if (gCurrent == this)
        gCurrent = nullptr;
    deleteViews();
    delete profileToolBar;
    delete toolPalette;
    delete viewer;
}

// Each pointer is cleared after its delete, because setUpViews calls this before making new views
// and can throw half-way; the setters and the destructor then meet null, not a stale pointer.
void DimenPreviewController::deleteViews()
{
    delete sceneController;
    sceneController = nullptr;
    delete profileController;
    profileController = nullptr;
    delete profileView;
    profileView = nullptr;
}

SceneX* DimenPreviewController::scene() const
{
    return GLCurrentScene();
}

// Can be called again: the old views are deleted first and the new ones take the viewer's present
// client size.
void DimenPreviewController::setUpViews()
{
    deleteViews();
    qrRect client;
    viewer->getClientRect(client);
    // A view of w by h pixels: left 0, right w - 1, top h - 1, bottom 0 (y upwards).
    ViewportRect viewport(0, client.width() - 1, client.height() - 1, 0);
    SceneX* s = scene();
    // The camera is null when there is no scene or the item found is not a Camera; the manipulator
    // is made all the same.
    Camera* sceneCamera = s ? dynamic_cast<Camera*>(s->findCamera("dflt_cam")) : nullptr;
    Camera* profileCamera = s ? dynamic_cast<Camera*>(s->findCamera("profile_cam")) : nullptr;
    sceneController = made(new DragManipulator(sceneCamera, viewport));
    profileController = made(new DragManipulator(profileCamera, viewport));
    profileView = made(new ProfileView(profileCamera, viewport));
    mouseTarget = TargetSceneManipulator;
    DimenRenderView* view = GLSceneManagerView();
    // Read before resetView and set again after it, so that the colour survives the reset.
    ColorRGBA background = view ? view->getDrawState()->backgroundColor : ColorRGBA();
    viewer->resetView();
    if (view)
        view->setBackgroundColor(background);
    // The manipulator is new, so the remembered tool has to be sent to it again.
    setViewerTool(viewerTool);
}

void DimenPreviewController::requestPreviewRedraw()
{
    redrawRequested = 1;
    // Shown first, so that showing it again cannot paint over what the redraw drew (the pick
    // tool's band).
    if (viewer->isHidden())
        viewer->show();
    viewer->redraw();
}

void DimenPreviewController::setObjectAxisMode(int mode)
{
    objectAxisMode = static_cast<unsigned char>(mode);
    if (sceneController)
        sceneController->setAxisMode(mode);
}

// The manipulator numbers its modes differently: ViewerCamera (1) becomes 2, ViewerLight (2)
// becomes 1, and anything else 0.
void DimenPreviewController::setViewerMode(int mode)
{
    viewerMode = mode;
    if (!sceneController)
        return;
    sceneController->setMode(mode == ViewerCamera ? 2 : mode == ViewerLight ? 1 : 0);
}

// Passes -1 in the tool's place, as applyViewerTool does in the mode's, so that each sends just
// its own value.
void DimenPreviewController::applyViewerMode(bool redraw)
{
    toolPalette->setModeAndTool(viewerMode, -1, false, redraw);
}

void DimenPreviewController::setViewerTool(int tool)
{
    viewerTool = tool;
    toolActive = tool == ToolZoom ? 0 : 1;
    if (!sceneController)
        return;
    // Indexed by ViewerTool. Pick and zoom trade places, ToolPick (4) giving 5 and ToolZoom (5)
    // giving 4; the others keep their number. The range test below must come before the lookup.
    static const int kManipulatorTool[7] = {0, 1, 2, 3, 5, 4, 6};
    if (tool < 0 || tool > ToolScale) {
        toolActive = 0;
        viewerTool = ToolNone;
        return;
    }
    sceneController->setTool(kManipulatorTool[tool]);
}

void DimenPreviewController::applyViewerTool(bool redraw)
{
    toolPalette->setModeAndTool(-1, viewerTool, false, redraw);
}

// Tools 0 to 2 work on the profile view, 3 to 5 move the profile camera, and other values switch
// mouse work off. The tool bar's setTool just changes its buttons, so the call does not come back
// here.
void DimenPreviewController::setProfileTool(int tool)
{
    toolActive = 1;
    if (profileToolBar)
        profileToolBar->setTool(tool);
    profileToolCode = tool;
    if (tool >= 0 && tool <= 2) {
        mouseTarget = TargetProfileView;
        if (profileView)
            profileView->setTool(tool);
    } else if (tool >= 3 && tool <= 5) {
        mouseTarget = TargetProfileCamera;
        if (profileController) {
            // Mode 2 is the one setViewerMode uses for the camera. Dolly 3 stays 3, track 4
            // becomes 2 and zoom 5 becomes 4, the numbers kManipulatorTool gives for the same
            // tools.
            profileController->setMode(2);
            profileController->setTool(tool == 3 ? 3 : tool == 4 ? 2 : 4);
        }
    } else {
        mouseTarget = TargetNone;
        toolActive = 0;
    }
}

// Enters profile mode on request 1 from scene mode; every other case goes back to scene mode, so a
// second request 1 leaves profile mode. The compact form has no profile mode.
void DimenPreviewController::toggleProfileMode(int request, bool redraw)
{
    if (!compact && request == 1 && profileMode == 0) {
        SceneX* s = scene();
        EditorApp* app = theApp();
        ObjectXStyle* style = app && app->objectManager ? app->objectManager->currentStyle() : nullptr;
        // Without a profile, a current style or a profile view nothing changes, and the scene
        // tools stay up.
        if (!s || s->profileCount() < 1 || !style || !profileView)
            return;
        // The style goes in before fitAll, so that the fit is made with the new style in place.
        profileView->setStyle(style);
        profileView->fitAll();
        profileMode = 1;
        setProfileTool(profileTool);
        toolPalette->hide();
        profileToolBar->show();
        requestPreviewRedraw();
        return;
    }
    profileMode = 0;
    mouseTarget = TargetSceneManipulator;
    toolPalette->setModeAndTool(viewerMode, viewerTool, true, redraw);
    if (!compact && profileToolBar)
        profileToolBar->hide();
    toolPalette->show();
    requestPreviewRedraw();
}

// Letters work in either case. In profile mode just D, G, S and Z are used; the rest, arrows
// included, return false for the caller to handle.
bool DimenPreviewController::handleKey(int key, bool shift, bool ctrl, bool alt)
{
    int k = upper(key);
    if (profileMode) {
        int tool = k == 'D' ? 3 : k == 'G' ? 4 : k == 'S' ? 0 : k == 'Z' ? 5 : -1;
        if (tool < 0)
            return false;
        setProfileTool(tool);
        return true;
    }
    switch (k) {
    case 'C': toolPalette->selectMode(kCommandCameraMode, true, true); return true;
    case 'L': toolPalette->selectMode(kCommandLightMode, true, true); return true;
    case 'O': toolPalette->selectMode(kCommandObjectMode, true, true); return true;
    default: break;
    }
    int tool = k == 'T'   ? ToolTumble
               : k == 'R' ? ToolRoll
               : k == 'M' ? ToolTrack
               : k == 'D' ? ToolDolly
               : k == 'V' ? ToolPick
               : k == 'Z' ? ToolZoom
               : k == 'S' ? ToolScale
                          : -1;
    if (tool >= 0) {
        toolPalette->setModeAndTool(-1, tool, true, false);
        return true;
    }
    // Direction codes are left 0, right 1, up 2, down 3, which is not the order of the key codes.
    int direction = key == kKeyLeft ? 0 : key == kKeyUp ? 2 : key == kKeyRight ? 1 : key == kKeyDown ? 3 : -1;
    if (direction < 0)
        return false;
    if (sceneController)
        sceneController->nudge(direction, shift, ctrl, alt);
    requestPreviewRedraw();
    EditorApp* app = theApp();
    // A nudge in camera mode moves the camera, so the current view is saved to keep its new
    // position.
    if (viewerMode == ViewerCamera && app && app->cameraViews)
        app->cameraViews->saveCurrentView();
    return true;
}

bool DimenPreviewController::handleKey(const qrEvent& event)
{
    return handleKey(event.key(), event.shift(), event.ctrl(), event.alt());
}

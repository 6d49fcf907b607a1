// The scene manager: construction, tear-down and repair of scenes, and the
// settings applied after a load.
#include "document/DimenSceneManager.h"

#include <cstring>

#include "core/errors.h"
#include "core/Matrix4.h"
#include "document/DimenEditorPrefs.h"
#include "document/DocumentContext.h"
#include "document/DocumentEditorLink.h"
#include "document/Managers.h"
#include "document/NewScene.h"
#include "document/SceneLoad.h"
#include "document/SwatchLibraryViews.h"
#include "images/ImageCache.h"
#include "materials/MaterialX.h"
#include "objects/ObjectXStyle.h"
#include "platform/win/win32.h"
#include "render/DimenRenderView.h"
#include "scene/SceneX.h"
#include "toolkit/Alerts.h"

const char kLightBinSceneName[] = "##Dimensiator Light Bin Scene##";
const char kStartupFileName[] = "Quorvane Dimensiator Startup";
const char kPrefsFileName[] = "Quorvane Dimensiator Prefs";
const char kProjectVersion[] = "Dimensiator WIN32 Scene Format 4.0";

bool IsFrameOffscreen(const WindowRect& frame, int screenWidth, int screenHeight)
{
    const int margin = 25;
    if (!(frame.x > -10000 && frame.x < 10000))
        return false;
    long right = static_cast<long>(frame.x) + frame.width;
    long bottom = static_cast<long>(frame.y) + frame.height;
    return frame.x > screenWidth - margin || right < margin || frame.y > screenHeight - margin || bottom < margin;
}

DimenSceneManager::DimenSceneManager()
{
    SetMacOriginFile(false);
    renderView_ = new DimenRenderView();
    renderView_->setRenderShadows(true);
    registerKeys();
}

DimenSceneManager::~DimenSceneManager()
{
    if (scene_) {
        scene_->undoRing()->clearAll();
        delete lightBinScene_;
        delete scene_;
    } else {
        delete lightBinScene_;
    }
    delete renderView_;
}

Registry* DimenSceneManager::keywordTable()
{
    static Registry table(kKeywordTableBuckets);
    return &table;
}

void DimenSceneManager::setScene(SceneX* scene)
{
    if (scene_ == scene)
        return;
    delete scene_;
    scene_ = scene;
}

int DimenSceneManager::swatchScroll(int which) const
{
    switch (which) {
    case 0: return objectStyleSwatchScroll_;
    case 1: return materialSwatchScroll_;
    case 2: return lightSwatchScroll_;
    default: return lightingStyleSwatchScroll_;
    }
}

namespace {

// The placements keep what they had for each value at or below the floor
// (the window and options placements use -1000000, the outer window -1000).
const int kPlacementFloor = -1000000;
const int kOuterPlacementFloor = -1000;

void KeepAboveFloor(WindowRect& r, int x, int y, int width, int height, int floor)
{
    int WindowRect::*const fields[] = {&WindowRect::x, &WindowRect::y, &WindowRect::width, &WindowRect::height};
    const int values[] = {x, y, width, height};
    for (int i = 0; i < 4; ++i)
        if (values[i] > floor)
            r.*fields[i] = values[i];
}

}  // namespace

void DimenSceneManager::setOptionsWindowRect(int x, int y, int width, int height)
{
    KeepAboveFloor(optionsWindowRect_, x, y, width, height, kPlacementFloor);
}

void DimenSceneManager::setAnimationWindowRect(int x, int y, int width, int height)
{
    KeepAboveFloor(animationWindowRect_, x, y, width, height, kPlacementFloor);
}

void DimenSceneManager::setOuterWindowRect(int x, int y, int width, int height)
{
    KeepAboveFloor(outerWindowRect_, x, y, width, height, kOuterPlacementFloor);
}

void DimenSceneManager::setUndoDepth(int n)
{
    if (scene_)
        scene_->undoRing()->setLevels(n);
}

void DimenSceneManager::closeScene(bool clearLibraries)
{
    FlushImageCache();
    if (!scene_)
        return;
    formatMajor_ = 4;
    formatMinor_ = 0;
    DocumentContext* c = CurrentDocument();
    // The scene goes with its history: the deletions below record no steps (a step of deleted
    // items copies every one of them).
    scene_->undoRing()->setLevels(0);
    if (c && c->objectManager)
        c->objectManager->clearSelection();
    else
        scene_->clearSelection();
    renderView_->deleteRenderContext();
    renderView_->setUseBackgroundMedia(false);
    setBackgroundMedia(nullptr, nullptr);
    closeSwatchGrids(c && c->sceneManager == this ? c : nullptr, clearLibraries);
    if (c && c->setUpWindowExists)
        EditorLink().refreshRenderPage();
    if (c && c->cameraViews) {
        c->cameraViews->refit();
        c->cameraViews->reset();
    }
    EditorLink().refillRenderPageViews();
    // Every object goes through the object manager's deletion (characters
    // leave their text blocks as an edit would take them); the object manager
    // works on the current document's scene, so a manager that is not the
    // current one deletes its selection itself.
    scene_->clearSelection();
    for (int i = 0; i < scene_->objectCount(); ++i)
        scene_->addToSelection(scene_->object(i));
    if (c && c->objectManager && c->sceneManager == this)
        c->objectManager->deleteSelection();
    else
        scene_->deleteSelected();
    delete lightBinScene_;
    lightBinScene_ = nullptr;
    delete scene_;
    scene_ = nullptr;
    // The set-up window's camera comes back online: the next scene is seen through its own camera.
    if (c && c->setUpWindowExists)
        cameraOffline_ = false;
    forgetToggledCamera();
}

void EnsureSceneDefaults(SceneX* scene)
{
    if (!scene)
        return;
    if (!scene->findMaterial("defaultMtl"))
        new MaterialX(scene, "defaultMtl");
    if (!scene->findObjectStyle("defaultObjXStyle"))
        new ObjectXStyle(scene, "defaultObjXStyle", StyleAllParts);
    // The default style always has sides: one whose edge profile names no profile of the scene
    // (made without the defaults library, or read so) takes the default edge.
    ObjectXStyle* style = dynamic_cast<ObjectXStyle*>(scene->findObjectStyle("defaultObjXStyle"));
    if (style && !style->perimProfile())
        GiveDefaultBevel(scene, style);
    if (SceneItem* map = scene->findImageMap("defaultBGImageMap"))
        map->setBuiltIn(true);
}

void DimenSceneManager::ensureSceneDefaults()
{
    if (!scene_)
        scene_ = new SceneX();
    if (!lightBinScene_)
        lightBinScene_ = new SceneX(kLightBinSceneName);
    EnsureSceneDefaults(scene_);
}

void DimenSceneManager::applyLoadedSettings(bool refreshTabs)
{
    if (!scene_)
        return;
    DocumentContext* c = CurrentDocument();
    if (c && c->prefs)
        setUndoDepth(c->prefs->numberUndos());
    ColorRGBA background = renderView_->backgroundColor();
    if (SceneItem* map = scene_->findImageMap("defaultBGImageMap"))
        map->setBuiltIn(true);
    DocumentEditorLink& link = EditorLink();
    // The effect-controls panel's preview and views menu are rebuilt; the background stays.
    if (c && c->panelExists) {
        link.rebuildPanelPreview();
        renderView_->setBackgroundColor(background);
    }
    checkOffscreenWindows();
    // The set-up window: its preview rebuilt, a pending placement applied, and a fresh layout.
    int x = 0, y = 0, w = 0, h = 0;
    if (c && c->setUpWindowExists && link.setUpWindowFrame(&x, &y, &w, &h)) {
        link.rebuildSetUpPreview();
        const WindowRect& pending = optionsWindowRect_;
        if (optionsFramePending_ && pending.x > -10000 && pending.x < 10000) {
            link.placeSetUpWindow(pending.x, pending.y, pending.width, pending.height);
            optionsFramePending_ = false;
        }
        if (link.setUpWindowFrame(&x, &y, &w, &h)) {
            link.placeSetUpWindow(x, y, w + 1, h);
            link.placeSetUpWindow(x, y, w, h);
        }
    }
    renderView_->setBackgroundColor(background);
    // The current preview controller's object axis mode goes off.
    int mode = 0, tool = 0, axis = 0;
    if (link.previewSettings(&mode, &tool, &axis))
        link.setObjectAxisMode(0);
    if (c && c->cameraViews)
        c->cameraViews->refit();
    if (c && c->objectManager)
        c->objectManager->resetAfterLoad();
    renderView_->setSource(scene_, 0);
    if (refreshTabs && c && c->setUpWindowExists) {
        link.refreshRenderPage();
        link.refreshSetUpPages();
    }
    if (refreshTabs && c && c->panelExists)
        link.panelAdoptTool();
    if (formatMajor_ <= 3)
        upgradeOldObjects(scene_);
    formatMajor_ = 4;
    formatMinor_ = 0;
}

void DimenSceneManager::checkOffscreenWindows()
{
    DocumentContext* c = CurrentDocument();
    if (offscreenChecked_ || !c || !c->prefs || !c->prefs->getAlertUsersOfOffscreenWindows())
        return;
    // The check asks nothing while the set-up window does not exist.
    WindowRect frame = optionsWindowRect_;
    int x = 0, y = 0, w = 0, h = 0;
    if (!c->setUpWindowExists || !EditorLink().setUpWindowFrame(&x, &y, &w, &h))
        return;
    offscreenChecked_ = true;
    if (frame.x == 0 && frame.y == 0 && frame.width == 0 && frame.height == 0) {
        frame.x = x;
        frame.y = y;
        frame.width = w;
        frame.height = h;
    }
    if (!IsFrameOffscreen(frame, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)))
        return;
    const int answer = AlertDialog(nullptr,
                                   "One or more windows may be offscreen.\r\rWould you like to Continue, Reset "
                                   "the Window Sizes, or Stop Showing This Alert?",
                                   "Continue", "Reset", "Stop Asking", 0, "Offscreen Windows");
    if (answer == 2) {
        // Left 10, top 10, right 960, bottom 607; applied to the window by applyLoadedSettings.
        setOptionsWindowRect(10, 10, 950, 597);
        optionsFramePending_ = true;
    } else if (answer == 3) {
        c->prefs->setAlertUsersOfOffscreenWindows(false);
        if (!silent_)
            ShowMessage("You can always reset the windows by holding down the Control key while a project is "
                        "loading.");
    }
}

void DimenSceneManager::upgradeOldObjects(SceneX* scene)
{
    if (!scene)
        return;
    for (int i = 0; i < scene->objectCount(); ++i) {
        SceneNode* object = scene->object(i);
        if (!object || std::strcmp(object->typeTag(), "ObjectX") != 0)
            continue;
        SceneItem* styleItem = object->styleItem();
        if (!styleItem || std::strcmp(styleItem->typeTag(), "ObjectXStyle") != 0)
            continue;
        Transform t = object->transform();
        double d = static_cast<ObjectXStyle*>(styleItem)->depth() * t.scale().z;
        Matrix4 shift = Matrix4::translationMatrix(0, 0, -0.5 * d);
        object->transform().setMatrix(Matrix4Multiply(shift, t.matrix()));
    }
}

void DimenSceneManager::clearSceneContents()
{
    if (!scene_)
        return;
    DocumentContext* c = CurrentDocument();
    scene_->clearSelection();
    for (int i = 0; i < scene_->objectCount(); ++i)
        if (scene_->object(i) && scene_->object(i)->isEnabled())
            scene_->addToSelection(scene_->object(i));
    if (c && c->objectManager) {
        c->objectManager->updateCurrentObject();
        c->objectManager->deleteSelection();
    }
    if (c && c->cameraViews)
        c->cameraViews->refit();
    if (c && c->objectManager)
        c->objectManager->resetAfterLoad();
    // The object style and lighting style bins show what the deletion left of their swatches.
    if (SwatchTabViews* views = SwatchViews()) {
        views->refreshStyleBin(true);
        views->refreshLightingStyleBin(true);
    }
    ApplyDefaultLightSettings(scene_, 0);
    // The light pages show the lights again: light 1 chosen, the light views redrawn.
    if (SwatchTabViews* views = SwatchViews())
        views->lightsChanged();
}

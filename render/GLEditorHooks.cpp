/*
 * Answers the renderer's questions about scene, camera, views and preferences, through an
 * installed hook where there is one and from a fallback otherwise. SetGLEditorHooks replaces the
 * whole set at once, while the other two setters fill the fallbacks of GLCurrentScene and
 * GLSceneManagerView. The hooks are consulted again at each question, so a change takes effect at
 * the next one.
 */
#include "render/GLEditorHooks.h"

#include "scene/SceneX.h"
#include "materials/Camera.h"

namespace {
GLEditorHooks gHooks;
SceneX* gScene = nullptr;
DimenRenderView* gView = nullptr;
}  // namespace

void SetGLEditorHooks(const GLEditorHooks& hooks)
{
    gHooks = hooks;
}

bool GLEditorHooksInstalled()
{
    return gHooks.currentScene != nullptr;
}

void SetGLCurrentScene(SceneX* scene)
{
    gScene = scene;
}

void SetGLSceneManagerView(DimenRenderView* view)
{
    gView = view;
}

SceneX* GLCurrentScene()
{
    return gHooks.currentScene ? gHooks.currentScene() : gScene;
}

DimenRenderView* GLSceneManagerView()
{
    return gHooks.renderView ? gHooks.renderView() : gView;
}

ImageMap* GLBackgroundImageMap()
{
    return gHooks.backgroundImageMap ? gHooks.backgroundImageMap() : nullptr;
}

bool GLIsOffline()
{
    return gHooks.isOffline ? gHooks.isOffline() : false;
}

// An installed hook's answer is final, even when it is null. Without the hook, a first camera that
// is not a Camera also gives null, through the cast.
Camera* GLActiveCamera()
{
    if (gHooks.activeCamera)
        return gHooks.activeCamera();
    SceneX* scene = GLCurrentScene();
    if (!scene || scene->cameraCount() < 1)
        return nullptr;
    return dynamic_cast<Camera*>(scene->camera(0));
}

bool GLHighQualityTexturesPreference()
{
    return gHooks.highQualityTextures ? gHooks.highQualityTextures() : false;
}

unsigned GLBannerTexture(int* width, int* height)
{
    if (gHooks.bannerTexture)
        return gHooks.bannerTexture(width, height);
    *width = *height = 0;
    return 0;
}

SceneItem* GLLibraryObject(const char* name)
{
    return gHooks.libraryObject ? gHooks.libraryObject(name) : nullptr;
}

const ProfileDrawingSource* GLProfileDrawingSource()
{
    return gHooks.profileView ? gHooks.profileView() : nullptr;
}

bool GLSetUpPaneKey(qrEvent& event)
{
    return gHooks.setUpPaneKey ? gHooks.setUpPaneKey(event) : false;
}

// What the OpenGL renderer asks of the editor's document and preferences, which
// live in higher libraries: the editor installs these hooks at start-up
// (InstallEditorServices).  A hook left null gets the plain answer: the current
// scene and the scene manager's render view are the ones set below, there is no
// background image map, the renderer is not offline, the active camera is the
// current scene's first camera, the preference "HighQualityGLTextures" is off and
// there is no banner texture.  Programs without the editor (the tests) use the
// plain answers.
#pragma once

class Camera;
class DimenRenderView;
class ImageMap;
class ProfileDrawingSource;
class qrEvent;
class SceneItem;
class SceneX;

struct GLEditorHooks {
    SceneX* (*currentScene)() = nullptr;
    DimenRenderView* (*renderView)() = nullptr;
    ImageMap* (*backgroundImageMap)() = nullptr;
    bool (*isOffline)() = nullptr;
    Camera* (*activeCamera)() = nullptr;
    bool (*highQualityTextures)() = nullptr;
    // The offline banner's texture in the current context (0 when none) and its size.
    unsigned (*bannerTexture)(int* width, int* height) = nullptr;
    // An object of the built-in defaults library by name ("lightIcon", "sphere"), or null.
    SceneItem* (*libraryObject)(const char* name) = nullptr;
    // The bevel-profile view of the set-up pane's preview controller, or null.
    const ProfileDrawingSource* (*profileView)() = nullptr;
    // Hands a key event to the set-up pane while it is open; false when not used.
    bool (*setUpPaneKey)(qrEvent& event) = nullptr;
};

void SetGLEditorHooks(const GLEditorHooks& hooks);
// True when the editor's current scene reaches the renderer through the hooks.
bool GLEditorHooksInstalled();
// The current scene and scene-manager render view answered when their hooks are null.
void SetGLCurrentScene(SceneX* scene);
void SetGLSceneManagerView(DimenRenderView* view);

// The answers: the installed hook's, or the plain one.  Scenes, views, maps and cameras
// answered belong to the document.
SceneX* GLCurrentScene();
DimenRenderView* GLSceneManagerView();
ImageMap* GLBackgroundImageMap();
bool GLIsOffline();
Camera* GLActiveCamera();
bool GLHighQualityTexturesPreference();
unsigned GLBannerTexture(int* width, int* height);
SceneItem* GLLibraryObject(const char* name);
const ProfileDrawingSource* GLProfileDrawingSource();
bool GLSetUpPaneKey(qrEvent& event);

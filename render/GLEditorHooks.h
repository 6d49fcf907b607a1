// What the OpenGL renderer asks of the editor's document and preferences,
// which live in higher libraries: they install these hooks at start-up.  Until
// they do, the stand-ins answer: the current scene is the one set here, the
// scene manager's render view is the one set here, no background image map,
// not offline, the active camera is the current scene's first camera, the
// preference "HighQualityGLTextures" is off and there is no banner texture.
#pragma once

class Camera;
class DimenRenderView;
class ImageMap;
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
};

void SetGLEditorHooks(const GLEditorHooks& hooks);
// The stand-ins' current scene and scene-manager render view.
void SetGLCurrentScene(SceneX* scene);
void SetGLSceneManagerView(DimenRenderView* view);

SceneX* GLCurrentScene();
DimenRenderView* GLSceneManagerView();
ImageMap* GLBackgroundImageMap();
bool GLIsOffline();
Camera* GLActiveCamera();
bool GLHighQualityTexturesPreference();
unsigned GLBannerTexture(int* width, int* height);

// DimenEditorPrefs: the editor-wide preferences of one effect instance.
//
// Three groups: the user preferences that the preferences and project files
// carry (accessors below; the setters marked pass the value on), the three
// thumbnail renderers (a preview scene and a render view each: material
// balls "renderBalls" kind 1, light direction "direction" kind 4, object-style
// sample "oStyleScene" kind 5), and the library of user edge styles, a scene
// "UserEdgeStyles" read from the Illustrator files of "Custom Edges" in the
// product's documents folder.
#pragma once

#include <string>
#include <vector>

#include "core/Vector.h"

class DimenRenderView;
class FilePath;
class SceneX;

class DimenEditorPrefs {
public:
    // The defaults; also turns the program-wide realtime-sliders switch on.
    DimenEditorPrefs();
    // Deletes each view and then its scene (balls, direction, style), then the
    // user edge styles.
    virtual ~DimenEditorPrefs();
    DimenEditorPrefs(const DimenEditorPrefs&) = delete;
    DimenEditorPrefs& operator=(const DimenEditorPrefs&) = delete;

    // Loads the user edge styles; true.  The three renderers are made when
    // first asked for (an instance that never shows a thumbnail never builds
    // their preview scenes); an accessor throws the allocation failure when
    // its scene or view cannot be made.
    bool initThumbnailRenderers();
    DimenRenderView* ballsView() { return renderer(kBallsRenderer).view; }
    SceneX* ballsScene() { return renderer(kBallsRenderer).scene; }
    DimenRenderView* getDirectionRenderView() { return renderer(kDirectionRenderer).view; }
    SceneX* getDirectionScene() { return renderer(kDirectionRenderer).scene; }
    DimenRenderView* styleView() { return renderer(kStyleRenderer).view; }
    SceneX* styleScene() { return renderer(kStyleRenderer).scene; }

    // The "UserEdgeStyles" scene, or null (an empty library).
    SceneX* getUserEdgeStyles() { return userEdgeStyles_; }
    // Replaces the library with the profiles of the Illustrator files of the
    // "Custom Edges" folder (other files add nothing and raise no message);
    // false, with no library, when its scene cannot be made.
    bool loadUserEdgeStyles();

    // <documents>/Quorvane/<product>/<text 327>/<folder>/<file> into out.  Each
    // typed component is made a legal file name; "." or ".." and a path that
    // does not fit are refused (false, out emptied), never cut.
    bool animatorPresetPath(const char* folder, const char* file, FilePath& out);

    // ---- Preferences -----------------------------------------------------------------
    int getDefaultGroup() const { return defaultGroup; }
    void setDefaultGroup(int group) { defaultGroup = group; }
    int getShadowQuality() const { return shadowQuality; }
    // Also the scene manager's render view's shadow-map size.
    void setShadowQuality(int size);
    Vector3& getDuplicationOffset() { return duplicationOffset; }
    void setDuplicationOffset(const Vector3& offset) { duplicationOffset = offset; }
    bool getGroundPlaneShown() const { return groundPlaneShown != 0; }
    int getGroundPlaneOffset() const { return groundPlaneLevel; }
    // Also the scene manager's render view's floor grid.
    void setGroundPlane(bool shown, int offset);
    int numberUndos() const { return numberUndos_; }
    // Also the scene manager's undo depth.
    void setNumberUndos(int depth);
    void setAdvancedGLLighting(bool on) { advancedGLLighting = on; }
    bool getHighQualityGLTextures() const { return highQualityGLTextures != 0; }
    void setHighQualityGLTextures(bool on) { highQualityGLTextures = on; }
    bool getHideGLRenderWindows() const { return hideGLRenderWindows != 0; }
    void setHideGLRenderWindows(bool on) { hideGLRenderWindows = on; }
    bool getShowTexturesECW() const { return showTexturesECW != 0; }
    void setShowTexturesECW(bool on) { showTexturesECW = on; }
    bool getShowTexturesComp() const { return showTexturesComp != 0; }
    void setShowTexturesComp(bool on) { showTexturesComp = on; }
    bool getShowTexturesSetup() const { return showTexturesSetup != 0; }
    void setShowTexturesSetup(bool on) { showTexturesSetup = on; }
    bool getRealtimeSliders() const { return realtimeSliders != 0; }
    void setRealtimeSliders(bool on) { realtimeSliders = on; }
    double getHardShadingAngle() const { return hardShadingAngle; }
    void setHardShadingAngle(double degrees) { hardShadingAngle = degrees; }
    bool getRetainTexturesBetweenRenders() const { return retainTexturesBetweenRenders != 0; }
    void setRetainTexturesBetweenRenders(bool on) { retainTexturesBetweenRenders = on; }
    bool getSaveMode() const { return saveMode != 0; }
    // Also the program-wide save mode of the thumbnail and project writers.
    void setSaveMode(bool text);
    bool getAlertUsersOfOffscreenWindows() const { return alertUsersOfOffscreenWindows != 0; }
    void setAlertUsersOfOffscreenWindows(bool on) { alertUsersOfOffscreenWindows = on; }

    // ---- Recent projects (newest first, at most 10; compared by their last
    // 255 characters) ---------------------------------------------------------------
    void clearRecentProjects() { recentProjects.clear(); }
    int recentProjectCount() const { return static_cast<int>(recentProjects.size()); }
    const char* recentProject(int i) const { return recentProjects[static_cast<size_t>(i)].c_str(); }
    // Appends while fewer than 10 are listed (the file's order is kept).
    void addRecentProject(const char* path);
    // Makes the path the newest, without a duplicate, keeping the 10 newest.
    void pushRecentProject(const char* path);

    // The fields, as the preferences and project files name them.
    double hardShadingAngle = 40;
    int defaultGroup = 1;
    int shadowQuality = 512;
    Vector3 duplicationOffset{50, -50, 0};
    int groundPlaneShown = 1;
    int groundPlaneLevel = 0;
    int numberUndos_ = 5;
    int showTexturesECW = 0;
    int showTexturesComp = 0;
    int showTexturesSetup = 0;
    int saveMode = 0;
    int retainTexturesBetweenRenders = 0;
    int realtimeSliders = 1;
    int alertUsersOfOffscreenWindows = 1;
    int advancedGLLighting = 0;
    int highQualityGLTextures = 0;
    int hideGLRenderWindows = 1;
    std::vector<std::string> recentProjects;

private:
    SceneX* userEdgeStyles_ = nullptr;
    // A thumbnail renderer: its preview scene and the render view over it.
    struct ThumbnailRenderer {
        SceneX* scene = nullptr;
        DimenRenderView* view = nullptr;
    };
    enum { kBallsRenderer, kDirectionRenderer, kStyleRenderer, kRendererCount };
    // The renderer, made on first use.
    ThumbnailRenderer& renderer(int which);

    ThumbnailRenderer renderers_[kRendererCount];
};

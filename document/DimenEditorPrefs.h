// DimenEditorPrefs: the editor-wide preferences that the project and
// preferences files carry.
//
// Holds the fields, defaults and accessors that the document, the project and
// the preferences files use.  Not built yet: the thumbnail renderers that the
// set-up tabs keep with the preferences.
#pragma once

#include <string>
#include <vector>

#include "core/Vector.h"

class DimenEditorPrefs {
public:
    double getHardShadingAngle() const { return hardShadingAngle; }
    // Newest first, at most 10.
    void addRecentProject(const char* path);
    void appendRecentProject(const char* path);
    void clearRecentProjects() { recentProjects.clear(); }

    double hardShadingAngle = 40;
    int defaultGroup = 1;
    int shadowQuality = 512;
    Vector3 duplicationOffset{50, -50, 0};
    int groundPlaneShown = 1;
    int groundPlaneLevel = 0;
    int numberUndos = 5;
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
};

// The program-wide realtime-sliders flag.
void SetRealtimeSliders(bool on);
bool RealtimeSliders();

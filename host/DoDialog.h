// The set-up dialog command (Do Dialog): the set-up window run modally on the
// host's thread, with the composition camera sampled into the instance's
// track manager at every frame of the scene's animation range first.
#pragma once

#include "platform/hostsdk/hostsdk.h"

// The window operations of the instance's editor that the command needs.
class SetUpWindowOps {
public:
    virtual ~SetUpWindowOps() {}
    virtual bool openSetUpWindow() = 0;
    // Rebuilds the viewer of the set-up window's scene preview.
    virtual void rebuildViewer() = 0;
    // Runs the open window modally inside the editor's error guard.
    virtual int runGuarded() = 0;
    // Tells the set-up pane that the objects changed.
    virtual void objectsChanged() = 0;
    virtual bool closeSetUpWindow() = 0;
};

// Answers the last host error met while sampling the composition camera, else 0.
PF_Err DoDialog(PF_InData* in, PF_OutData* out, PF_ParamDef* params[], PF_LayerDef* output, SetUpWindowOps* ops);

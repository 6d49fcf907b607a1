// The object behind the mouse in a 3D view: a camera and viewport with the
// current mode (0 object, 1 light, 2 camera), tool (0 tumble, 1 roll, 2 track,
// 3 dolly, 4 zoom, 5 pick, 6 scale) and object axis mode.  This form keeps
// the state the preview controller sets and records arrow-key nudges; the
// drags themselves are not made here.
#pragma once

#include "editor/ViewportRect.h"

class Camera;

class DragManipulator {
public:
    DragManipulator(Camera* camera, const ViewportRect& viewport) : camera_(camera), viewport_(viewport) {}

    // Mode 1 (light) also selects tool 0.
    void setMode(int mode)
    {
        mode_ = mode;
        if (mode == 1)
            tool_ = 0;
    }
    int mode() const { return mode_; }
    void setTool(int tool) { tool_ = tool; }
    int tool() const { return tool_; }
    void setAxisMode(int mode) { axisMode_ = mode; }
    int axisMode() const { return axisMode_; }
    Camera* camera() const { return camera_; }
    const ViewportRect& viewport() const { return viewport_; }

    // One arrow-key step: direction 0 left, 1 right, 2 up, 3 down.
    void nudge(int direction, bool shift, bool ctrl, bool alt);

    struct Nudge {
        int direction = -1;
        bool shift = false, ctrl = false, alt = false;
    };
    int nudgeCount() const { return nudgeCount_; }
    const Nudge& lastNudge() const { return lastNudge_; }

private:
    Camera* camera_;
    ViewportRect viewport_;
    int mode_ = 2;
    int tool_ = 0;
    int axisMode_ = 0;
    int nudgeCount_ = 0;
    Nudge lastNudge_;
};

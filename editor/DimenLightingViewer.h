// The lights page's small 3D view: a sphere lit by the scene's lights, drawn
// with OpenGL from the camera "lighting_cam" with the aimed light's icon
// boxed.  Dragging in it turns the aimed light towards the pointer, one undo
// step a drag; the ambient light cannot be aimed.
#pragma once

#include "toolkit/qrWindow.h"

class DimenRenderView;
class LightAimer;
class LightX;

class DimenLightingViewer : public qrWindow {
public:
    DimenLightingViewer(const qrRect& frame, qrWindow* parent);
    // The render view's window context goes before the window.
    ~DimenLightingViewer() override;

    void className(char* buffer) override;
    bool onPaint(qrEvent& event) override;
    bool onMouseDown(qrEvent& event) override;
    bool onMouseMove(qrEvent& event) override;
    bool onMouseUp(qrEvent& event) override;

    // A new aimer on "lighting_cam" for the window's size; the aimed light is given again by
    // the lights page.  The camera draws with the window's aspect.
    void reset();
    // The aimer (owned), or null before the first reset or without "lighting_cam".
    LightAimer* aimer() { return aimer_; }
    // The light the aimer turns (null: none, or the ambient light).
    void setAimedLight(LightX* light);
    void setAimEnabled(bool on) { aimEnabled_ = on; }
    bool aimEnabled() const { return aimEnabled_; }
    bool dragging() const { return dragging_; }
    DimenRenderView* renderView() { return view_; }
    // Draws the window at once.
    void redraw() override;

private:
    LightAimer* aimer_ = nullptr;
    bool aimEnabled_ = false;
    DimenRenderView* view_ = nullptr;
    bool dragging_ = false;
    LightX* aimed_ = nullptr;
};

// The direction control beside a pose's Move settings: the toolkit's
// direction control drawn as a rendered arrow.  Every paint renders the
// editor's direction thumbnail scene with its first group turned by the
// control's angles (clamped: (-A, -B, 0); else (-90, A, 0), in the order
// "zyx") and draws the picture at the control's top left corner.
#pragma once

#include "toolkit/qrDirectionControl.h"

class DimenRenderView;
class SceneX;
class qrBitmap;

class DimenAnimDirectionControl : public qrDirectionControl {
public:
    // The preview renders the editor preferences' direction scene and view.
    DimenAnimDirectionControl(const char* text, const qrRect& frame, qrWindow* parent, int controlId,
                              double angleA, double angleB, bool clamped);
    ~DimenAnimDirectionControl() override;

    bool onCommand(qrEvent& event) override;
    bool onPaint(qrEvent& event) override;
    bool onMouseDown(qrEvent& event) override;
    bool onMouseUp(qrEvent& event) override;
    bool onMouseMove(qrEvent& event) override;

    // Renders the preview anew into previewImage (none for a control without area).
    virtual void renderPreview();
    // The scene and render view the preview uses (by default the editor preferences').
    void setPreviewSource(SceneX* scene, DimenRenderView* view);
    qrBitmap* previewImage() { return previewImage_; }

private:
    qrBitmap* previewImage_;
    SceneX* scene_;
    DimenRenderView* view_;
};

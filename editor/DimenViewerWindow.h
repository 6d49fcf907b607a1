// The scene preview's viewer: a child window in which the render view draws.
// Its refresh of the drawing set-up puts the render view back to smooth
// shading on the stock background colour and invalidates the viewer.
#pragma once

#include "toolkit/qrWindow.h"

class DimenPreviewController;

class DimenViewerWindow : public qrWindow {
public:
    DimenViewerWindow(const qrRect& frame, qrWindow* parent, DimenPreviewController* controller);

    void refreshDrawingSetup();
    void redraw() override;
    int redrawCount() const { return redrawCount_; }
    int refreshCount() const { return refreshCount_; }

private:
    DimenPreviewController* controller_;
    int redrawCount_ = 0;
    int refreshCount_ = 0;
};

// The window in which the editor shows the live 3D scene and in which the
// user works on it with the mouse.  It turns presses, moves, releases and
// double clicks into calls of the handler its preview controller made active
// (the scene manipulator, the bevel-profile view or the profile-camera
// manipulator), draws the scene or the profile view through the scene
// manager's render view with the pick tool's selection band, and gives a
// temporary camera tool while the Space bar is held.  Swatches dragged from
// the bins are not taken yet.
#pragma once

#include "toolkit/qrWindow.h"

class DimenPreviewController;
class qrDC;

class DimenViewerWindow : public qrWindow {
public:
    DimenViewerWindow(const qrRect& frame, qrWindow* parent, DimenPreviewController* controller);
    // Drops the render view's window context, so the next window draw makes a fresh one.
    ~DimenViewerWindow() override;

    void className(char* buffer) override;
    // Invalidates and, unless windowless, paints at once (also while hidden).
    void redraw() override;
    bool onPaint(qrEvent& event) override;
    bool onDoubleClick(qrEvent& event) override;
    bool onMouseDown(qrEvent& event) override;
    bool onMouseUp(qrEvent& event) override;
    bool onMouseMove(qrEvent& event) override;
    DWORD style() override;

    // The render view back to its default draw style on the stock background, invalidated.
    void resetView();
    void setDrawInWindow(bool on) { drawInWindow_ = on; }
    bool drawInWindow() const { return drawInWindow_; }

    bool moved() const { return moved_; }
    bool buttonDown() const { return buttonDown_; }
    bool spaceOverride() const { return spaceOverride_; }
    int redrawCount() const { return redrawCount_; }

private:
    qrPoint localPoint(const qrEvent& event);
    void beginSpaceTool();
    void endSpaceTool();
    void drawSelectionBand(qrDC& dc);

    DimenPreviewController* controller_;
    bool moved_ = false;
    bool buttonDown_ = false;
    qrPoint pressPoint_;
    bool bandPending_ = false;
    qrPoint bandStart_, bandEnd_;
    bool spaceOverride_ = false;
    int savedMode_ = 0;
    int savedTool_ = 0;
    bool drawInWindow_ = true;
    int redrawCount_ = 0;
};

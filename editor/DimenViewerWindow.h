// The window in which the editor shows the live 3D scene and in which the
// user works on it with the mouse.  It turns presses, moves, releases and
// double clicks into calls of the handler its preview controller made active
// (the scene manipulator, the bevel-profile view or the profile-camera
// manipulator), draws the scene or the profile view through the scene
// manager's render view with the pick tool's selection band, takes material,
// object style and lighting style swatches dragged onto it, and gives a
// temporary camera tool while the Space bar is held.
#pragma once

#include "toolkit/qrWindow.h"

class DimenPreviewController;
class qrBitmap;
class qrDC;

class DimenViewerWindow : public qrWindow {
public:
    DimenViewerWindow(const qrRect& frame, qrWindow* parent, DimenPreviewController* controller);
    // Drops the render view's window context, so the next window draw makes a fresh one.
    ~DimenViewerWindow() override;

    void className(char* buffer) override;
    // Invalidates and, unless windowless, paints at once (also while hidden).
    void redraw() override;
    bool dragEnter(qrButton* source, qrEvent& event) override;
    bool dragLeave(qrButton* source, qrEvent& event) override;
    bool dragOver(qrButton* source, qrEvent& event, bool* showDragImage) override;
    bool drop(qrButton* source, qrEvent& event) override;
    bool onPaint(qrEvent& event) override;
    bool onDoubleClick(qrEvent& event) override;
    bool onMouseDown(qrEvent& event) override;
    bool onMouseUp(qrEvent& event) override;
    bool onMouseMove(qrEvent& event) override;
    DWORD style() override;

    // The render view back to its default draw style on the stock background, invalidated.
    void resetView();
    // Shows a rendered frame (taken over) in place of the live preview until the next redraw
    // (a change of the scene or of the view) or a change of the window's size.
    void holdFrame(qrBitmap* frame);
    bool holdsFrame() const { return heldFrame_ != nullptr; }
    void setDrawInWindow(bool on) { drawInWindow_ = on; }
    bool drawInWindow() const { return drawInWindow_; }

    bool moved() const { return moved_; }
    bool buttonDown() const { return buttonDown_; }
    bool spaceOverride() const { return spaceOverride_; }
    int redrawCount() const { return redrawCount_; }
    // What a drag over the viewer would do: 0 nothing, 1 a material onto the scene, 2 a material
    // into the profile view, 3 an object style, 4 a lighting style (applied to the scene).
    int dropKind() const { return dropKind_; }

private:
    qrPoint localPoint(const qrEvent& event);
    // A drag event's point (given in the dragged control's coordinates) in the viewer's.
    qrPoint dropPoint(qrButton* source, const qrEvent& event);
    // Ends the profile view's edit and lets the object manager give its result to the selection.
    void finishProfileEdit();
    void beginSpaceTool();
    void endSpaceTool();
    void drawSelectionBand(qrDC& dc);
    void outlineClient(qrDC& dc);
    void dropHeldFrame();

    DimenPreviewController* controller_;
    bool moved_ = false;
    bool buttonDown_ = false;
    qrPoint pressPoint_;
    int dropKind_ = 0;
    int dropDock_ = -1;
    int tempDock_ = -1;
    bool bandPending_ = false;
    qrPoint bandStart_, bandEnd_;
    bool spaceOverride_ = false;
    int savedMode_ = 0;
    int savedTool_ = 0;
    bool drawInWindow_ = true;
    int redrawCount_ = 0;
    qrBitmap* heldFrame_ = nullptr;
};

// The base of every button: a control that, given a non-zero drag kind, can be pressed, dragged
// over other windows and dropped onto one that accepts it.
#pragma once

#include "toolkit/qrControl.h"

class qrButton : public qrControl {
public:
    qrButton(const qrRect& frame, qrWindow* parent, const char* title, int controlId, int dragKind);

    bool onMouseDown(qrEvent& event) override;
    bool onMouseMove(qrEvent& event) override;
    bool onMouseUp(qrEvent& event) override;
    bool onDoubleClick(qrEvent& event) override;

    // Whether a press may turn into a drag.
    virtual bool canDrag();
    // The data offered with a drag.
    virtual void* dragData();
    // Draws the dotted drag rectangle if it is off the screen, erases it if it is on.
    virtual void toggleDragFeedback();

    int dragKind() const { return dragKind_; }
    bool altAtPress() const { return altAtPress_; }
    bool isDragging() const { return dragging_; }
    static void* currentDragData() { return sCurrentDragData; }

protected:
    // Whether this press may drag at all (a drag kind, and something to drag).
    bool dragPossible();

    int dragKind_;
    bool dragging_;
    bool targetAccepted_;
    qrWindow* dropTarget_;
    qrPoint lastDragPoint_;
    bool feedbackShown_;
    bool altAtPress_;
    bool movedSincePress_;
    int pressX_, pressY_;

    static void* sCurrentDragData;
};

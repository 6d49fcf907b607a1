/*
 * Forwards presses, tracked moves and releases to another window before the button handles them
 * itself. The receiver is looked up anew for each event, and its answer is ignored.
 */
#include "editor/DimenPassThroughButton.h"

DimenPassThroughButton::DimenPassThroughButton(const qrRect* frame, qrWindow* parent, int controlId, bool toRoot)
    : qrBitmapButton(frame ? *frame : qrRect(), parent, controlId, 0), toRoot_(toRoot)
{
}

DimenPassThroughButton::~DimenPassThroughButton()
{
}

qrWindow* DimenPassThroughButton::receiver()
{
    return toRoot_ ? rootWindow() : parent();
}

bool DimenPassThroughButton::onMouseDown(qrEvent& event)
{
    if (qrWindow* w = receiver())
        w->onMouseDown(event);
    qrBitmapButton::onMouseDown(event);
    return true;
}

bool DimenPassThroughButton::onMouseMove(qrEvent& event)
{
    // Without capture the move stops here: neither receiver nor button sees it, yet it counts as
    // handled.
    if (!isCapturing())
        return true;
    if (qrWindow* w = receiver())
        w->onMouseMove(event);
    qrBitmapButton::onMouseMove(event);
    return true;
}

bool DimenPassThroughButton::onMouseUp(qrEvent& event)
{
    if (qrWindow* w = receiver())
        w->onMouseUp(event);
    qrBitmapButton::onMouseUp(event);
    return true;
}

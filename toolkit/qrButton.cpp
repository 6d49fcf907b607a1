/*
 * Follows a press through moves to a release and decides whether it was a click or a drag. The
 * first real movement starts the drag, later moves tell the window under the pointer through
 * dragEnter, dragOver and dragLeave, and the release drops on a target that accepted. The drag
 * data is one static pointer shared by the buttons, so one drag at a time is assumed.
 */
#include "toolkit/qrButton.h"

#include "toolkit/qrDC.h"

void* qrButton::sCurrentDragData = nullptr;

qrButton::qrButton(const qrRect& frame, qrWindow* parent, const char* title, int controlId, int dragKind)
    : qrControl(frame, parent, title, controlId),
      dragKind_(dragKind),
      dragging_(false),
      targetAccepted_(false),
      dropTarget_(nullptr),
      feedbackShown_(false),
      altAtPress_(false),
      movedSincePress_(false),
      pressX_(-1),
      pressY_(-1)
{
}

bool qrButton::canDrag()
{
    return true;
}
void* qrButton::dragData()
{
    return nullptr;
}

bool qrButton::dragPossible()
{
    return dragKind_ != 0 && (canDrag() || sCurrentDragData != nullptr);
}

bool qrButton::onMouseDown(qrEvent& event)
{
    altAtPress_ = event.alt();
    sCurrentDragData = dragData();
    pressX_ = event.point().x();
    pressY_ = event.point().y();
    movedSincePress_ = false;
    return qrControl::onMouseDown(event);
}

bool qrButton::onMouseMove(qrEvent& event)
{
    const qrPoint& point = event.point();
    // Mouse moves can arrive without a change of position, so only a different point counts. Once
    // set, the flag lasts until the next press.
    if (!movedSincePress_ && (point.x() != pressX_ || point.y() != pressY_))
        movedSincePress_ = true;
    if (!movedSincePress_ || !isPressed() || !dragPossible())
        return qrControl::onMouseMove(event);

    // The focus rectangle is drawn by XOR, so drawing it again at the same place erases it. This
    // must come before lastDragPoint_ changes.
    if (dragging_ && feedbackShown_) {
        toggleDragFeedback();
        feedbackShown_ = false;
    }
    qrRect inRoot;
    getRectInRoot(inRoot);
    qrWindow* root = getRootWindow();
    qrWindow* target = deepestChildAt(root, point.x() + inRoot.left(), point.y() + inRoot.top());
    if (!target)
        target = root;

    // The target gets a copy with the point in its own coordinates, and the original event stays
    // in the button's.
    qrEvent copy(event);
    qrPoint mapped = point;
    mapPointTo(mapped, target);
    copy.setPoint(mapped);

    if (target != dropTarget_) {
        if (targetAccepted_ && dropTarget_)
            dropTarget_->dragLeave(this, copy);
        dropTarget_ = target;
        targetAccepted_ = target->dragEnter(this, copy);
    }
    bool showFeedback = true;
    if (targetAccepted_)
        dropTarget_->dragOver(this, copy, &showFeedback);
    lastDragPoint_ = point;
    dragging_ = true;
    if (showFeedback) {
        feedbackShown_ = true;
        toggleDragFeedback();
    }
    return true;
}

bool qrButton::onMouseUp(qrEvent& event)
{
    if (!dragPossible()) {
        const bool result = qrControl::onMouseUp(event);
        setSuppressClick(false);
        return result;
    }
    if (dragging_ && feedbackShown_)
        toggleDragFeedback();
    // The click is suppressed around the base release so that a drop is not also reported as a
    // click.
    if (dragging_ && dropTarget_ && targetAccepted_) {
        dropTarget_->drop(this, event);
        pressed_ = false;
        setSuppressClick(true);
        qrControl::onMouseUp(event);
        setSuppressClick(false);
    } else {
        // Ends like a plain release: the inside flag is still the one the press set.
        qrControl::onMouseUp(event);
    }
    dropTarget_ = nullptr;
    targetAccepted_ = false;
    dragging_ = false;
    feedbackShown_ = false;
    sCurrentDragData = nullptr;
    setSuppressClick(false);
    return true;
}

bool qrButton::onDoubleClick(qrEvent&)
{
    notifyParent(kNotifyDoubleClick, kEventOther);
    setSuppressClick(true);
    return true;
}

void qrButton::toggleDragFeedback()
{
    qrRect client;
    getClientRect(client);
    const int w = client.width(), h = client.height();
    // Centres a button-sized rectangle on the pointer: a 40 x 20 button at (100, 50) gives 80, 40
    // to 120, 60. It is then moved to root coordinates, because the drawing is done on the root
    // window.
    qrRect r(lastDragPoint_.x() - w / 2, lastDragPoint_.y() - h / 2, 0, 0);
    r = qrRect(r.left(), r.top(), r.left() + w, r.top() + h);
    qrRect own, rootRect;
    getRectInRoot(own);
    qrWindow* root = getRootWindow();
    root->getRectInRoot(rootRect);
    r.offset(own.left() - rootRect.left(), own.top() - rootRect.top());
    qrDC dc(root, true);
    dc.drawFocusRect(r);
}

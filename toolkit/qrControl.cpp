/*
 * Tracks the mouse over a control and turns it into notifications for the parent. Moves set
 * inside_ and call onEnter or onLeave, a press sets pressed_, and a release while still inside
 * becomes a click. The mouse is captured from entry until leaving, because otherwise Windows would
 * send the moves outside the control to another window and the leave would go unnoticed. Reports
 * to the parent go through notifyParent, which derived classes can override.
 */
#include "toolkit/qrControl.h"

#include <cstring>

qrControl::qrControl(const qrRect& frame, qrWindow* parent, const char* title, int controlId)
    : qrWindow(frame, parent, title, true, false, false, false)
{
    qrControl::resetFields();
    // Must follow resetFields(), which sets the id to 0.
    controlId_ = controlId;
}

void qrControl::resetFields()
{
    pressed_ = false;
    helpText_[0] = '\0';
    helpEnabled_ = false;
    hovering_ = false;
    disabled_ = false;
    controlId_ = 0;
    inside_ = false;
    autoHighlight_ = false;
    suppressClick_ = false;
}

void qrControl::className(char* buffer)
{
    std::strcpy(buffer, "qrControl");
}
int qrControl::childId()
{
    return controlId_;
}

// A windowless control expects the point in root coordinates, one with its own window in client
// coordinates. In the second case a visible, enabled child window under the point makes the answer
// false.
bool qrControl::containsPoint(const qrPoint& point)
{
    qrRect r;
    if (isWindowless()) {
        getRectInRoot(r);
        return r.contains(point);
    }
    getClientRect(r);
    if (!r.contains(point))
        return false;
    POINT p = point.toPOINT();
    return ChildWindowFromPointEx(hwnd(), p, CWP_SKIPDISABLED | CWP_SKIPINVISIBLE) == hwnd();
}

void qrControl::refresh()
{
    redraw();
}

// Only sets the flag and repaints: presses and hovering are still tracked, and notifyParent drops
// the reports.
void qrControl::disable()
{
    disabled_ = true;
    refresh();
}

void qrControl::enable()
{
    disabled_ = false;
    refresh();
}

bool qrControl::isDisabled()
{
    return disabled_;
}

bool qrControl::focusForward()
{
    takeFocus(0);
    return true;
}

bool qrControl::focusBackward()
{
    takeFocus(0);
    return true;
}

void qrControl::setHelpText(const char* text)
{
    // Null switches the help off but keeps the old text, which setHelpEnabled(true) brings back.
    if (!text) {
        helpEnabled_ = false;
        return;
    }
    std::size_t n = std::strlen(text);
    // Cuts long text to fit: of 300 characters the first 255 are kept, plus the terminator.
    if (n > sizeof helpText_ - 1)
        n = sizeof helpText_ - 1;
    std::memcpy(helpText_, text, n);
    helpText_[n] = '\0';
    helpEnabled_ = true;
}

const char* qrControl::helpText()
{
    return helpText_;
}
void qrControl::setHelpEnabled(bool on)
{
    helpEnabled_ = on;
}
bool qrControl::helpEnabled()
{
    return helpEnabled_;
}
void qrControl::setHovering(bool on)
{
    hovering_ = on;
}
bool qrControl::isHovering()
{
    return hovering_;
}

void qrControl::onEnter(const qrPoint&)
{
    if (autoHighlight_)
        refresh();
    capture();
}

void qrControl::onLeave(const qrPoint&)
{
    // While the button is down the capture stays, so a release outside still arrives here and the
    // press can end.
    if (!pressed_)
        releaseCapture();
    if (autoHighlight_)
        refresh();
}

bool qrControl::isInside()
{
    return inside_;
}
bool qrControl::isPressedInside()
{
    return inside_ && pressed_;
}
bool qrControl::isPressed()
{
    return pressed_;
}
void qrControl::enableAutoHighlight()
{
    autoHighlight_ = true;
}
void qrControl::disableAutoHighlight()
{
    autoHighlight_ = false;
}

void qrControl::notifyParent(int value, int kind)
{
    if (disabled_ || !parent())
        return;
    parent()->sendEvent(controlId_, value, kind);
}

bool qrControl::onMouseDown(qrEvent&)
{
    SetFocus(hwnd());
    pressed_ = true;
    // Set directly, so a press and release with no move between them still count as a click.
    inside_ = true;
    capture();
    refresh();
    return false;
}

bool qrControl::onMouseUp(qrEvent&)
{
    const bool wasInside = inside_;
    if (!wasInside)
        releaseCapture();
    // The state is cleared before notifying, so the parent's handler sees the control as released.
    // The control must survive that handler, since releaseCapture() is called on it afterwards.
    inside_ = false;
    pressed_ = false;
    refresh();
    if (wasInside && !suppressClick_)
        notifyParent(kNotifyClick, kEventOther);
    releaseCapture();
    return false;
}

bool qrControl::onDoubleClick(qrEvent&)
{
    notifyParent(kNotifyDoubleClick, kEventOther);
    return false;
}

bool qrControl::onMouseMove(qrEvent& event)
{
    const qrPoint& point = event.point();
    if (helpEnabled_) {
        const bool contains = containsPoint(point);
        if (contains && !hovering_) {
            hovering_ = true;
            // Marks the control as entered already, so the second half of this method doesn't call
            // onEnter for the same move.
            inside_ = true;
            capture();
            notifyParent(kNotifyHelpHover, kEventOther);
        } else if (!contains && hovering_) {
            hovering_ = false;
            releaseCapture();
            notifyParent(kNotifyHelpHover, kEventOther);
        }
    }
    bool over = containsPoint(point);
    if (over && isWindowless()) {
        qrWindow* root = rootWindow();
        // Windowless controls can overlap within the root, so only the one the root finds at this
        // point counts as under the mouse.
        over = root && root->childAt(point.x(), point.y()) == this;
    }
    if (over && !inside_) {
        inside_ = true;
        onEnter(point);
    } else if (!over && inside_) {
        inside_ = false;
        onLeave(point);
    }
    return false;
}

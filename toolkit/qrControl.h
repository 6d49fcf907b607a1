// The base of every control: a child window with a control id, an enabled state, press and
// hover tracking with mouse capture, a help text, and notifyParent.
#pragma once

#include "toolkit/qrWindow.h"

// Notification values used program-wide.
const int kNotifyClick = 0;
const int kNotifyDoubleClick = 1;
const int kNotifyTab = 2;
// Sent both when the mouse enters and when it leaves a control with help enabled; isHovering()
// tells which.
const int kNotifyHelpHover = 12345;
const int kNotifyStartChange = -12345;

class qrControl : public qrWindow {
public:
    qrControl(const qrRect& frame, qrWindow* parent, const char* title, int controlId);

    void className(char* buffer) override;
    int childId() override;
    bool onMouseDown(qrEvent& event) override;
    bool onMouseUp(qrEvent& event) override;
    bool onMouseMove(qrEvent& event) override;
    bool onDoubleClick(qrEvent& event) override;
    // Also sets the control id to 0, so a caller that needs the id must set it again.
    void resetFields() override;

    virtual bool containsPoint(const qrPoint& point);
    virtual void refresh();
    virtual void disable();
    virtual void enable();
    virtual bool isDisabled();
    virtual bool focusForward();
    virtual bool focusBackward();
    virtual void setHelpText(const char* text);
    virtual const char* helpText();
    virtual void setHelpEnabled(bool on);
    virtual bool helpEnabled();
    virtual void setHovering(bool on);
    virtual bool isHovering();
    virtual void onEnter(const qrPoint& point);
    virtual void onLeave(const qrPoint& point);
    virtual bool isInside();
    virtual bool isPressedInside();
    virtual bool isPressed();
    virtual void enableAutoHighlight();
    virtual void disableAutoHighlight();
    // Does nothing for a disabled control or one without a parent. Overrides can act before
    // passing the event on, as the colour swatch does with its dialog.
    virtual void notifyParent(int value, int kind);

    void setSuppressClick(bool on) { suppressClick_ = on; }

protected:
    bool pressed_;
    char helpText_[256];
    bool helpEnabled_;
    // Changed by mouse moves only while help is enabled, whereas inside_ follows the mouse
    // regardless and decides whether a release is a click.
    bool hovering_;
    bool disabled_;
    int controlId_;
    bool inside_;
    bool autoHighlight_;
    // Stops only the click notification on release; press tracking and double clicks go on as
    // usual.
    bool suppressClick_;
};

// A window keeping a ring of focusable controls; Tab in one of them moves the focus along it.
#pragma once

#include "toolkit/qrControl.h"

class qrPanel : public qrWindow {
public:
    qrPanel(const qrRect& frame, qrWindow* parent, const char* title, bool visible, bool popup, int unused,
            bool windowless, bool resizable);
    ~qrPanel() override;

    bool onCommand(qrEvent& event) override { return cycleFocus(event); }
    // -1 for a null control or one whose child id and menu id are in the ring already; else 0.
    virtual int addFocusControl(qrControl* control);
    bool cycleFocus(qrEvent& event);
    int focusControlCount() const { return ring_.count(); }

private:
    qrqrArray<qrControl*> ring_;
};

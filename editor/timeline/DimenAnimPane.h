// The container of every bar and pane of the animation window's segment
// area: a panel with a Tab focus ring that passes every notification it does
// not handle on to its parent, so notifications climb to the window.
#pragma once

#include "toolkit/qrPanel.h"

class DimenAnimPane : public qrPanel {
public:
    DimenAnimPane(const qrRect& frame, qrWindow* parent);
    ~DimenAnimPane() override;

    void className(char* buffer) override;
    bool onCommand(qrEvent& event) override;
    bool onPaint(qrEvent& event) override;
    virtual void initMembers();
};

// The help window: one skin bitmap as a page of help with a "Close" button.
// A click anywhere in it, or Close, ends its modal loop.
#pragma once

#include "toolkit/qrWindow.h"

class qrLabel;

class DimenHelpDialog : public qrWindow {
public:
    DimenHelpDialog(const qrRect& frame, const char* title, int bitmapId);
    ~DimenHelpDialog() override;

    void className(char* buffer) override;
    bool onCommand(qrEvent& event) override;
    bool onPaint(qrEvent& event) override;
    bool onMouseUp(qrEvent& event) override;

    qrLabel* closeControl() { return closeControl_; }

private:
    qrLabel* closeControl_ = nullptr;
};

// Runs the set-up window's help page (633 x 376, "Dimensiator Help", skin bitmap 1076) modally and
// deletes it.
void RunHelpWindow();

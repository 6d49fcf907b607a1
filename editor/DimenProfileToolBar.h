// The profile tool bar of the set-up window's preview: the bevel-profile
// tools 0 to 5.  This form keeps the selected tool and whether it is shown.
#pragma once

#include "toolkit/qrRect.h"

class DimenPreviewController;
class qrWindow;

class DimenProfileToolBar {
public:
    DimenProfileToolBar(const qrRect& rect, qrWindow*, DimenPreviewController*) : rect_(rect) {}

    void select(int tool) { tool_ = tool; }
    int selectedTool() const { return tool_; }
    void show() { visible_ = true; }
    void hide() { visible_ = false; }
    bool visible() const { return visible_; }

private:
    qrRect rect_;
    int tool_ = -1;
    bool visible_ = true;
};

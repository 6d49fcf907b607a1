#include "editor/DimenToolPalette.h"

#include "editor/DimenPreviewController.h"

DimenToolPalette::DimenToolPalette(const qrRect& rect, qrWindow*, DimenPreviewController* controller, bool compact)
    : controller_(controller), rect_(rect), compact_(compact)
{
}

void DimenToolPalette::select(int mode, int tool, bool, bool)
{
    ++selectCount_;
    if (mode >= 0)
        mode_ = mode;
    if (tool >= 0)
        tool_ = tool;
}

void DimenToolPalette::command(int number, int)
{
    commands_.push_back(number);
    int mode = number == kCommandCameraMode   ? 1
               : number == kCommandLightMode  ? 2
               : number == kCommandObjectMode ? 0
                                              : -1;
    if (mode < 0)
        return;
    select(mode, -1, false, true);
    if (controller_)
        controller_->setViewerMode(mode);
}

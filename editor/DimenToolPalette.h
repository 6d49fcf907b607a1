// The tool palette of the scene preview: the viewer-mode buttons (commands
// 10401 "Camera Mode", 10402 "Light Mode", 10403 "Object Mode") and the tool
// buttons.  This form keeps the selected mode and tool, the commands sent and
// whether it is shown; its buttons are not drawn here.
#pragma once

#include <vector>

#include "toolkit/qrRect.h"

class DimenPreviewController;
class qrWindow;

enum { kCommandCameraMode = 10401, kCommandLightMode = 10402, kCommandObjectMode = 10403 };

class DimenToolPalette {
public:
    DimenToolPalette(const qrRect& rect, qrWindow* parent, DimenPreviewController* controller, bool compact);

    // Mode or tool -1 leaves that selection as it is.
    void select(int mode, int tool, bool flag, bool redraw);
    // A mode command selects the mode and gives it to the controller.
    void command(int number, int flags);
    void show() { visible_ = true; }
    void hide() { visible_ = false; }

    bool visible() const { return visible_; }
    int selectedMode() const { return mode_; }
    int selectedTool() const { return tool_; }
    int selectCount() const { return selectCount_; }
    const std::vector<int>& commands() const { return commands_; }

private:
    DimenPreviewController* controller_;
    qrRect rect_;
    bool compact_;
    bool visible_ = true;
    int mode_ = -1;
    int tool_ = -1;
    int selectCount_ = 0;
    std::vector<int> commands_;
};

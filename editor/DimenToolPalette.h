// The tool palette under a scene viewer: the viewer-mode buttons (camera,
// light, object), the display-style button and the tool buttons (tumble,
// roll, track, dolly, scale, selection, zoom).  It changes only the preview
// controller's mode and tool and a few preferences; the viewer and the
// manipulators act on them.  Above the buttons a line shows the help text of
// the button under the pointer (not in the effect-controls panel).
#pragma once

#include "editor/DimenTabBase.h"
#include "toolkit/qrColor.h"

class DimenPreviewController;
class qrBitmapButton;
class qrTriStateButton;

enum {
    kCommandCameraMode = 10401,
    kCommandLightMode = 10402,
    kCommandObjectMode = 10403,
    kCommandDisplayStyle = 10404,
    kCommandTumble = 10408,
    kCommandRoll = 10409,
    kCommandTrack = 10410,
    kCommandDolly = 10411,
    kCommandScale = 10412,
    kCommandSelection = 10413,
    kCommandZoom = 10414
};

class DimenToolPalette : public DimenTabBase {
public:
    DimenToolPalette(const qrRect& frame, qrWindow* parent, DimenPreviewController* controller, bool isPanel,
                     const qrColor* background);
    ~DimenToolPalette() override;

    bool onCommand(qrEvent& event) override;
    bool onPaint(qrEvent& event) override;

    // Mode or tool -1 leaves that one; onlyIfEnabled stops before a disabled tool.
    virtual void setModeAndTool(int mode, int tool, bool onlyIfEnabled, bool force);
    virtual void refresh();
    virtual void selectMode(int buttonId, bool force, bool notify);
    virtual void selectTool(int buttonId, bool force);
    virtual bool setCurrentToolButton(qrBitmapButton* button, bool force);
    virtual bool setCurrentModeButton(qrBitmapButton* button, bool force);

    void setCameraModeAllowed(bool allowed);
    void setLightModeAllowed(bool allowed);
    bool cameraModeAllowed() const { return cameraModeAllowed_; }
    bool lightModeAllowed() const { return lightModeAllowed_; }
    void enableCameraModeButton(bool on);
    void enableLightModeButton(bool on);

    // The button of a control id (10401 to 10414), or null.
    qrWindow* button(int id);
    // The mode (0 OBJECT, 1 CAMERA, 2 LIGHT) and tool (0 TUMBLE .. 6 SCALE) whose buttons are on.
    int selectedMode() const;
    int selectedTool() const;
    int displayStyleState() const;

private:
    void syncDisplayStyle();
    qrWindow* owningPane();
    qrBitmapButton* makeButton(int x, int id, int normal, int on, int disabled, const char* help);
    void enableTools(bool tumble, bool others, bool scale);

    DimenPreviewController* controller_;
    bool cameraModeAllowed_ = true;
    bool lightModeAllowed_ = true;
    qrBitmapButton* currentModeButton_ = nullptr;
    qrBitmapButton* currentToolButton_ = nullptr;
    qrBitmapButton* cameraModeButton_ = nullptr;
    qrBitmapButton* lightModeButton_ = nullptr;
    qrBitmapButton* objectModeButton_ = nullptr;
    qrTriStateButton* displayStyleButton_ = nullptr;
    qrBitmapButton* tumbleButton_ = nullptr;
    qrBitmapButton* rollButton_ = nullptr;
    qrBitmapButton* trackButton_ = nullptr;
    qrBitmapButton* dollyButton_ = nullptr;
    qrBitmapButton* scaleButton_ = nullptr;
    qrBitmapButton* selectionButton_ = nullptr;
    qrBitmapButton* zoomButton_ = nullptr;
    qrColor backgroundColour_;
    bool isPanel_;
};

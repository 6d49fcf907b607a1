// The scene preview of the set-up window and of the effect-controls panel:
// the viewer window the render view draws in, the tool palette with the
// viewer modes and tools, the profile tool bar (not in the compact panel
// form), the manipulators of "dflt_cam" and "profile_cam", and the bevel
// profile view.  It keeps the viewer mode, viewer tool and object axis mode,
// routes mouse work to the scene manipulator or the profile view, turns
// single keys into mode and tool changes and takes redraw requests.
#pragma once

#include "core/Color.h"
#include "toolkit/qrRect.h"

class DimenProfileToolPalette;
class DimenToolPalette;
class DimenViewerWindow;
class DragManipulator;
class ProfileView;
class qrEvent;
class qrWindow;
class SceneX;

enum ViewerMode { ViewerObject = 0, ViewerCamera = 1, ViewerLight = 2 };
enum ViewerTool {
    ToolTumble = 0,
    ToolRoll = 1,
    ToolTrack = 2,
    ToolDolly = 3,
    ToolPick = 4,
    ToolZoom = 5,
    ToolScale = 6,
    ToolNone = 7
};
// Where mouse work goes.
enum { TargetSceneManipulator = 0, TargetProfileView = 1, TargetProfileCamera = 2, TargetNone = 3 };

class DimenPreviewController {
public:
    // Makes the viewer window in the parent, the tool palette in the palette parent and, unless
    // compact, the hidden profile tool bar.
    DimenPreviewController(qrWindow* parent, void* pane, const qrRect& rect, qrWindow* paletteParent, bool compact,
                           const ColorRGBA& colour);
    virtual ~DimenPreviewController();
    DimenPreviewController(const DimenPreviewController&) = delete;
    DimenPreviewController& operator=(const DimenPreviewController&) = delete;

    // Makes the manipulators and the profile view over the viewer's client rectangle.
    virtual void setUpViews();

    void requestPreviewRedraw();
    void setObjectAxisMode(int mode);
    void setViewerMode(int mode);
    void applyViewerMode(bool redraw);
    void setViewerTool(int tool);
    void applyViewerTool(bool redraw);
    void setProfileTool(int tool);
    void toggleProfileMode(int request, bool redraw);
    // True when the key was used.
    bool handleKey(int key, bool shift, bool ctrl, bool alt);
    bool handleKey(const qrEvent& event);
    bool isProfileMode() const { return profileMode != 0; }

    DimenViewerWindow* viewer = nullptr;
    DimenToolPalette* toolPalette = nullptr;
    DimenProfileToolPalette* profileToolBar = nullptr;
    unsigned char compact = 0;
    DragManipulator* sceneController = nullptr;
    DragManipulator* profileController = nullptr;
    ProfileView* profileView = nullptr;
    int profileMode = 0;
    int viewerMode = ViewerCamera;
    int viewerTool = ToolTumble;
    int profileTool = 0;
    int mouseTarget = TargetNone;
    int profileToolCode = 0;
    unsigned char toolActive = 0;
    unsigned char objectAxisMode = 0;
    unsigned char redrawRequested = 0;
    // The object set the effect-controls panel's viewer picked last (0: none).
    int pickedSet = 0;

private:
    void deleteViews();
    SceneX* scene() const;
};

// The set-up pane's controller (null while the set-up window is closed), which the renderer's
// profile view and the document's camera and key handling reach.
DimenPreviewController* CurrentPreviewController();
void SetCurrentPreviewController(DimenPreviewController* controller);

// The object behind the mouse in a 3D view.  A press, the moves with the
// button held and the release become, by mode (0 object, 1 light, 2 camera)
// and tool (0 tumble, 1 roll, 2 track, 3 dolly, 4 zoom, 5 pick, 6 scale,
// 7 none), changes of the view's camera, of the selected items or of one
// light, with one undo step per drag; at the release a click selects what
// lies under the pointer, a pick drag selects by marquee and a zoom-tool
// click zooms towards the pointer.  Shift constrains a drag to the main
// directions, Ctrl swaps tumble with roll and track with dolly, Alt turns
// objects about their own axes.  Every drag works from the values kept at the
// press and the pointer's total travel.  Arrow keys nudge through the same
// steps.  Points are view pixels, x to the right and y downwards.
//
// The object steps are in ObjectDrags.cpp, the camera steps in CameraDrags.cpp.
#pragma once

#include "core/Matrix4.h"
#include "core/Vector.h"
#include "core/qrqrArray.h"
#include "editor/LightAiming.h"
#include "editor/ViewportRect.h"
#include "scene/SceneX.h"

class Camera;
class SceneNode;

class DragManipulator {
public:
    // Aims the scene's light 1 when the camera's scene has two lights or more.
    DragManipulator(Camera* camera, const ViewportRect& viewport);
    DragManipulator(const DragManipulator&) = delete;
    DragManipulator& operator=(const DragManipulator&) = delete;

    // Replaces the viewport (the aimer keeps the one it was made with).
    void setViewport(const ViewportRect& viewport) { viewport_ = viewport; }
    const ViewportRect& viewport() const { return viewport_; }
    // Mode 1 (light) also selects tool 0.
    void setMode(int mode);
    int mode() const { return mode_; }
    void setTool(int tool) { tool_ = tool; }
    int tool() const { return tool_; }
    // 0: object tumbles and rolls about the view's axes; other values: the objects' own axes.
    void setAxisMode(int mode) { axisMode_ = mode; }
    int axisMode() const { return axisMode_; }
    // The aimer aims the scene's light i; an index out of range means 0.
    void setLightIndex(int i);
    Camera* camera() const { return camera_; }
    LightAimer& aimer() { return aimer_; }

    double minDistance() const { return minDistance_; }
    double minOrthoWidth() const { return minOrthoWidth_; }
    int dragMode() const { return dragMode_; }
    int dragTool() const { return dragTool_; }
    bool moved() const { return moved_; }
    int scaleMode() const { return scaleMode_; }
    const Vector3& pivot() const { return pivot_; }
    double currentX() const { return currentX_; }
    double currentY() const { return currentY_; }

    // The press; the view passes the Alt key as both alt and zoomOut.
    void beginDrag(double x, double y, bool shift, bool ctrl, bool alt, bool zoomOut);
    // A move with the button held; keyboard is true for the arrow-key steps.  True only while
    // the pick tool drags (the view draws the marquee from the press point to (x, y)).
    bool drag(double x, double y, bool shift, bool ctrl, bool alt, bool zoomOut, bool keyboard = false);
    // The release: click selection, marquee selection or click zoom.  pickSets picks object
    // sets and reports the set number through setNumberOut (when given); expandTexts extends a
    // new selection to whole texts; frameAspect frames picks by the render frame's proportions.
    void endDrag(bool pickSets, int* setNumberOut, bool expandTexts, bool frameAspect);
    // One arrow-key step: direction 0 left, 1 right, 2 up, 3 down.
    void nudge(int direction, bool shift, bool ctrl, bool alt);

private:
    enum Operation { OpNone, OpTumble, OpRoll, OpTrack, OpDolly, OpScale, OpAim };
    Operation operationFor(int mode, int tool, bool ctrl) const;
    SceneX* scene() const;
    void constrain(double* x, double* y) const;
    void recordUndo();
    void collectWithTrackObjects(SceneItemList* items);
    // Normalised travel since the press: across (x) and upwards (y).
    double travelX(double x) const;
    double travelY(double y) const;

    void clickSelect(bool pickSets, int* setNumberOut, bool expandTexts, bool frameAspect);
    void marqueeSelect(bool pickSets, int* setNumberOut, bool expandTexts, bool frameAspect);
    void clickZoom();
    // Whether the camera is the scene view's, whose moves the animation tracks follow.
    bool viewsTheScene() const;
    static int objectSetNumber(SceneNode* node);

    // Object steps (ObjectDrags.cpp).
    SceneNode* dragNode(int i);
    SceneNode* firstNode();
    void computePivot();
    void storeWorld(SceneNode* node, const Matrix4& world);
    void pressObjectTrack(bool dolly);
    void pressObjectScale();
    void pressObjectTumble();
    void pressObjectRoll();
    void dragObjectTrack(double x, double y, bool keyboard);
    void dragObjectScale(double x, double y, bool keyboard);
    void dragObjectTumble(double x, double y, bool keyboard);
    void dragObjectRoll(double x, double y, bool keyboard);
    void applyAboutPivot(const Matrix4& rotation);

    // Camera steps (CameraDrags.cpp).
    double sceneDiagonal() const;
    void pressCameraTrack();
    void pressCameraDolly();
    void pressCameraTumble();
    void pressCameraRoll();
    void dragCameraTrack(double x, double y, bool keyboard);
    void dragCameraDolly(double x, double y, bool keyboard);
    void dragCameraTumble(double x, double y, bool keyboard);
    void dragCameraRoll(double x, double y, bool keyboard);

    Camera* camera_;
    ViewportRect viewport_;
    LightAimer aimer_;
    qrqrArray<Vector3> startPoints_{0, 10};
    qrqrArray<Vector3> startAngles_{0, 10};
    qrqrArray<Vector3> axisA_{0, 10};
    qrqrArray<Vector3> axisB_{0, 10};
    qrqrArray<Matrix4> startWorld_{0, 10};
    Vector3 pivot_;
    double orthoWidthAtPress_ = 0.0;
    double pressX_ = 0.0, pressY_ = 0.0;
    double currentX_ = 0.0, currentY_ = 0.0;
    bool moved_ = false;
    bool undoRecorded_ = false;
    bool shift_ = false, alt_ = false, ctrl_ = false;
    bool zoomOut_ = false;
    // Latched at the press: the step prepared and whether objects turn about their own axes.
    Operation operation_ = OpNone;
    bool ownAxes_ = false;
    int mode_ = 2;
    int tool_ = 2;
    int dragMode_ = -1;
    int dragTool_ = -1;
    double minDistance_ = 1.0;
    double minOrthoWidth_ = 2.0;
    int axisMode_ = 0;
    Vector3 cameraAxisX_, cameraAxisY_, cameraAxisZ_;
    int scaleMode_ = 0;
    SceneItemList dragItems_{0, 10};
};

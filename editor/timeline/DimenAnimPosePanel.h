// The pose panel of the animation window: the Advanced object pose pane
// (layout, distribution, move, scale and rotation, the pose action and the
// visibility) and the Easy pose bar.  It loads its controls from the
// current pose, configures them for the chosen distribution and action, and
// handles their notifications, writing the pose back at every change with
// one undo step per change or drag.  The window makes the controls and
// forwards to the panel.
#pragma once

class AnimPathAction;
class AnimPose;
class AnimPoseSettings;
class AnimVis;
class DimenAnimWindow;
class qrEvent;

class DimenAnimPosePanel {
public:
    explicit DimenAnimPosePanel(DimenAnimWindow* window) : w_(window) {}

    // Neutral values.
    void clear();
    // Loaded from the pose (a distribution of 0 and the action None are
    // stored as None and Hold Still).
    void show(AnimPose* pose);
    // The distribute and action controls following the chosen entries; a
    // changed action puts its values back to their starting point.
    void configure(bool actionChanged);
    // A notification of one of the panel's controls.
    void onCommand(qrEvent& event);

private:
    // The records filled from the controls (id: the control that changed).
    void readSettings(AnimPoseSettings& settings, int id);
    void readAction(AnimPathAction& action, int id);
    void readVisibility(AnimVis& visibility);
    // Reset Tweaks, Reset Pose and Reset All of the selected segments.
    void resetSelected(int id);

    DimenAnimWindow* w_;
};

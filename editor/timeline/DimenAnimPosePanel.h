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
class qrSlider;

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
    // The three distribute sliders, the bend menu and the cylinder check box
    // for the chosen distribution, by kind: a distribution newly chosen
    // starts from its own values.
    void configureDistribution();
    void distributeNone(qrSlider* s1, qrSlider* s2, qrSlider* s3);
    void distributeLines(qrSlider* s1, qrSlider* s2, qrSlider* s3);
    void distributeAround(qrSlider* s1, qrSlider* s2, qrSlider* s3);
    void distributeCylinder(qrSlider* s1, qrSlider* s2, qrSlider* s3);
    void showBendItems(bool shown);
    // The three sliders enabled and shown, the bend items hidden.
    void useAllSliders(qrSlider* s1, qrSlider* s2, qrSlider* s3);
    // The action's value slider, angle dial, offsets and timing for the chosen action.
    void configureAction(bool actionChanged);

    DimenAnimWindow* w_;
};

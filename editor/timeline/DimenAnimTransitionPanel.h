// The transition panel of the animation window: the Advanced object
// transition pane (launch sequence, smoothing, path shape, path action and
// visibility), the Easy transition bar and the camera transition pane.  It
// loads its controls from the current transition, configures the path
// action controls for the chosen action, and handles their notifications,
// writing the transition back at every change with one undo step per
// change or drag.  The window makes the controls and forwards to the panel.
#pragma once

class AnimPathAction;
class AnimTransition;
class AnimVis;
class DimenAnimWindow;
class qrEvent;

class DimenAnimTransitionPanel {
public:
    explicit DimenAnimTransitionPanel(DimenAnimWindow* window) : w_(window) {}

    // Loaded from the transition (Keyframe-Based shows the smoothing in
    // place of the path shape).
    void show(AnimTransition* transition);
    // The path action controls following the chosen action; a changed
    // action puts its values back to their starting point.
    void configure(bool actionChanged);
    // A notification of one of the panel's controls.
    void onCommand(qrEvent& event);

private:
    // The records filled from the controls (id: the control that changed).
    void readAction(AnimPathAction& action, int id);
    void readVisibility(AnimVis& visibility);
    // The transition's sequence and path from the controls; false when the
    // command stops (Selection Order with nothing selected).
    bool writeSequenceAndPath(AnimTransition* transition, int id);
    // Reset Transition of the selected segments.
    void resetSelected();
    // Keyframe-Based written into the selected transitions and the current one.
    void setKeyframeBased();

    DimenAnimWindow* w_;
};

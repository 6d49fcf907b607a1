// The state buttons of a track row: the visibility and lock toggles and the
// solo button.  A press notifies 10028 twice (-12345 first, for the undo
// step, then the row key) and records the pressed state; while the button is
// held, the buttons of the same column under the pointer take that state, one
// 10028 each, and the list scrolls at its ends.
#pragma once

#include "animation/TimelinePieces.h"
#include "toolkit/qrBitmapButton.h"
#include "toolkit/qrTriStateButton.h"

class TrackRowHost;

class DimenTrackToggle : public qrBitmapButton, public DimenTrackButton {
public:
    DimenTrackToggle(const qrRect& frame, qrWindow* pane, int controlId, int rowKey);
    ~DimenTrackToggle() override;

    bool onMouseDown(qrEvent& event) override;
    bool onMouseUp(qrEvent& event) override;
    bool onMouseMove(qrEvent& event) override;

    int rowKey() const { return rowKey_; }
    // The track's code as the manager reads and sets it: 0 on, 1 off.
    int state() override { return isOn() ? 0 : 1; }
    void setState(int state) override { state == 0 ? setOn() : setOff(); }
    const void* innerControl() override { return this; }

    static int rowScroll;
    static DWORD lastMoveTick;

private:
    int rowKey_;
};

class DimenTrackSoloButton : public qrTriStateButton, public DimenTrackButton {
public:
    DimenTrackSoloButton(const qrRect& frame, qrWindow* pane, int controlId, int rowKey);
    ~DimenTrackSoloButton() override;

    bool onMouseDown(qrEvent& event) override;
    bool onMouseUp(qrEvent& event) override;
    bool onMouseMove(qrEvent& event) override;

    int rowKey() const { return rowKey_; }
    // The button's state: 0 off, 1 on, 2 ghost.
    int state() override { return qrTriStateButton::state(); }
    void setState(int state) override { qrTriStateButton::setState(state); }
    const void* innerControl() override { return this; }

    static int rowScroll;
    static DWORD lastMoveTick;

private:
    int rowKey_;
};

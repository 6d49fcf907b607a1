// The animation window's keys: stepping the current frame, the editing keys
// of the current segment, and the rest for the set-up pane.
#include <algorithm>

#include "animation/DimenTrackManager.h"
#include "editor/DimenSetUpPane.h"
#include "editor/EditorApp.h"
#include "editor/timeline/DimenAnimWindow.h"
#include "editor/timeline/DimenTimeRuler.h"
#include "editor/timeline/DimenTrackList.h"

namespace {

// Keys as the toolkit delivers them (special keys: the virtual-key code + 1000).
const int kKeyBackspace = 8;
// Printable and editing characters arrive as their character codes, so Space is 32, while Left,
// virtual-key code 37, arrives as 1037.
const int kKeySpace = 32;
const int kKeyHome = 1036;
const int kKeyLeft = 1037;
const int kKeyUp = 1038;
const int kKeyRight = 1039;
const int kKeyDown = 1040;
const int kKeyDelete = 1046;

}  // namespace

TimelineSegmentControl* DimenAnimWindow::focusedControl()
{
    return manager_ ? manager_->currentSegmentControl() : nullptr;
}

void DimenAnimWindow::segmentEditKey(int key, bool shift)
{
    // Without a current segment there is no lane to move the selection in, so the key does
    // nothing.
    TimelineSegmentControl* focused = focusedControl();
    if (!focused || !manager_)
        return;
    if (key == kKeyBackspace || key == kKeyDelete) {
        // The undo step is recorded before the deletion so that it still holds the segments about
        // to go.
        recordTracksUndo();
        manager_->deleteSelectedSegments();
    } else {
        TimelineLane* lane = manager_->laneOfSegmentControl(focused, nullptr);
        if (!lane)
            return;
        // Any key that is not Left or Up selects the next segment here, so this method relies on
        // onKeyDown passing it only arrows, Backspace and Delete.
        if (key == kKeyLeft || key == kKeyUp)
            manager_->selectPreviousSegment(lane, shift);
        else
            manager_->selectNextSegment(lane, shift);
    }
    updateSegmentDetails(-1);
}

// The result is false for all keys, handled or not, so a caller cannot learn from it whether the
// key was used.
bool DimenAnimWindow::onKeyDown(qrEvent& event)
{
    if (!manager_)
        return false;
    const int key = event.key();
    const bool arrow = key == kKeyLeft || key == kKeyUp || key == kKeyRight || key == kKeyDown;
    if (key == kKeyHome) {
        setCurrentFrame(event.shift() ? manager_->workFrameStart() : manager_->frameStart(), false);
    } else if (arrow && event.ctrl()) {
        // Ctrl with an arrow is tested ahead of the plain arrows, which would otherwise change the
        // segment selection. The step stops at the end of the scene it moves towards: at frame 5
        // of a scene starting at 0, Ctrl+Shift+Left gives max(-5, 0) = 0.
        const int step = event.shift() ? 10 : 1;
        const int cur = trackList_->ruler()->currentFrame();
        if (key == kKeyLeft || key == kKeyUp)
            setCurrentFrame(std::max(cur - step, manager_->frameStart()), false);
        else
            setCurrentFrame(std::min(cur + step, manager_->frameEnd()), false);
    } else if (arrow || key == kKeyBackspace || key == kKeyDelete) {
        segmentEditKey(key, event.shift());
    } else if (key != kKeySpace) {
        // Other keys go on to the set-up pane; Space is held back from it.
        EditorApp* app = theApp();
        if (app && app->setUpPane)
            app->setUpPane->onKeyDown(event);
    }
    return false;
}

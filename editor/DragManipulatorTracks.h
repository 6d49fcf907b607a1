// What the 3D view drags ask of the animation tracks: the objects of the
// selected track lanes (saved with every drag's undo step), the pose check
// after a camera zoom, the current frame and the timeline following the
// selection.  Without an installed link the current editor's track manager
// answers and the open timeline window follows the selection.
#pragma once

#include "scene/SceneX.h"

class DragTrackLink {
public:
    virtual ~DragTrackLink() {}
    // Appends the objects of the selected track lanes.
    virtual void selectedTrackObjects(SceneItemList* /*out*/) {}
    // Checks that moved cameras and objects may be adjusted at the current frame, warning
    // otherwise.
    virtual void checkPoseEdit(bool /*cameraMoved*/, bool /*objectsMoved*/) {}
    virtual int currentFrame() { return 0; }
    virtual void gotoFrame(int /*frame*/) {}
    // Makes the timeline follow the first selected item's lane and segment.
    virtual void syncToSelection() {}
};

// Installs the link (null: the track manager's answers); the caller keeps it alive.
void SetDragTrackLink(DragTrackLink* link);
DragTrackLink& DragTracks();

#include "editor/DragManipulatorTracks.h"

#include "animation/DimenTrackManager.h"
#include "editor/AnimationWindowAccess.h"
#include "editor/EditorApp.h"

namespace {

// The current editor's track manager: the tracks of its lanes for the undo step, the pose
// check (the moves stored into the pose under the time marker, with its warning otherwise),
// the current frame and the move to a frame; the open timeline window follows the selection.
class TrackManagerLink : public DragTrackLink {
public:
    void selectedTrackObjects(SceneItemList* out) override
    {
        if (DimenTrackManager* tracks = manager())
            out->appendAll(tracks->selectedTrackObjects());
    }
    void checkPoseEdit(bool cameraMoved, bool objectsMoved) override
    {
        if (DimenTrackManager* tracks = manager())
            tracks->recordPoseAdjustment(cameraMoved, objectsMoved, false, nullptr, false, true);
    }
    int currentFrame() override
    {
        DimenTrackManager* tracks = manager();
        return tracks ? tracks->currentFrame() : 0;
    }
    void gotoFrame(int frame) override
    {
        if (DimenTrackManager* tracks = manager())
            tracks->gotoFrame(frame);
    }
    void syncToSelection() override { AnimationFollowSelection(); }

private:
    static DimenTrackManager* manager()
    {
        EditorApp* app = theApp();
        return app ? app->trackManager : nullptr;
    }
};

TrackManagerLink gDefaultLink;
DragTrackLink* gLink = nullptr;

}  // namespace

void SetDragTrackLink(DragTrackLink* link)
{
    gLink = link;
}

DragTrackLink& DragTracks()
{
    return gLink ? *gLink : gDefaultLink;
}

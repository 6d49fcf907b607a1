#include "editor/DragManipulatorTracks.h"

#include "animation/DimenTrackManager.h"
#include "editor/EditorApp.h"

namespace {

// The current editor's track manager: the current frame and the move to a frame.  It has no
// lane selection, pose check or timeline to follow yet, so those keep the link's defaults.
class TrackManagerLink : public DragTrackLink {
public:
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

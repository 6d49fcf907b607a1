#include "editor/DragManipulatorTracks.h"

namespace {
DragTrackLink gDefaultLink;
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
